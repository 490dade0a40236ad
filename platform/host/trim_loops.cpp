// Trimming loops as a host reads them: each curve checked on its own, then
// the curves' ends against the next curve's start, round to the first.
#include "trim_loops.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "call_text.h"
#include "vector_math.h"

namespace ov::host {

namespace {

std::string CurveText(std::size_t i) { return "curve " + std::to_string(i) + ": "; }

// A curve's start and end, in (u, v) or in space.
struct CurveEnds {
  Xyz start, end;
};

CurveEnds EndsOf(const LoopCurve& curve) {
  const auto [t0, t1] = curve.spline.Domain();
  return {BSplinePoint(curve.spline, t0), BSplinePoint(curve.spline, t1)};
}

// The sides of the box of every (u, v) pole, or of the B-spline surface's
// knot domain: what a gap in (u, v) is measured against.
double ParameterExtent(const Surface& surface, const std::vector<LoopCurve>& curves) {
  if (surface.kind == SurfaceKind::BSpline) {
    const auto side = [](const std::vector<double>& knots) { return knots.back() - knots.front(); };
    return std::max(side(surface.uKnots), side(surface.vKnots));
  }
  std::array<double, 2> low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
  for (const LoopCurve& curve : curves) {
    const auto stride = static_cast<std::size_t>(curve.spline.Stride());
    for (std::size_t i = 0; i + 1 < curve.spline.poles.size(); i += stride)
      for (std::size_t c = 0; c < 2; ++c) {
        low[c] = std::min(low[c], curve.spline.poles[i + c]);
        high[c] = std::max(high[c], curve.spline.poles[i + c]);
      }
  }
  return std::max(high[0] - low[0], high[1] - low[1]);
}

// Points along each curve when a loop's area is measured.
constexpr int kAreaSamples = 32;
// A loop bounds no area when it encloses less than this share of the square
// of its (u, v) extent: a loop that runs out and back over itself, or along a
// line.
constexpr double kNoAreaShare = 1e-9;

// Why the loop bounds nothing on the surface, measured in (u, v): its curves
// sampled there (space curves through the surface's parameters, an angle
// carried on across its turn) and the area they enclose. None when it bounds
// some, or cannot be told: space curves on a B-spline (which has no
// parameters of a point here), or a loop that runs once round a revolution
// and so bounds a side only together with another such loop.
std::optional<std::string> AreaFault(const Surface& surface, const std::vector<LoopCurve>& curves) {
  std::vector<std::array<double, 2>> uv;
  for (const LoopCurve& curve : curves) {
    const auto [t0, t1] = curve.spline.Domain();
    for (int k = 0; k < kAreaSamples; ++k) {
      const Xyz p = BSplinePoint(curve.spline, t0 + (t1 - t0) * k / kAreaSamples);
      if (!curve.space) {
        uv.push_back({p[0], p[1]});
        continue;
      }
      const auto at = SurfaceParameters(surface, p);
      if (!at) return std::nullopt;
      uv.push_back(*at);
    }
  }
  if (uv.size() < 2) return std::nullopt;
  if (surface.kind == SurfaceKind::Revolution && curves.front().space) {
    constexpr double kTurn = 2 * std::numbers::pi;
    for (std::size_t i = 1; i < uv.size(); ++i) uv[i][0] -= kTurn * std::round((uv[i][0] - uv[i - 1][0]) / kTurn);
    if (std::abs(uv.back()[0] - uv.front()[0]) > std::numbers::pi) return std::nullopt;
  }
  std::array<double, 2> low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
  double twice = 0.0;
  for (std::size_t i = 0; i < uv.size(); ++i) {
    const auto& a = uv[i];
    const auto& b = uv[(i + 1) % uv.size()];
    twice += a[0] * b[1] - a[1] * b[0];
    for (std::size_t c = 0; c < 2; ++c) low[c] = std::min(low[c], a[c]), high[c] = std::max(high[c], a[c]);
  }
  const double extent = std::max(high[0] - low[0], high[1] - low[1]);
  if (std::abs(twice / 2) > kNoAreaShare * extent * extent) return std::nullopt;
  return "the loop bounds no area in (u, v) (" + NumberText(std::abs(twice / 2)) + " over a range of " +
         NumberText(extent) + "): it runs back over itself or along a line";
}

}  // namespace

std::vector<LoopCurve> LoopCurves(const TrimLoop& loop) {
  std::vector<LoopCurve> curves;
  const bool space = !loop.dimensions.empty() && loop.dimensions.front() < 0;
  std::size_t knot = 0, pole = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(loop.count); ++i) {
    const int dimension = std::abs(static_cast<int>(loop.dimensions[i]));
    const int coordinates = space ? 3 : 2;
    const auto knots = static_cast<std::size_t>(loop.knotCounts[i]);
    const auto values = static_cast<std::size_t>(loop.poleCounts[i]) * static_cast<std::size_t>(dimension);
    LoopCurve curve;
    curve.space = space;
    curve.spline.order = static_cast<int>(loop.orders[i]);
    curve.spline.knots = std::span<const double>(loop.knots).subspan(knot, knots);
    curve.spline.poles = std::span<const double>(loop.poles).subspan(pole, values);
    curve.spline.coordinates = std::min(dimension, coordinates);
    curve.spline.rational = dimension > coordinates;
    curves.push_back(curve);
    knot += knots;
    pole += values;
  }
  return curves;
}

