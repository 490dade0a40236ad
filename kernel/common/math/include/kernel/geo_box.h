#pragma once
// Axis-aligned boxes in 3D space (GeoBox3) and in (u, v) parameter space (GeoBox2).
#include <iterator>

#include "kernel/geo_constants.h"
#include "kernel/geo_vector.h"

namespace ov {

namespace box_detail {
template <class V>
struct Coordinates;
template <>
struct Coordinates<GeoVector2> {
  static constexpr double GeoVector2::*members[] = {&GeoVector2::x, &GeoVector2::y};
};
template <>
struct Coordinates<GeoVector3> {
  static constexpr double GeoVector3::*members[] = {&GeoVector3::x, &GeoVector3::y, &GeoVector3::z};
};
}  // namespace box_detail

template <class V>
class GeoBox {
  static constexpr const auto& kCoords = box_detail::Coordinates<V>::members;

 public:
  // The number of doubles of one corner.
  static constexpr int kDimension = static_cast<int>(std::size(kCoords));

  // A new box is empty.
  GeoBox() { MakeEmpty(); }

  // Every minimum +HUGE_EXTENT, every maximum -HUGE_EXTENT.
  static GeoBox Empty() { return GeoBox(); }

  // Per coordinate: a_i >= b_i gives max a_i and min b_i, otherwise min a_i and max b_i.
  static GeoBox FromPoints(const V& a, const V& b) {
    GeoBox box;
    for (auto c : kCoords) {
      const bool aIsUpper = a.*c >= b.*c;
      box.min_.*c = aIsUpper ? b.*c : a.*c;
      box.max_.*c = aIsUpper ? a.*c : b.*c;
    }
    return box;
  }

  // The box of the corners min = data[0 .. dim), max = data[dim .. 2 dim), as
  // D&M box arrays hold them.
  static GeoBox FromArray(const double* data) {
    GeoBox box;
    for (int i = 0; i < kDimension; ++i) {
      box.min_.*kCoords[i] = data[i];
      box.max_.*kCoords[i] = data[kDimension + i];
    }
    return box;
  }

  void MakeEmpty() {
    for (auto c : kCoords) {
      min_.*c = HUGE_EXTENT;
      max_.*c = -HUGE_EXTENT;
    }
  }

  // The two tests are independent, so the first point extended into an empty
  // box sets both corners.
  void Extend(const V& p) {
    for (auto c : kCoords) {
      if (p.*c < min_.*c) min_.*c = p.*c;
      if (p.*c > max_.*c) max_.*c = p.*c;
    }
  }

  // Emptiness as every server tests it: the minimum x is +HUGE_EXTENT.
  bool IsEmpty() const { return min_.x == HUGE_EXTENT; }

  V Min() const { return min_; }
  V Max() const { return max_; }

  // Writes min then max corner: 2 * kDimension doubles.
  void CopyTo(double* out) const {
    for (int i = 0; i < kDimension; ++i) {
      out[i] = min_.*kCoords[i];
      out[kDimension + i] = max_.*kCoords[i];
    }
  }

 private:
  V min_;
  V max_;
};

using GeoBox2 = GeoBox<GeoVector2>;
using GeoBox3 = GeoBox<GeoVector3>;

// Widens a by b's two corners, unless b is empty (its minimum x is
// +HUGE_EXTENT), which leaves a unchanged: an empty child box must not pull
// the union out to HUGE_EXTENT.
template <class V>
void BoxUnion(GeoBox<V>& a, const GeoBox<V>& b) {
  if (b.IsEmpty()) return;
  a.Extend(b.Min());
  a.Extend(b.Max());
}

}  // namespace ov
