/*
 * Evaluates B-spline curves and checks their knots and poles. BSplinePoint clamps the parameter
 * into the domain and finds its knot span with SpanOf. It then loads that span's `order` poles in
 * homogeneous form (each coordinate times its weight, with the weight fourth). DeBoorInSpan runs
 * de Boor's recurrences over them, and the result is divided by its weight.
 */
#include "bspline_values.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ov::host {

// For order 4 with 7 poles (11 knots), the domain runs from knots[3] to knots[7].
std::array<double, 2> BSplineView::Domain() const {
  const auto first = static_cast<std::size_t>(order - 1);
  return {knots[first], knots[PoleCount()]};
}

// Counts are checked before the knots are indexed, so knots[order - 1] and knots[poleCount] exist
// when they are read. For example, order 3 with 5 poles needs 8 knots.
std::optional<std::string> KnotFault(int order, std::size_t poleCount, std::span<const double> knots) {
  if (order < 1) return "an order below 1";
  const auto wanted = poleCount + static_cast<std::size_t>(order);
  if (poleCount < static_cast<std::size_t>(order)) return "fewer poles than the order";
  if (knots.size() != wanted)
    return std::to_string(knots.size()) + " knots where order and poles need " + std::to_string(wanted);
  if (!std::ranges::all_of(knots, [](double k) { return std::isfinite(k); })) return "a knot that is not finite";
  if (std::ranges::adjacent_find(knots, std::greater<>()) != knots.end()) return "knots that decrease";
  if (!(knots[static_cast<std::size_t>(order - 1)] < knots[poleCount])) return "knots with an empty domain";
  return std::nullopt;
}

std::optional<std::string> PoleFault(const BSplineView& curve) {
  if (!std::ranges::all_of(curve.poles, [](double p) { return std::isfinite(p); })) return "a pole that is not finite";
  if (!curve.rational) return std::nullopt;
  const auto stride = static_cast<std::size_t>(curve.Stride());
  // Each pole holds its coordinates and then its weight, so the weights sit at `coordinates`, then
  // every stride after.
  for (std::size_t i = static_cast<std::size_t>(curve.coordinates); i < curve.poles.size(); i += stride)
    if (!(curve.poles[i] > 0.0)) return "a weight that is not positive";
  return std::nullopt;
}

// The result lies between order - 1 and poleCount - 1. For example, with order 4 and 7 poles, t at
// the domain end knots[7] gives span 6, the last one, not a span past the poles.
std::size_t SpanOf(int order, std::span<const double> knots, std::size_t poleCount, double t) {
  const auto k = static_cast<std::size_t>(order);
  // The first knot past t among knots[k] .. knots[poleCount - 1]; a t that
  // is no number stays in the first span.
  const auto first = knots.begin() + static_cast<std::ptrdiff_t>(k);
  const auto past = std::partition_point(first, knots.begin() + static_cast<std::ptrdiff_t>(poleCount),
                                         [t](double knot) { return knot <= t; });
  return static_cast<std::size_t>(past - knots.begin()) - 1;
}

namespace {

// De Boor's recurrences for k poles: k a number, or a constant so that the
// loops of the common orders unroll (the same operations, in the same order).
template <class Order>
Homogeneous DeBoorRecurrences(Order k, std::span<const double> knots, std::size_t s, double t, Homogeneous* d) {
  // j runs downward so that d[j - 1] still holds the previous level when d[j] is blended. A
  // zero-width knot interval gives a = 0 instead of dividing by zero.
  for (std::size_t r = 1; r < k; ++r)
    for (std::size_t j = k - 1; j >= r; --j) {
      const std::size_t i = s + 1 - k + j;
      const double span = knots[i + k - r] - knots[i];
      const double a = span > 0.0 ? (t - knots[i]) / span : 0.0;
      for (std::size_t c = 0; c < 4; ++c) d[j][c] = (1.0 - a) * d[j - 1][c] + a * d[j][c];
    }
  return d[k - 1];
}

template <std::size_t k>
using OrderOf = std::integral_constant<std::size_t, k>;

}  // namespace

Homogeneous DeBoorInSpan(int order, std::span<const double> knots, std::size_t s, double t, Homogeneous* d) {
  switch (order) {
    case 2: return DeBoorRecurrences(OrderOf<2>{}, knots, s, t, d);
    case 3: return DeBoorRecurrences(OrderOf<3>{}, knots, s, t, d);
    case 4: return DeBoorRecurrences(OrderOf<4>{}, knots, s, t, d);
    // Order 1 also lands here: no recurrence runs and d[0] is returned.
    default: return DeBoorRecurrences(static_cast<std::size_t>(order), knots, s, t, d);
  }
}

std::array<double, 3> BSplinePoint(const BSplineView& curve, double t) {
  const auto k = static_cast<std::size_t>(curve.order);
  const std::size_t n = curve.PoleCount();
  // Clamping keeps t within the domain, so the span found always has `order` poles; s ≥ order - 1
  // keeps the first pole's offset from going negative.
  t = std::clamp(t, curve.knots[k - 1], curve.knots[n]);
  const std::size_t s = SpanOf(curve.order, curve.knots, n, t);
  const auto stride = static_cast<std::size_t>(curve.Stride());
  const auto coordinates = static_cast<std::size_t>(curve.coordinates);
  SpanPoles poles(curve.order);
  Homogeneous* d = poles.data();
  const double* pole = curve.poles.data() + (s + 1 - k) * stride;
  for (std::size_t j = 0; j < k; ++j, pole += stride) {
    // A non-rational curve uses weight 1, which makes the final division leave the point
    // unchanged.
    const double w = curve.rational ? pole[coordinates] : 1.0;
    d[j] = {0.0, 0.0, 0.0, w};
    for (std::size_t c = 0; c < coordinates && c < 3; ++c) d[j][c] = pole[c] * w;
  }
  const Homogeneous h = DeBoorInSpan(curve.order, curve.knots, s, t, d);
  return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

}  // namespace ov::host
