#pragma once
// Geometry moved between a surface's parameter space and model space: a
// planar face's plane replaced by a bilinear B-spline patch that just covers
// the face, and parameter-space curves mapped onto a surface as degree 1
// rational B-splines through sampled surface points.
#include "toolkit/surface_records.h"

namespace ov {

// The face's plane (code 201) becomes a code 232 patch over the box of its
// outer boundary's parameter-space curves, placed in the plane's own frame,
// and the face's parameter-space curves are rescaled into the patch's unit
// square (each curve record once, however many boundary segments share it).
// The plane is released. Answers 0, or -1 with the face untouched when its
// basis is not a placed plane, its outer boundary gives no parameter-space
// points, or their box is flat in x or y.
int plane_face_to_bspline(curve_bounded_surface* face);

// The parameter-space curve (100, 101, 121 to 126) sampled on the surface
// into a code 126 curve in the target select; trace lines go to standard
// output. 0, or -1 with the target untouched when the surface has no rational
// form or the curve no conversion.
int curve_on_surface_to_3d(const select_ref* curve2d, const select_ref* surface, select_ref* target);
// One new segment in the target per source segment, each holding its mapped
// curve. On a failure the target keeps the segments mapped before it and the
// answer is -1.
int composite_on_surface_to_3d(const composite_curve* composite2d, const select_ref* surface, composite_curve* target);

}  // namespace ov
