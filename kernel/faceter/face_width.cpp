#include "face_width.h"

#include <algorithm>
#include <cmath>

#include "kernel/boundary_discretisation.h"
#include "kernel/geo_box.h"

namespace ov::faceter {

namespace {

// Spans each line is measured along: a turned side's way round comes to 90 %
// of its length, its way along the axis to all of it.
constexpr int kWidthSpans = 4;

// The length along the surface from `from` to `to` in (u, v), as the chords
// between evenly spread points.
double LengthAlong(DMSurfaceEval& surface, const GeoVector2& from, const GeoVector2& to) {
  double length = 0.0;
  GeoVector3 previous = SurfacePointAt(surface, from);
  for (int k = 1; k <= kWidthSpans; ++k) {
    const GeoVector3 next = SurfacePointAt(surface, Lerp2(from, to, static_cast<double>(k) / kWidthSpans));
    length += Length3(Sub3(next, previous));
    previous = next;
  }
  return length;
}

}  // namespace

double NarrowWidthOf(DMSurfaceEval& surface, const std::vector<BoundaryLoop>& loops) {
  GeoBox2 box;
  for (const BoundaryLoop& loop : loops)
    for (const BoundaryPoint& point : loop) box.Extend(point.uv);
  if (box.IsEmpty()) return HUGE_VAL;
  const GeoVector2 low = box.Min(), high = box.Max();
  const GeoVector2 middle = Scale2(Add2(low, high), 0.5);
  const double acrossU = LengthAlong(surface, {low.x, middle.y}, {high.x, middle.y});
  const double acrossV = LengthAlong(surface, {middle.x, low.y}, {middle.x, high.y});
  const double width = std::min(acrossU, acrossV);
  return std::isfinite(width) ? width : HUGE_VAL;
}

}  // namespace ov::faceter
