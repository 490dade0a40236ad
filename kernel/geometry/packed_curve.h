#pragma once
// The data of a NURBS curve object: poles, knots and weights in one place
// beside the degree and the stored flags. An imported model holds hundreds of
// thousands of curves, most of them two-pole pcurves whose arrays are smaller
// than three vectors' bookkeeping and three blocks' headers.
//
// The values lie in a PackedStore (packed_store.h): up to kRoom bytes in the
// curve itself, so in its object's own block. A straight pcurve (two poles,
// four knots: 64 bytes) takes one block where it took two, and the second
// block's header and rounding (16 bytes a curve) are gone. A class whose
// curves are seldom that small (the 3D curve) keeps a room of one pointer.
//
// The knot count is never stored: a curve with poles has n + degree + 1
// knots (the setters and the record reader hold to it), one without has none.
// Weights that are all 1, as those of every curve set as not rational, are
// not stored either for up to kPackedSharedOnes poles.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "bspline_curve.h"
#include "packed_store.h"

namespace ov::geometry {

// The room a curve has for its values in itself: in 2D, where nearly every
// curve of an import is a straight pcurve, that curve's 64 bytes; in 3D a
// pointer's, as straight edges there are lines, not NURBS curves.
template <class Point>
inline constexpr std::size_t kCurveRoom = sizeof(std::byte*);
template <>
inline constexpr std::size_t kCurveRoom<GeoVector2> = 2 * sizeof(GeoVector2) + 4 * sizeof(double);

template <class Point, std::size_t kRoom = kCurveRoom<Point>>
class PackedCurve {
  using Store = PackedStore<Point, kRoom>;

 public:
  // The poles and knots in the storage, ready to be filled (values unset).
  using Arrays = typename Store::Arrays;

  PackedCurve() = default;
  ~PackedCurve() { Drop(); }
  PackedCurve(const PackedCurve& other) { *this = other; }
  // A curve moved from holds no data (its flags stay).
  PackedCurve(PackedCurve&& other) noexcept { *this = std::move(other); }
  PackedCurve& operator=(PackedCurve&& other) noexcept {
    if (this == &other) return *this;
    Drop();
    store_.TakeFrom(other.store_);
    poleCount_ = std::exchange(other.poleCount_, 0);
    degree_ = std::exchange(other.degree_, 0);
    sharedOnes_ = std::exchange(other.sharedOnes_, false);
    CopyFlags(other);
    return *this;
  }
  PackedCurve& operator=(const PackedCurve& other) {
    if (this == &other) return *this;
    const Arrays to = Reset(other.PoleCount(), other.degree_, other.Weights());
    std::ranges::copy(other.Poles(), to.poles.begin());
    std::ranges::copy(other.Knots(), to.knots.begin());
    CopyFlags(other);
    return *this;
  }

  // Drops the arrays and makes room for poleCount poles of a curve of the
  // degree (at most 29), taking its weights: poleCount of them, or none for
  // weights all 1. No room and degree 0 for no poles. The flags stay.
  Arrays Reset(int poleCount, std::int32_t degree, std::span<const double> weights) {
    Drop();
    if (poleCount <= 0) return {};
    const std::size_t n = static_cast<std::size_t>(poleCount);
    const PackedShape shape = Store::ShapeOf(n, n + static_cast<std::size_t>(degree) + 1, weights);
    const Arrays made = store_.Make(shape, weights);  // a failed allocation leaves the curve empty
    poleCount_ = poleCount;
    degree_ = static_cast<std::int16_t>(degree);
    sharedOnes_ = shape.sharedOnes;
    return made;
  }

  // A new curve holds no data: no poles, degree 0, every flag 0.
  bool Empty() const { return poleCount_ == 0; }
  int PoleCount() const { return poleCount_; }
  std::int32_t Degree() const { return degree_; }
  std::span<const Point> Poles() const { return store_.Poles(Shape()); }
  std::span<const double> Knots() const { return store_.Knots(Shape()); }
  std::span<const double> Weights() const { return store_.Weights(Shape()); }
  double FirstKnot() const { return Knots().front(); }
  double LastKnot() const { return Knots().back(); }

  operator BSplineCurveView<Point>() const { return {Poles(), Knots(), Weights(), degree_}; }

  std::int32_t planar = 0;  // 3D only; stored as set, never computed with
  std::int32_t closed = 0;  // stored as set, never computed with
  // No operation sets it and nothing computes with it; records keep it.
  std::int32_t secondFlag = 0;
  std::int32_t periodic = 0;  // only GetPeriodicity reads it

 private:
  void CopyFlags(const PackedCurve& other) {
    planar = other.planar;
    closed = other.closed;
    secondFlag = other.secondFlag;
    periodic = other.periodic;
  }
  std::size_t Count() const { return static_cast<std::size_t>(poleCount_); }
  std::size_t KnotCount() const { return poleCount_ == 0 ? 0 : Count() + static_cast<std::size_t>(degree_) + 1; }
  PackedShape Shape() const { return {Count(), KnotCount(), sharedOnes_}; }
  // Lets go of the values: no data after (the flags stay).
  void Drop() {
    store_.Free(Shape());
    poleCount_ = 0;
    degree_ = 0;
    sharedOnes_ = false;
  }

  Store store_;
  std::int32_t poleCount_ = 0;
  std::int16_t degree_ = 0;
  bool sharedOnes_ = false;  // the weights are the shared ones, not stored
};

}  // namespace ov::geometry
