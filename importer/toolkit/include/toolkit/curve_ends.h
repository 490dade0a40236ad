#pragma once
// Where a curve starts and ends, what parameter range a curve or surface
// spans, and what box a polyline, a loop or a composite covers. The rules go
// by entity code and follow wrapper records (segments, boundaries, surface
// curves, trims, replicas, offsets) down to a curve that has points; codes
// without a rule leave the coordinates or ranges as described.
#include "toolkit/draughting_records.h"
#include "toolkit/surface_records.h"

namespace ov {

// The target's dimension becomes 3 and its header the defaults (at every
// wrapper followed), then x, y, z are written by the start rule.
void curve_start_point(const select_ref* curve, cartesian_point* point);
void curve_end_point(const select_ref* curve, cartesian_point* point);
// As curve_end_point without the rules of codes 151 and 140.
void curve_end_point_plain(const select_ref* curve, cartesian_point* point);
// As curve_start_point, but the dimension is kept, and a polynomial curve
// gives the first control point of its Bezier rebuilding.
void curve_start_point_rebuilt(const select_ref* curve, cartesian_point* point);

void polynomial_curve_start(const polynomial_curve* curve, cartesian_point* point);
void polynomial_curve_end(const polynomial_curve* curve, cartesian_point* point);
// sum over i of c[i] t^i for each coordinate.
void eval_polynomial_arc(const polynomial_segment* segment, double t, cartesian_point* point);

// 1 with the range, or 0; the ranges are 0 before any rule applies.
int curve_param_range(const select_ref* curve, double* t_min, double* t_max);
int surface_param_range(const select_ref* surface, double* u_min, double* u_max, double* v_min, double* v_max);

void polyline_box(const polyline* line, double min[3], double max[3]);
void loop_box(const edge_loop* loop, double min[3], double max[3]);
void composite_box(const composite_curve* composite, double min[3], double max[3]);

// The first and last point of the polyline a segment's curve refers to (the
// last only when it has more than one point).
void segment_first_point(const composite_curve_segment* segment, cartesian_point* point);
void segment_last_point(const composite_curve_segment* segment, cartesian_point* point);

}  // namespace ov
