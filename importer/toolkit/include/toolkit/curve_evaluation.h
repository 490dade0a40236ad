#pragma once
// Points of curves and rational B-spline surfaces at a parameter, and the
// B-spline basis behind them.
#include <vector>

#include "toolkit/surface_records.h"

namespace ov {

double factorial(int n);
// 1 for k = 0 or k = n, n for k = 1, else n (n-1) ... (k+1) / (n-k)!.
double binomial(int n, int k);

// N(i, k)(t) over the expanded knots by the Cox-de Boor recursion with both
// span ends inclusive (the last span, i + 1 = n + p, widened by 1e-10):
// at an interior knot the values of all functions can add up to more than 1,
// which the evaluators divide out. The recursion costs 2^k calls: the
// evaluators use basis_functions_at instead, which gives the same values.
double bspline_basis(int i, int k, double t, const double* knots, int p, int n);

// The values of N(i, p + 1)(t) for i = 0 to n - 1 (the same as bspline_basis
// gives), built span by span from the spans whose closed interval holds t:
// basis[i - *first] for i from *first on; the rest are 0. Needs a vector of
// n + p + 1 non-decreasing knots.
void basis_functions_at(const std::vector<double>& knots, int p, int n, double t, int* first, std::vector<double>* basis);

// Writes x, y and z of the curve point at t; the target's dimension and header
// are untouched, and so are its coordinates for a curve without an evaluation
// rule or with data that does not hold together. B-splines (121 to 126) clamp
// t into their knots; lines give start + t (end - start); circles and ellipses
// take t as the angle from the reference direction.
void eval_curve_point(const select_ref* curve, double t, cartesian_point* point);

// The point of a rational B-spline surface at (u, v), u and v clamped into
// their knots; untouched for a surface whose data does not hold together.
void eval_nurbs_surface_point(const nurbs_surface* surface, double u, double v, cartesian_point* point);

}  // namespace ov
