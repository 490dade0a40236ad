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

// The storage of basis_functions_at kept from point to point: once the first
// point has sized it, the points after it allocate nothing.
struct basis_workspace {
  std::vector<double> values;  // the basis, values[i - first]
  std::vector<double> level;   // one span's recursion
};
// The same into workspace->values.
void basis_functions_at(const std::vector<double>& knots, int p, int n, double t, int* first,
                        basis_workspace* workspace);

// The points of one curve record at any number of parameters, each as
// eval_curve_point gives it, to the bit: a B-spline's knots are expanded
// once, and its basis evaluated in storage kept from point to point. The
// record must stay as it is while the evaluator is used.
class curve_point_evaluator {
 public:
  // Evaluates nothing until reset.
  curve_point_evaluator() : curve_point_evaluator(nullptr) {}
  explicit curve_point_evaluator(const select_ref* curve);
  // Evaluates curve from now on, in the storage this one already has.
  void reset(const select_ref* curve);
  void point_at(double t, cartesian_point* point);

 private:
  const select_ref* curve_;
  std::vector<double> knots_;  // a B-spline's, expanded; empty for one whose data does not hold together
  basis_workspace basis_;
};

// Writes x, y and z of the curve point at t; the target's dimension and header
// are untouched, and so are its coordinates for a curve without an evaluation
// rule or with data that does not hold together. B-splines (121 to 126) clamp
// t into their knots; lines give start + t (end - start); circles and ellipses
// take t as the angle from the reference direction.
void eval_curve_point(const select_ref* curve, double t, cartesian_point* point);

// The point of a rational B-spline surface at (u, v), u and v clamped into
// their knots; untouched for a surface whose data does not hold together.
void eval_nurbs_surface_point(const nurbs_surface* surface, double u, double v, cartesian_point* point);

// The points of one rational B-spline surface at any number of (u, v), each
// as eval_nurbs_surface_point gives it, to the bit, its knots expanded once.
// The record must stay as it is while the evaluator is used.
class nurbs_surface_point_evaluator {
 public:
  explicit nurbs_surface_point_evaluator(const nurbs_surface* surface);
  void point_at(double u, double v, cartesian_point* point);

 private:
  const nurbs_surface* surface_;  // null when its data does not hold together
  std::vector<double> u_knots_, v_knots_;
  basis_workspace u_basis_, v_basis_;
};

}  // namespace ov
