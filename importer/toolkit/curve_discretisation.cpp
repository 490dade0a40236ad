// Curves sampled at equal parameter steps or refined adaptively, and rational
// B-splines discretised piece by piece.
#include <cstddef>
#include <functional>
#include <vector>

#include "discretisation_support.h"
#include "geometry_support.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/discretisation.h"
#include "toolkit/kept_room.h"
#include "toolkit/knot_vectors.h"

namespace ov {

namespace {

using discretisation_detail::point_evaluator;

// One evaluator for all the points of a discretisation: a B-spline's knots
// are expanded once, not for every point.
point_evaluator curve_evaluator(const select_ref* curve) {
  // The evaluator is built once, when curve_evaluator runs, and every call of the returned
  // function reuses it; mutable lets its non-const point_at be called.
  return [evaluator = curve_point_evaluator(curve)](double t, cartesian_point* p) mutable { evaluator.point_at(t, p); };
}

// The parameter range curve_to_polyline samples, false for none.
bool sampled_range(const select_ref* curve, const select_ref** sampled, double* t0, double* t1) {
  *sampled = curve;
  switch (curve->code) {
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126: {
      // Codes 121 to 126 are read as a bspline_curve_head and sampled over the range
      // curve_knot_range gives, if that call succeeds.
      return curve_knot_range(curve->code, static_cast<const bspline_curve_head*>(curve->target), t0, t1);
    }
    case trimmed_curve::kCode: {
      const auto* c = static_cast<const trimmed_curve*>(curve->target);
      // Only parameter trims in both first slots, with a basis curve, are sampled: over the basis
      // curve between the two parameters.
      if (c->trim1[0].kind != trimming_select::kParameter || c->trim2[0].kind != trimming_select::kParameter ||
          c->basis_curve == nullptr)
        return false;
      *sampled = c->basis_curve;
      *t0 = c->trim1[0].parameter;
      *t1 = c->trim2[0].parameter;
      return true;
    }
    default: return false;
  }
}

}  // namespace

void curve_to_polyline(const select_ref* curve, polyline* line) {
  if (curve == nullptr || line == nullptr) return;
  const select_ref* sampled = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
  // An unsampled curve leaves line's points untouched, though its header is still copied.
  if (curve->target != nullptr && sampled_range(curve, &sampled, &t0, &t1)) sample_curve_uniform(sampled, t0, t1, line);
  copy_entity_header(&line->head, &curve->head);
}

void visit_curve_polyline_points(const select_ref* curve, const std::function<void(const cartesian_point&)>& visit) {
  const select_ref* sampled = nullptr;
  double t0 = 0.0;
  double t1 = 0.0;
  if (curve == nullptr || curve->target == nullptr || !sampled_range(curve, &sampled, &t0, &t1)) return;
  // The parameters and evaluation of sample_curve_uniform, each point as a
  // fresh one would come out.
  const int count = current_discretisation_settings().uniform_count;
  // Dividing by count - 1 includes both ends: count 5 over [0, 1] gives steps of 0.25 and
  // parameters 0, 0.25, 0.5, 0.75, 1.
  const double step = (t1 - t0) / (count - 1);
  // One evaluator kept with its storage from curve to curve.
  static kept_room<curve_point_evaluator> room;
  kept_room<curve_point_evaluator>::borrowed evaluator(room);
  // The reused evaluator is rebound to this curve before any point is taken from it.
  evaluator->reset(sampled);
  for (int i = 0; i < count; ++i) {
    cartesian_point point;
    evaluator->point_at(t0 + i * step, &point);
    // point lives only for this call of visit, which must copy it to keep it.
    visit(point);
  }
}

void sample_curve_uniform(const select_ref* curve, double t0, double t1, polyline* line) {
  if (line == nullptr) return;
  const int count = current_discretisation_settings().uniform_count;
  std::vector<double> params;
  // The parameters fill_uniform collects are dropped here.
  discretisation_detail::fill_uniform(line, curve_evaluator(curve), t0, (t1 - t0) / (count - 1), count, &params);
}

void discretise_adaptive(const select_ref* curve, double t0, double t1, polyline* line, double tolerance) {
  if (line == nullptr) return;
  const discretisation_settings& settings = current_discretisation_settings();
  const point_evaluator eval = curve_evaluator(curve);
  std::vector<double> params;
  const int n = settings.base_count;
  // base_count uniform points first, then bisection refinement down to settings.min_interval and
  // at most kMaxDiscretisationPoints points.
  discretisation_detail::fill_uniform(line, eval, t0, (t1 - t0) / (n - 1), n, &params);
  discretisation_detail::refine_by_bisection(line, params, eval,
                                             {tolerance, settings.min_interval, kMaxDiscretisationPoints});
}

int discretise_nurbs_pieces(const nurbs_curve* curve, polyline*** pieces) {
  if (pieces == nullptr) return 0;
  *pieces = nullptr;
  // A missing curve, inconsistent knot data or an absent control point all return 0 with *pieces
  // left null.
  if (curve == nullptr ||
      !knot_data_consistent(curve->knot_count, curve->multiplicities, curve->knots, curve->degree,
                            curve->control_point_count) ||
      !geometry_detail::points_present(curve->control_points, curve->control_point_count))
    return 0;
  // An unclamped end still bounds the curve: the first and last knots are
  // cuts whatever their multiplicity.
  std::vector<double> cuts;
  for (int k = 0; k < curve->knot_count; ++k)
    if (k == 0 || k == curve->knot_count - 1 || curve->multiplicities[k] == curve->degree + 1)
      cuts.push_back(curve->knots[k]);
  const int count = static_cast<int>(cuts.size()) - 1;
  // A single knot gives one cut and no piece.
  if (count < 1) return 0;
  // The wrapper lets discretise_adaptive evaluate the NURBS like any other curve; it lives only
  // for this call.
  select_ref wrapper;
  wrapper.code = nurbs_curve::kCode;
  wrapper.target = const_cast<nurbs_curve*>(curve);
  *pieces = geometry_detail::pool_array<polyline*>(static_cast<std::size_t>(count));
  // Every piece uses the colinearity setting as its tolerance.
  const double tolerance = current_discretisation_settings().colinearity;
  for (int j = 0; j < count; ++j) {
    polyline* piece = new_polyline();
    copy_entity_header(&piece->head, &curve->head);
    const auto at = static_cast<std::size_t>(j);
    discretise_adaptive(&wrapper, cuts[at], cuts[at + 1], piece, tolerance);
    (*pieces)[j] = piece;
  }
  return count;
}

}  // namespace ov
