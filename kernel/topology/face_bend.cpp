#include "face_bend.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "face.h"
#include "loop.h"
#include "ring_walk.h"
#include "kernel/geo_box.h"

namespace ov::topology {

namespace {

// Samples a side of the grid, at the middles of equal parts of the (u, v)
// box, each with a neighbour this fraction of the box either way along u and
// along v: the bend is measured over about 15 degrees of a quarter turn.
constexpr int kSamples = 3;
constexpr double kStep = 1.0 / 12.0;
// Normals closer than this angle (radians) show no bend.
constexpr double kFlat = 1e-9;
// The neighbours of all samples: four each. Every array below is of a size
// known here, so a face's bend is measured without allocating.
constexpr std::size_t kNeighbours = 4 * kSamples * kSamples;

// The four neighbours of each sample, along u then along v, as (u, v) pairs.
std::array<double, 2 * kNeighbours> NeighbourParams(const GeoBox2& box) {
  const GeoVector2 span = Sub2(box.Max(), box.Min());
  std::array<double, 2 * kNeighbours> uv;
  std::size_t n = 0;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j) {
      const GeoVector2 at = Add2(box.Min(), {span.x * (i + 0.5) / kSamples, span.y * (j + 0.5) / kSamples});
      const std::array<GeoVector2, 4> ends = {Sub2(at, {kStep * span.x, 0.0}), Add2(at, {kStep * span.x, 0.0}),
                                              Sub2(at, {0.0, kStep * span.y}), Add2(at, {0.0, kStep * span.y})};
      for (const GeoVector2& e : ends) uv[n++] = e.x, uv[n++] = e.y;
    }
  return uv;
}

GeoVector3 At(const std::array<double, 3 * kNeighbours>& xyz, std::size_t k) { return {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]}; }

// The radius of the bend between points a and b of normals m and n.
double RadiusBetween(const GeoVector3& a, const GeoVector3& b, const GeoVector3& m, const GeoVector3& n) {
  const double angle = std::atan2(Length3(Cross3(m, n)), Dot3(m, n));
  if (!(angle > kFlat)) return HUGE_VAL;
  const double radius = Length3(Sub3(b, a)) / angle;
  return std::isfinite(radius) ? radius : HUGE_VAL;
}

// The (u, v) box the face's loops span (the ends and middles of their
// half-edges' curves), for a face that was given no (u, v) extents.
GeoBox2 LoopsParamBox(Face& face) {
  GeoBox2 box;
  for (Loop* loop : face.Loops().Items())
    WalkRing(loop->First(), [&](HalfEdge* h) {
      double low[2], high[2];
      if (SUCCEEDED(h->GetExtents(low, high))) box.Extend({low[0], low[1]}), box.Extend({high[0], high[1]});
    });
  return box;
}

}  // namespace

double BendRadiusOf(Face& face) {
  const GeoBox2 box = face.ParamBox().IsEmpty() ? LoopsParamBox(face) : face.ParamBox();
  if (box.IsEmpty()) return HUGE_VAL;
  const GeoVector2 span = Sub2(box.Max(), box.Min());
  if (!(span.x > 0.0 && span.y > 0.0) || !std::isfinite(span.x) || !std::isfinite(span.y)) return HUGE_VAL;
  const std::array<double, 2 * kNeighbours> uv = NeighbourParams(box);
  const auto count = static_cast<ULONG>(kNeighbours);
  std::array<double, 3 * kNeighbours> points, normals;
  if (FAILED(face.ParamsToPoints(count, uv.data(), points.data())) ||
      FAILED(face.GetNormals(count, uv.data(), normals.data())))
    return HUGE_VAL;
  std::array<double, kNeighbours / 4> radii;
  for (std::size_t s = 0; s < radii.size(); ++s) {
    double tightest = HUGE_VAL;
    for (std::size_t k = 4 * s; k < 4 * s + 4; k += 2)
      tightest =
          std::min(tightest, RadiusBetween(At(points, k), At(points, k + 1), At(normals, k), At(normals, k + 1)));
    radii[s] = tightest;
  }
  std::nth_element(radii.begin(), radii.begin() + radii.size() / 2, radii.end());
  return radii[radii.size() / 2];
}

}  // namespace ov::topology
