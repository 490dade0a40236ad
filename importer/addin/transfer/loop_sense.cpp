#include "transfer/loop_sense.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace ov {

namespace {

// Below this share of the square of its length, a loop's area is rounding
// left over from a loop that encloses nothing.
constexpr double kFlatShare = 1e-9;

double PathLength(const std::vector<GeoVector2>& points) {
  double length = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i)
    length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  return length;
}

bool Encloses(const std::vector<GeoVector2>& points, double turning) {
  const double length = PathLength(points);
  return length > 0.0 && std::abs(turning) > kFlatShare * length * length;
}

GeoVector2 Mean(const std::vector<GeoVector2>& points) {
  GeoVector2 sum{0.0, 0.0};
  for (const GeoVector2& p : points) sum = {sum.x + p.x, sum.y + p.y};
  const double n = static_cast<double>(points.size());
  return {sum.x / n, sum.y / n};
}

// The middle of the box of every point of every loop: where the face lies.
std::optional<GeoVector2> FaceMiddle(const std::vector<std::vector<GeoVector2>>& loops) {
  std::optional<GeoVector2> low, high;
  for (const auto& loop : loops)
    for (const GeoVector2& p : loop) {
      low = low ? GeoVector2{std::min(low->x, p.x), std::min(low->y, p.y)} : p;
      high = high ? GeoVector2{std::max(high->x, p.x), std::max(high->y, p.y)} : p;
    }
  if (!low) return std::nullopt;
  return GeoVector2{(low->x + high->x) / 2, (low->y + high->y) / 2};
}

// Whether the face lies on the left of a loop that encloses nothing: the way
// it travels from its first point to its last, against the side of it where
// the face's middle is. None when the face's middle lies on its line.
std::optional<bool> FaceOnLeftOfOpenLoop(const std::vector<GeoVector2>& points, const GeoVector2& middle) {
  const GeoVector2 travel{points.back().x - points.front().x, points.back().y - points.front().y};
  const GeoVector2 mean = Mean(points);
  const GeoVector2 toward{middle.x - mean.x, middle.y - mean.y};
  const double side = travel.x * toward.y - travel.y * toward.x;
  const double scale = std::hypot(travel.x, travel.y) * std::hypot(toward.x, toward.y);
  if (!(std::abs(side) > kFlatShare * scale) || scale == 0.0) return std::nullopt;
  return side > 0.0;
}

}  // namespace

double PolygonTurning(const std::vector<GeoVector2>& points) {
  double area = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const GeoVector2& a = points[i];
    const GeoVector2& b = points[(i + 1) % points.size()];
    area += a.x * b.y - a.y * b.x;
  }
  return area;
}

std::vector<bool> LoopsToTurn(const std::vector<std::vector<GeoVector2>>& loops, bool face_reversed) {
  const std::size_t count = loops.size();
  std::vector<double> turning(count, 0.0);
  std::vector<bool> encloses(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    turning[i] = PolygonTurning(loops[i]);
    encloses[i] = Encloses(loops[i], turning[i]);
  }
  // Loops round a periodic direction bound the face between them: then every
  // loop that encloses an area is a hole. Otherwise the largest one is outer.
  const bool round_the_surface = std::ranges::find(encloses, false) != encloses.end();
  std::optional<std::size_t> outer;
  for (std::size_t i = 0; i < count && !round_the_surface; ++i)
    if (!outer || std::abs(turning[i]) > std::abs(turning[*outer])) outer = i;

  const std::optional<GeoVector2> middle = FaceMiddle(loops);
  const bool left_wanted = !face_reversed;
  std::vector<bool> turned(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    std::optional<bool> face_on_left;
    if (encloses[i]) {
      face_on_left = (turning[i] > 0.0) == (outer == i);
    } else if (middle && loops[i].size() > 1) {
      face_on_left = FaceOnLeftOfOpenLoop(loops[i], *middle);
    }
    turned[i] = face_on_left && *face_on_left != left_wanted;
  }
  return turned;
}

}  // namespace ov
