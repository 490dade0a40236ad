#pragma once
// Vectors in space as the host's geometry uses them.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace ov::host {

using Vec = std::array<double, 3>;

inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline double Distance(const Vec& a, const Vec& b) { return Length(Sub(a, b)); }
// a divided by its length; none for a vector too short to give a direction.
inline std::optional<Vec> Unit(const Vec& a) {
  const double length = Length(a);
  if (length < 1e-12) return std::nullopt;
  return Scale(a, 1.0 / length);
}
// A unit vector across n.
inline Vec Across(const Vec& n) {
  const Vec helper = std::abs(n[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0};
  return Unit(Cross(helper, n)).value_or(Vec{1, 0, 0});
}

// An axis-aligned box, empty until a point extends it.
struct Extent {
  Vec low{HUGE_VAL, HUGE_VAL, HUGE_VAL}, high{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};

  bool Empty() const { return !(low[0] <= high[0]); }
  void Extend(const Vec& p) {
    for (std::size_t c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], p[c]);
      high[c] = std::max(high[c], p[c]);
    }
  }
  void Extend(const Extent& e) {
    if (e.Empty()) return;
    Extend(e.low);
    Extend(e.high);
  }
};

}  // namespace ov::host
