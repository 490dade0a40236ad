#pragma once
// Polynomial curves (code 151) and patch grids (code 245) rebuilt exactly as
// piecewise Bezier B-splines (codes 122 and 233), each arc or patch
// re-expressed over the unit interval and changed from the power basis to the
// Bernstein basis.
//
// The rebuilds read their source and never change it: the work is done on
// copies of the coefficients. They answer 0, or -1 with the target untouched
// for a source without segments or patches or with missing coefficients.
// Lower-degree arcs and patches are raised to the common degree by zero
// higher coefficients, which is exact in the power basis.
#include "toolkit/surface_records.h"

namespace ov {

// c (p + 1 coefficients) becomes the polynomial s -> P(a + (b - a) s).
void reparametrise_polynomial(double a, double b, int p, double* c);
// M[i][j] = binomial(i, j) / binomial(p, j) for j <= i, else 0; p + 1 rows.
void power_to_bezier_matrix(int p, double* const* matrix);
// v (p + 1 values) becomes M v.
void apply_matrix(int p, double* v, const double* const* matrix);
void matrix_column_get(int n, double* target, int column, const double* const* rows);
void matrix_column_put(int n, const double* source, int column, double* const* rows);

int polynomial_curve_to_bspline(const polynomial_curve* curve, piecewise_bezier_curve* target);
// The degree the rebuilds give the curve, read off its coefficients without
// rebuilding it; -1 for a curve they refuse.
int polynomial_curve_degree(const polynomial_curve* curve);
// Switch 0: as polynomial_curve_to_bspline; any other: no arc re-expressed.
int polynomial_curve_to_piecewise_bezier(const polynomial_curve* curve, piecewise_bezier_curve* target,
                                         int no_rescale);
int polynomial_curve_to_bspline_unscaled(const polynomial_curve* curve, piecewise_bezier_curve* target);

int patch_grid_to_bspline_surface(const patch_grid_surface* grid, piecewise_bezier_surface* target);
int patch_grid_to_bspline_surface_unscaled(const patch_grid_surface* grid, piecewise_bezier_surface* target);
int patch_grid_to_nurbs(const patch_grid_surface* grid, nurbs_surface* target);
int patch_grid_to_knotted(const patch_grid_surface* grid, bspline_surface_with_knots* target);

}  // namespace ov
