// The module-wide discretisation settings and the bisection shared by the
// adaptive discretisations.
#include "discretisation_support.h"

#include <algorithm>
#include <cstddef>

#include "geometry_support.h"
#include "toolkit/discretisation.h"
#include "toolkit/entity_release.h"

namespace ov {

namespace {

// One value shared by every discretisation in the module, written only through
// set_discretisation_settings.
discretisation_settings g_settings;

int clamped_count(int n) { return std::clamp(n, kMinDiscretisationPoints, kMaxDiscretisationPoints); }

}  // namespace

// Every field is copied, then both counts are clamped into [kMinDiscretisationPoints,
// kMaxDiscretisationPoints].
void set_discretisation_settings(const discretisation_settings& settings) {
  g_settings = settings;
  g_settings.uniform_count = clamped_count(settings.uniform_count);
  g_settings.base_count = clamped_count(settings.base_count);
}

const discretisation_settings& current_discretisation_settings() { return g_settings; }

namespace discretisation_detail {

using geometry_detail::count_of;
using geometry_detail::pool_array;

// The caller owns the new point.
cartesian_point* evaluated_point(const point_evaluator& eval, double t) {
  cartesian_point* p = new_cartesian_point();
  eval(t, p);
  return p;
}

// The old points are released one by one before their array is freed; the new array holds the
// given pointers, which the polyline then owns.
void set_polyline_points(polyline* line, const std::vector<cartesian_point*>& points) {
  for (int i = 0; line->points != nullptr && i < line->point_count; ++i)
    line->points[i] = libere_cartesian_point(line->points[i]);
  st_free(line->points);
  line->points = geometry_detail::pool_copy(points);
  line->point_count = static_cast<int>(points.size());
}

// params is cleared first so that it lines up one to one with the new points; a count of zero or
// less leaves an empty polyline.
void fill_uniform(polyline* line, const point_evaluator& eval, double t0, double step, int count,
                  std::vector<double>* params) {
  std::vector<cartesian_point*> points;
  points.reserve(count_of(count));
  params->clear();
  for (int i = 0; i < count; ++i) {
    const double t = t0 + i * step;
    points.push_back(evaluated_point(eval, t));
    params->push_back(t);
  }
  set_polyline_points(line, points);
}

namespace {

struct entry {
  cartesian_point* point;
  double t;
  int original;  // index among the starting points, -1 for an inserted one
};

}  // namespace

std::vector<int> refine_by_bisection(polyline* line, const std::vector<double>& params, const point_evaluator& eval,
                                     const bisection_limits& limits) {
  const int start_count = line->point_count;
  std::vector<int> moved(count_of(start_count) + 1, 0);
  // Answers all zeros and leaves the polyline unchanged when it has no points or params is shorter
  // than it.
  if (start_count <= 0 || params.size() < count_of(start_count)) return moved;
  // The refined list is built in order; the points still ahead wait on a
  // stack whose top is the next point, so each insertion costs O(1).
  std::vector<entry> done;
  std::vector<entry> ahead;
  // Pushed from last to first so that point 1 is on top.
  for (int k = start_count - 1; k >= 1; --k) ahead.push_back({line->points[k], params[static_cast<std::size_t>(k)], k});
  done.push_back({line->points[0], params[0], 0});
  while (!ahead.empty()) {
    const entry& from = done.back();
    const entry& to = ahead.back();
    // For example, from t 0 to t 1 the trial is at 0.5; if that is not straight, the midpoint goes
    // on the stack and the next test runs from 0 to 0.5.
    const double tm = (from.t + to.t) / 2.0;
    cartesian_point* m = evaluated_point(eval, tm);
    const bool straight = points_colinear(from.point, m, to.point, limits.tolerance) != 0;
    const auto count = static_cast<int>(done.size() + ahead.size());
    // Splitting stops once the chord is straight, the total count reaches max_points, or the
    // interval shrinks to min_interval, so each refinement ends.
    if (!straight && count < limits.max_points && to.t - from.t > limits.min_interval) {
      ahead.push_back({m, tm, -1});
      continue;
    }
    // A midpoint that is not kept is released, and the interval's end moves onto the refined list.
    libere_cartesian_point(m);
    done.push_back(ahead.back());
    ahead.pop_back();
  }
  auto** points = pool_array<cartesian_point*>(done.size());
  for (std::size_t i = 0; i < done.size(); ++i) {
    points[i] = done[i].point;
    // With three starting points and one point inserted between the first two, moved becomes 0, 2,
    // 3 and then the final 4.
    if (done[i].original >= 0) moved[static_cast<std::size_t>(done[i].original)] = static_cast<int>(i);
  }
  moved.back() = static_cast<int>(done.size());
  // Only the old array is freed; its points live on in the new one.
  st_free(line->points);
  line->points = points;
  line->point_count = static_cast<int>(done.size());
  return moved;
}

}  // namespace discretisation_detail

}  // namespace ov
