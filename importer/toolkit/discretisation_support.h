#pragma once
// The bisection shared by the adaptive discretisations of curves and conics.
#include <functional>
#include <vector>

#include "toolkit/curve_records.h"

namespace ov::discretisation_detail {

// Writes the curve point at a parameter into a point.
using point_evaluator = std::function<void(double, cartesian_point*)>;

struct bisection_limits {
  double tolerance;     // of points_colinear
  double min_interval;  // intervals no longer than this are not split
  int max_points;
};

// A new point evaluated at t.
cartesian_point* evaluated_point(const point_evaluator& eval, double t);

// Replaces the polyline's point list (releasing the old points).
void set_polyline_points(polyline* line, const std::vector<cartesian_point*>& points);

// The polyline's points become count new points at t0 + i step (any old
// points are released); params receives their parameters.
void fill_uniform(polyline* line, const point_evaluator& eval, double t0, double step, int count,
                  std::vector<double>* params);

// Refines the polyline whose point parameters are params (same length) from
// its start: each interval is halved towards its start until the chord from
// its first point is straight (so the next interval starts at the last point
// inserted). Answers where each starting point ended, with one more entry,
// the final count, for the index one past the end.
std::vector<int> refine_by_bisection(polyline* line, const std::vector<double>& params, const point_evaluator& eval,
                                     const bisection_limits& limits);

}  // namespace ov::discretisation_detail
