#include "bspline_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ov::host {

std::array<double, 2> BSplineView::Domain() const {
  const auto first = static_cast<std::size_t>(order - 1);
  return {knots[first], knots[PoleCount()]};
}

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
  for (std::size_t i = static_cast<std::size_t>(curve.coordinates); i < curve.poles.size(); i += stride)
    if (!(curve.poles[i] > 0.0)) return "a weight that is not positive";
  return std::nullopt;
}

std::array<double, 4> DeBoor(int order, std::span<const double> knots, std::span<const std::array<double, 4>> poles,
                             double t) {
  const auto k = static_cast<std::size_t>(order);
  const std::size_t n = poles.size();
  t = std::clamp(t, knots[k - 1], knots[n]);
  // The span [knots[s], knots[s + 1]) that holds t, the last non-empty one at the domain's end.
  std::size_t s = k - 1;
  while (s + 1 < n && knots[s + 1] <= t) ++s;
  std::vector<std::array<double, 4>> d(poles.begin() + static_cast<std::ptrdiff_t>(s + 1 - k),
                                       poles.begin() + static_cast<std::ptrdiff_t>(s + 1));
  for (std::size_t r = 1; r < k; ++r)
    for (std::size_t j = k - 1; j >= r; --j) {
      const std::size_t i = s + 1 - k + j;
      const double span = knots[i + k - r] - knots[i];
      const double a = span > 0.0 ? (t - knots[i]) / span : 0.0;
      for (std::size_t c = 0; c < 4; ++c) d[j][c] = (1.0 - a) * d[j - 1][c] + a * d[j][c];
    }
  return d[k - 1];
}

std::array<double, 3> BSplinePoint(const BSplineView& curve, double t) {
  const auto stride = static_cast<std::size_t>(curve.Stride());
  const auto coordinates = static_cast<std::size_t>(curve.coordinates);
  std::vector<std::array<double, 4>> homogeneous(curve.PoleCount());
  for (std::size_t i = 0; i < homogeneous.size(); ++i) {
    const double* pole = curve.poles.data() + i * stride;
    const double w = curve.rational ? pole[coordinates] : 1.0;
    for (std::size_t c = 0; c < coordinates && c < 3; ++c) homogeneous[i][c] = pole[c] * w;
    homogeneous[i][3] = w;
  }
  const std::array<double, 4> h = DeBoor(curve.order, curve.knots, homogeneous, t);
  return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

}  // namespace ov::host
