#pragma once
// Conversion of the B-spline, Bezier, line and circle forms into the rational
// B-spline records that writers take (curve code 126, surface code 236), and
// of surfaces into the non-rational form with knots (code 231).
//
// The single converters fill a record the caller allocated and answer 0, or -1
// with the target untouched when the source's counts, points or knot data do
// not hold together (they come from CATIA files). Every produced point is a
// new dimension 3 copy; knots are stored as distinct values with
// multiplicities.
#include "toolkit/surface_records.h"

namespace ov {

// The dispatchers. *flag: 0 the caller owns the new record and releases it;
// 1 the record belongs to the source (never release it; a temporary select
// around it gets code 0 before its release); -1 nothing was made (null).
nurbs_curve* curve_to_nurbs(const select_ref* curve, int* flag);
nurbs_surface* surface_to_nurbs(const select_ref* surface, int* flag);
// The degree of the record curve_to_nurbs gives the curve, read off its
// records without converting it: a B-spline record's own (121 to 126, or one
// a 127 wrapper carries), a trimmed curve's or replica's that of the curve
// it stands for, a polynomial curve's that of its rebuilding; 0 for lines,
// circles and what does not convert, all far below any degree bound.
int curve_nurbs_degree(const select_ref* curve);

// --- curves (the target is a code 126 record) --------------------------------

int line_to_nurbs(const line* source, nurbs_curve* target);
int polyline_to_nurbs(const polyline* source, nurbs_curve* target);
// A full circle as the exact rational quadratic of nine points over the knots
// 0, pi/2, pi, 3pi/2, 2pi (the circle's own parameters at the quarter points).
int circle_to_nurbs(const circle* source, nurbs_curve* target);
int quasi_uniform_curve_to_nurbs(const quasi_uniform_curve* source, nurbs_curve* target);
int rational_quasi_uniform_curve_to_nurbs(const rational_bspline_curve* source, nurbs_curve* target);
int piecewise_bezier_curve_to_nurbs(const piecewise_bezier_curve* source, nurbs_curve* target);
int bezier_curve_to_nurbs(const bezier_curve* source, nurbs_curve* target);
int knotted_curve_to_nurbs(const bspline_curve_with_knots* source, nurbs_curve* target);
// Through its Bezier rebuilding (the source is left as it was).
int polynomial_curve_to_nurbs(const polynomial_curve* source, nurbs_curve* target);
// Degree 1 through the vertices, as a code 121 record (its knots implied).
int polyline_to_bspline(const polyline* source, quasi_uniform_curve* target);

// --- surfaces (the target is a code 236 record, or 231 for *_to_knotted) ------

int bezier_surface_to_nurbs(const bezier_surface* source, nurbs_surface* target);
int piecewise_bezier_surface_to_nurbs(const piecewise_bezier_surface* source, nurbs_surface* target);
int quasi_uniform_surface_to_nurbs(const quasi_uniform_surface* source, nurbs_surface* target);
int rational_quasi_uniform_surface_to_nurbs(const rational_bspline_surface* source, nurbs_surface* target);
int knotted_surface_to_nurbs(const bspline_surface_with_knots* source, nurbs_surface* target);
int bezier_surface_to_knotted(const bezier_surface* source, bspline_surface_with_knots* target);
int piecewise_bezier_surface_to_knotted(const piecewise_bezier_surface* source, bspline_surface_with_knots* target);
// A code 232 or (with its weights dropped) 235 surface, as its code says.
int quasi_uniform_surface_to_knotted(entity_code code, const bspline_surface_head* source,
                                     bspline_surface_with_knots* target);
// The swept curve's conversion swept by the extrusion direction's ratios.
int extrusion_to_nurbs(const linear_extrusion* source, nurbs_surface* target);

}  // namespace ov