Xyz CurvePoint(const Surface& surface, const LoopCurve& curve, double t) {
  const Xyz p = BSplinePoint(curve.spline, t);
  return curve.space ? p : SurfacePoint(surface, p[0], p[1]);
}

std::optional<std::string> LoopFault(const Surface& surface, const TrimLoop& loop, double knitTolerance) {
  const bool space = !loop.dimensions.empty() && loop.dimensions.front() < 0;
  for (std::size_t i = 1; i < loop.dimensions.size(); ++i)
    if (loop.dimensions[i] < 0) return CurveText(i) + "a negative dimension after the first curve";
  if (!space && std::ranges::any_of(loop.dimensions, [](LONG d) { return d > 3; }))
    return "a curve in (u, v) with more than 3 values a pole";
  if (space && std::ranges::any_of(loop.dimensions, [](LONG d) { return std::abs(d) < 3; }))
    return "a space curve with fewer than 3 values a pole";
  const std::vector<LoopCurve> curves = LoopCurves(loop);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const BSplineView& s = curves[i].spline;
    if (auto fault = KnotFault(s.order, s.PoleCount(), s.knots)) return CurveText(i) + *fault;
    if (auto fault = PoleFault(s)) return CurveText(i) + *fault;
  }
  const double allowed = space ? knitTolerance : knitTolerance * std::max(1.0, ParameterExtent(surface, curves));
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const std::size_t next = (i + 1) % curves.size();
    const double gap = Distance(EndsOf(curves[i]).end, EndsOf(curves[next]).start);
    if (!(gap <= allowed))
      return CurveText(i) + "its end is " + NumberText(gap) + " from the start of curve " + std::to_string(next) +
             (space ? "" : " in (u, v)") + ", more than " + NumberText(allowed);
  }
  return AreaFault(surface, curves);
}

std::vector<std::vector<Xyz>> LoopCurvePoints(const Surface& surface, const TrimLoop& loop, int samples) {
  std::vector<std::vector<Xyz>> points;
  const int n = std::max(samples, 1);
  for (const LoopCurve& curve : LoopCurves(loop)) {
    const auto [t0, t1] = curve.spline.Domain();
    std::vector<Xyz>& along = points.emplace_back();
    for (int k = 0; k <= n; ++k) along.push_back(CurvePoint(surface, curve, t0 + (t1 - t0) * k / n));
  }
  return points;
}

}  // namespace ov::host
