/*
 * Works out which way a host face's outside points, as the host takes it, so tests can check that
 * a solid's faces point out. LoopUv turns the surface's first trim loop into (u, v) points: it
 * reads poles of curves given in (u, v) directly and maps poles of space curves back onto the
 * surface. SideOf sums that loop's signed area and averages its points into a middle. It then
 * takes U x V there by central differences. FaceNotOutward compares that normal with the direction
 * away from a solid's middle and checks the loop's turning sign, returning a reason when either is
 * wrong.
 */
#include "host_sides.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/trim_geometry.h"

namespace ov::addin_test {

namespace {

using Uv = std::array<double, 2>;
using Xyz = std::array<double, 3>;

Xyz Minus(const Xyz& a, const Xyz& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Xyz Cross(const Xyz& a, const Xyz& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Xyz& a, const Xyz& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The loop's poles in (u, v), each curve's in order: read as given for
// curves in (u, v), found on the surface for space curves. A revolution's
// angle is kept from jumping a whole turn between neighbours.
std::optional<std::vector<Uv>> LoopUv(const host::Surface& surface, const host::TrimLoop& loop) {
  // The first curve's dimension decides for the whole loop: negative means space curves with three
  // coordinates a pole, otherwise (u, v) with two.
  const bool space = !loop.dimensions.empty() && loop.dimensions.front() < 0;
  const int coordinates = space ? 3 : 2;
  std::vector<Uv> points;
  std::size_t at = 0;
  for (LONG k = 0; k < loop.count; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // A curve's pole stride is the size of its dimension; a stride longer than the coordinate
    // count carries a trailing weight.
    const auto stride = static_cast<std::size_t>(std::abs(static_cast<int>(loop.dimensions[i])));
    for (LONG p = 0; p < loop.poleCounts[i]; ++p, at += stride) {
      // A pole that would run past the end of the flat pole array makes the whole loop unreadable,
      // so nothing is read out of range.
      if (at + stride > loop.poles.size()) return std::nullopt;
      // Rational poles are stored weighted, so dividing by the last entry gives the plain point:
      // in (u, v) with stride 3, poles (2, 4, 2) give (1, 2).
      const double w = stride > static_cast<std::size_t>(coordinates) ? loop.poles[at + stride - 1] : 1.0;
      if (!space) {
        points.push_back({loop.poles[at] / w, loop.poles[at + 1] / w});
        continue;
      }
      const auto uv = host::SurfaceParameters(surface, {loop.poles[at] / w, loop.poles[at + 1] / w, loop.poles[at + 2] / w});
      // A space point the surface cannot map back to (u, v) leaves the whole loop without points.
      if (!uv) return std::nullopt;
      points.push_back(*uv);
    }
  }
  // Fewer than three points enclose no area, so no turning or middle can be told.
  if (points.size() < 3) return std::nullopt;
  // On a revolution u is an angle, and each point is moved by whole turns to lie within pi of the
  // one before: 0.1 after 6.2 becomes about 6.38. This keeps the area sum and the middle from
  // being torn across the seam.
  if (surface.kind == host::SurfaceKind::Revolution)
    for (std::size_t i = 1; i < points.size(); ++i) {
      while (points[i][0] - points[i - 1][0] > std::numbers::pi) points[i][0] -= 2 * std::numbers::pi;
      while (points[i - 1][0] - points[i][0] > std::numbers::pi) points[i][0] += 2 * std::numbers::pi;
    }
  return points;
}

}  // namespace

std::optional<HostFaceSide> SideOf(const host::Face& face) {
  if (!face.surface || face.surface->loops.empty()) return std::nullopt;
  const host::Surface& surface = *face.surface;
  const auto points = LoopUv(surface, surface.loops.front());
  if (!points) return std::nullopt;
  HostFaceSide side;
  Uv middle{0.0, 0.0};
  Uv low{HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL};
  for (std::size_t i = 0; i < points->size(); ++i) {
    const Uv& a = (*points)[i];
    const Uv& b = (*points)[(i + 1) % points->size()];
    // The shoelace sum over neighbouring points, the last wrapping to the first, gives twice the
    // signed area.
    side.turning += a[0] * b[1] - a[1] * b[0];
    for (int k = 0; k < 2; ++k) {
      middle[k] += a[k] / static_cast<double>(points->size());
      low[k] = std::min(low[k], a[k]);
      high[k] = std::max(high[k], a[k]);
    }
  }
  // The steps are a ten-thousandth of the loop's extent in each parameter, so they scale with its
  // range. A loop with no extent in u or v, or a NaN extent, gives no side.
  const double hu = 1e-4 * (high[0] - low[0]), hv = 1e-4 * (high[1] - low[1]);
  if (!(hu > 0.0 && hv > 0.0)) return std::nullopt;
  const Xyz du = Minus(host::SurfacePoint(surface, middle[0] + hu, middle[1]),
                       host::SurfacePoint(surface, middle[0] - hu, middle[1]));
  const Xyz dv = Minus(host::SurfacePoint(surface, middle[0], middle[1] + hv),
                       host::SurfacePoint(surface, middle[0], middle[1] - hv));
  // The central differences give the directions of growing u and of growing v, and their cross
  // product is U x V. Its length does not matter, because only the direction is kept.
  const Xyz n = Cross(du, dv);
  const double length = std::sqrt(Dot(n, n));
  if (!(length > 0.0)) return std::nullopt;
  side.normal = {n[0] / length, n[1] / length, n[2] / length};
  side.point = host::SurfacePoint(surface, middle[0], middle[1]);
  return side;
}

std::optional<std::string> FaceNotOutward(const host::Face& face, const std::array<double, 3>& middle) {
  const auto side = SideOf(face);
  if (!side) return "its side cannot be told";
  const Xyz away = Minus(side->point, middle);
  const double length = std::sqrt(Dot(away, away));
  // The normal must lean away from the middle with a cosine above 0.1, about 84 degrees at most. A
  // face point at the middle itself has length 0 and fails this too.
  if (!(Dot(side->normal, away) > 0.1 * length))
    return "its surface faces into the material (U x V . outward = " + std::to_string(Dot(side->normal, away) / length) + ")";
  // A zero area counts as clockwise, so it fails.
  if (!(side->turning > 0.0)) return "its loop runs clockwise about its surface's normal";
  return std::nullopt;
}

}  // namespace ov::addin_test
