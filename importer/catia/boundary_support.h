#pragma once
// The parameter-space curve records of face boundaries, shared by the face
// converter and the boundary routines.
#include "toolkit/surface_records.h"

namespace ov::catia::detail {

// The control points of a select of code 121 to 123, or null.
bspline_curve_head* curve_points_of(select_ref* curve);
// A select of code 140: a pcurve without basis whose reference is a
// definitional representation of the one item curve2d (taken over), in the
// context "Pcurve 2D" / "surface restreinte" of dimension 2.
select_ref* new_pcurve_select(select_ref* curve2d);
// The 2D curve of a boundary segment (through its surface curve, when it has
// one, and its pcurve), or null.
select_ref* segment_pcurve_curve(const composite_curve_segment* segment);
// The first and last control points; false for a curve without points.
bool curve_ends(select_ref* curve, cartesian_point* first, cartesian_point* last);

}  // namespace ov::catia::detail
