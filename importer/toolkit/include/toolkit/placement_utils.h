#pragma once
// Placements and instance transforms tested against the canonical axes, the
// completion of a placement's orthonormal axes, and the orientation test of a
// transformation operator. Every comparison is an absolute difference below
// 1e-8; a missing direction or point never matches.
#include "toolkit/curve_records.h"

namespace ov {

// The axes of a placement, in the order X, Y, Z.
struct placement_axes {
  direction x;
  direction y;
  direction z;
};

// Over a placement select of code 13 (3D) or 12 (2D); other codes give 0.
int placement_axis_sense(const select_ref* placement);
int placement_is_canonical(const select_ref* placement);
int placement_is_aligned(const select_ref* placement);

// Over an instance transform of kind 22 (3D operator) or 21 (2D operator).
int transform_axes_canonical(const item_transform* transform);
int transform_is_identity(const item_transform* transform);

// Completes X, Y (and for n = 3, Z) from an axis and a reference direction,
// either of which may be null (or too short to normalise, which counts as
// missing). The result is orthonormal and right-handed for every input: a
// reference parallel to the axis is replaced by the canonical axis least
// aligned with it.
void build_placement_axes(int n, const direction* axis, const direction* reference, placement_axes* axes);

// Transposes in place the matrix whose rows are the three axes.
void transpose_operator_axes(transformation_operator_3d* op);

// 1 when the operator keeps the XY turning sense of p0, p1, p2 (a cross value
// of magnitude at most 1e-7 counts as positive), else 0. The three points are
// left transformed.
int transform_keeps_orientation(transformation_operator_3d* op, cartesian_point* p0, cartesian_point* p1,
                                cartesian_point* p2);

}  // namespace ov
