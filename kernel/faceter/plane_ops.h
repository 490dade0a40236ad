#pragma once
// The faceter's small 2D operations in the (u, v) plane, beside the vector
// and box core: turns, angles between directions, and box tests with a
// tolerance band. Plain values; nothing here allocates or fails.
#include <cmath>

#include "kernel/geo_box.h"
#include "kernel/geo_constants.h"
#include "kernel/geo_vector.h"

namespace ov::faceter {

// p.x q.y - p.y q.x: positive when q turns left from p.
constexpr double Cross2(const GeoVector2& p, const GeoVector2& q) { return p.x * q.y - p.y * q.x; }

// v / |v|. A zero (or non-finite) length has no direction to keep, so v is
// answered unchanged instead of as NaNs.
inline GeoVector2 Normalized2(const GeoVector2& v) {
  const double length = Length2(v);
  return length > 0.0 && std::isfinite(length) ? GeoVector2{v.x / length, v.y / length} : v;
}

// The angle from a to b, counter-clockwise, in [0, 2 pi).
inline double AngleFromTo2(const GeoVector2& a, const GeoVector2& b) {
  const double angle = std::atan2(Cross2(a, b), Dot2(a, b));
  return angle < 0.0 ? angle + kTwoPi : angle;
}

constexpr GeoVector2 Midpoint2(const GeoVector2& a, const GeoVector2& b) {
  return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// Each coordinate differs by strictly less than t.
constexpr bool Equal2Within(const GeoVector2& a, const GeoVector2& b, double t) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return (dx < 0 ? -dx : dx) < t && (dy < 0 ? -dy : dy) < t;
}

constexpr void DivScalar2(GeoVector2& v, double s) {
  v.x /= s;
  v.y /= s;
}

// |a| < b.
constexpr bool AbsLess(double a, double b) { return (a < 0 ? -a : a) < b; }

// a when a < b, otherwise b (so b when either is NaN).
constexpr double MinValue(double a, double b) { return a < b ? a : b; }

// min - t <= p <= max + t in both coordinates; a negative t shrinks the box.
inline bool BoxContains(const GeoBox2& box, const GeoVector2& p, double t) {
  const GeoVector2 lo = box.Min();
  const GeoVector2 hi = box.Max();
  return lo.x - t <= p.x && p.x <= hi.x + t && lo.y - t <= p.y && p.y <= hi.y + t;
}

// Corner k of the box: bit 0 picks the maximum u, bit 1 the maximum v
// (0 lower left, 1 lower right, 2 upper left, 3 upper right).
inline GeoVector2 BoxCorner(const GeoBox2& box, int k) {
  const GeoVector2 lo = box.Min();
  const GeoVector2 hi = box.Max();
  return {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y};
}

}  // namespace ov::faceter
