#pragma once
// Knot vectors of the B-spline records: the knots each implicit form implies,
// the consistency check of stored knot data, and the expansion of distinct
// values with multiplicities into a full vector.
//
// Counts, degrees and multiplicities come from CATIA files: nothing reads a
// record's knots or points before these checks have accepted its counts.
#include <vector>

#include "toolkit/curve_records.h"

namespace ov {

// Distinct values with their multiplicities, as the records store them.
struct knot_sequence {
  std::vector<double> values;
  std::vector<int> multiplicities;
};

// s = (n - p - 1) / p + 1 (integer division), the Bezier pieces of a
// piecewise Bezier form; 0 for a degree below 1.
int piecewise_bezier_segment_count(int n, int p);

// Quasi-uniform (121, 125): 0, 1, ..., n - p with multiplicity p + 1 at the
// ends and 1 inside.
knot_sequence quasi_uniform_knots(int n, int p);
// Piecewise Bezier (122): 0, 1, ..., s with p + 1 at the ends and p inside.
knot_sequence piecewise_bezier_knots(int n, int p);
// One Bezier piece (123): 0 and 1, each of multiplicity p + 1.
knot_sequence bezier_knots(int p);

// The knots an implicit form implies, as the sequences above give them (the
// piecewise Bezier ones for 122 and 233, one piece's for 123 and 234, the
// quasi-uniform ones otherwise): their count of distinct values, and those
// written into arrays of that many values and multiplicities, without a
// sequence between (a conversion stores them straight into its record).
int implied_knot_count(entity_code code, int n, int p);
void write_implied_knots(entity_code code, int n, int p, double* values, int* multiplicities);

// Whether degree p and n control points can carry a B-spline at all: p >= 1,
// n >= p + 1, and a point array.
bool bspline_shape_valid(int p, int n, cartesian_point* const* points);
// Whether stored knot data fits p and n: at least two values, non-decreasing,
// every multiplicity from 1 to p + 1, and multiplicities adding up to
// n + p + 1.
bool knot_data_consistent(int knot_count, const int* multiplicities, const double* values, int p, int n);
// Whether the implicit knots of a form fit its point count (the 122 form
// needs exactly s p + 1 points, the 123 form p + 1).
bool implied_knots_fit(entity_code code, int p, int n);

// Each distinct value repeated by its multiplicity, in order.
std::vector<double> expand_knots(int knot_count, const int* multiplicities, const double* values);
std::vector<double> expand_knots(const knot_sequence& knots);

// The knots of a curve record of codes 121 to 126 (implied or stored),
// expanded; empty when the record's counts or knot data do not hold together.
std::vector<double> curve_knot_vector(entity_code code, const bspline_curve_head* curve);
// The same into *out, in the room it has.
void curve_knot_vector(entity_code code, const bspline_curve_head* curve, std::vector<double>* out);
// The first and last of those knots without expanding them; false where
// curve_knot_vector answers empty.
bool curve_knot_range(entity_code code, const bspline_curve_head* curve, double* first, double* last);

}  // namespace ov
