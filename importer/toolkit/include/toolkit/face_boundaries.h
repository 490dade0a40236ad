#pragma once
// The boundaries of a face (a curve bounded surface, code 222) as composite
// curves of their 3D curves or of their parameter-space curves, the turning
// sense of a parameter-space loop, reversal of curves in place, orientation
// of a chain of curves, and four-sided boundaries of a B-spline patch.
//
// An extracted composite is either new (the caller releases it) or an
// existing one returned with its use count raised (the caller releases it the
// same way). A new composite of more than one segment always holds selects
// of its own (ownership mode 2), so releasing it never reaches the face's
// selects or records.
#include "toolkit/surface_records.h"

namespace ov {

// -1 without a face or boundary list; else the boundary count, less 1 when a
// boundary is the outer one (kind 163).
int inner_boundary_count(const curve_bounded_surface* face);
composite_curve* outer_boundary_pcurves(const curve_bounded_surface* face);
composite_curve* outer_boundary_curves(const curve_bounded_surface* face);
// Inner boundary k counts the boundaries that are not outer, from 0.
composite_curve* inner_boundary_pcurves(const curve_bounded_surface* face, int k);
composite_curve* inner_boundary_curves(const curve_bounded_surface* face, int k);

// The curve of the highest degree (curve_nurbs_degree) among those the
// face's parameter-space chains hold, as outer_boundary_pcurves and
// inner_boundary_pcurves extract them: read off the same walk, no chain
// built. Null and 0 when the chains hold none (a chain that cannot be made
// holds none).
struct boundary_pcurve_degree {
  const select_ref* curve = nullptr;
  int degree = 0;
};
boundary_pcurve_degree highest_boundary_pcurve_degree(const curve_bounded_surface* face);

// For a curve code the target takes the source's code and record (shared,
// its use count not raised) and the answer is 1; for any other code the
// target is left empty (code 0, no record) and the answer is 0.
int copy_curve_select(const select_ref* source, select_ref* target);

// Over the control polygons of the segments of codes 121, 122 and 126: the
// sum of (y_i+1 + y_i)(x_i+1 - x_i)/2. Negative for a loop turning
// counter-clockwise in (x, y).
double composite_curve_area(const composite_curve* composite);

// Reverses the curve in place, following wrappers until a rule applies;
// circles and codes without a rule are left unchanged. A trimmed curve whose
// basis was reversed exchanges its trims, and its parameter trims follow the
// basis' reversed parameter.
void reverse_curve(select_ref* curve);
void reverse_composite_curve(composite_curve* composite);
void reverse_outer_boundary(curve_bounded_surface* face);
void reverse_boundary(curve_bounded_surface* face, int k);

// Reverses segments so that consecutive ends meet (x and y compared; the 3D
// form compares z as well).
void orient_curve_chain(composite_curve* composite);
void orient_curve_chain_3d(composite_curve* composite);
// Removes the segments without a curve, moving the later curves down.
void compact_composite_curve(composite_curve* composite);

int boundary_list_count(const curve_bounded_surface* face);
select_ref* boundary_segment_curve(const composite_curve* composite, int k);
int boundary_item_count(const boundary_curve* boundary);

// The boundary becomes an outer boundary (kind 163) of the patch's four edge
// curves (code 124). 0, or -1 with the boundary untouched when the surface's
// counts, grid or knots do not hold together.
int four_sided_boundary(boundary_curve* boundary, const bspline_surface_with_knots* surface);
// The same with each edge a surface curve carrying its parameter-space line;
// edges collapsed to a point are left out, and every edge runs on around the
// patch in 3D as in parameter space.
int four_sided_boundary_with_pcurves(boundary_curve* boundary, const bspline_surface_with_knots* surface);
// The outer boundary of the unit square as four parameter-space lines.
void unit_square_pcurve_boundary(boundary_curve* boundary);

}  // namespace ov
