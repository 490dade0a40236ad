#pragma once
// Piecewise Bezier forms split into their Bezier pieces, and Bezier curves
// in the power basis (code 151).
#include "toolkit/surface_records.h"

namespace ov {

// Fills slots[0 .. s - 1] (s = piecewise_bezier_segment_count) with new code
// 123 records; piece k holds source points k p to k p + p. Answers s, or -1
// with no slot written when the source's counts do not hold together.
int split_piecewise_bezier(const piecewise_bezier_curve* source, bezier_curve** slots);
// The pieces stored one after another without a shared point (p + 1 each).
// Fills as many of the s slots as the points hold whole pieces for, nulls
// the rest, and answers the number filled (-1 for a source without shape).
int split_piecewise_bezier_unshared(const piecewise_bezier_curve* source, bezier_curve** slots);
// rows[i][j], i below s_u and j below s_v, receive new code 234 patches;
// neighbours share their boundary row or column. Answers s_u * s_v or -1.
int split_piecewise_bezier_surface(const piecewise_bezier_surface* source, bezier_surface*** rows);

// The segment gets p + 1 power coefficients per coordinate over [0, 1].
// Answers 0, or -1 with the segment untouched.
int bezier_to_power(const bspline_curve_head* bezier, polynomial_segment* segment);
int bezier_to_polynomial_curve(const bezier_curve* source, polynomial_curve* target);
int piecewise_bezier_to_polynomial_curve(const piecewise_bezier_curve* source, polynomial_curve* target);

}  // namespace ov
