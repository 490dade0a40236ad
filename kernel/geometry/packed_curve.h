#pragma once
// The data of a NURBS curve object: poles, knots and weights in one place
// beside the degree and the stored flags. An imported model holds hundreds of
// thousands of curves, most of them two-pole pcurves whose arrays are smaller
// than three vectors' bookkeeping and three blocks' headers.
//
// Values of up to kRoom bytes lie in the curve itself, so in its object's own
// block: a straight pcurve (two poles, four knots: 64 bytes) takes one block
// where it took two, and the second block's header and rounding (16 bytes a
// curve) are gone. Larger values take one block of their own, whose address
// the room then holds. A class whose curves are seldom that small (the 3D
// curve) keeps a room of one pointer.
//
// The knot count is never stored: a curve with poles has n + degree + 1
// knots (the setters and the record reader hold to it), one without has none.
// Weights that are all 1, as those of every curve set as not rational, are
// not stored either for up to kSharedOnes poles: Weights() answers a shared
// row of ones, the same values to the bit.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <utility>

#include "bspline_curve.h"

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
  static_assert(kRoom >= sizeof(std::byte*) && kRoom % alignof(double) == 0);

 public:
  static constexpr std::size_t kSharedOnes = 64;

  // The poles and knots in the block, ready to be filled (values unset).
  struct Arrays {
    std::span<Point> poles;
    std::span<double> knots;
  };

  PackedCurve() = default;
  ~PackedCurve() { Drop(); }
  PackedCurve(const PackedCurve& other) { *this = other; }
  // A curve moved from holds no data (its flags stay).
  PackedCurve(PackedCurve&& other) noexcept { *this = std::move(other); }
  PackedCurve& operator=(PackedCurve&& other) noexcept {
    if (this == &other) return *this;
    Drop();
    std::memcpy(room_, other.room_, kRoom);  // the values, or the address of their block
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
    const std::size_t knots = n + static_cast<std::size_t>(degree) + 1;
    const bool shared = n <= kSharedOnes && std::ranges::all_of(weights, [](double w) { return w == 1.0; });
    const std::size_t values = knots + (shared ? 0 : n);
    const std::size_t bytes = n * sizeof(Point) + values * sizeof(double);
    // The block first: a failed allocation leaves the curve empty.
    if (bytes > kRoom) StoreBlock(new std::byte[bytes]);
    poleCount_ = poleCount;
    degree_ = static_cast<std::int16_t>(degree);
    sharedOnes_ = shared;
    std::byte* const storage = Storage();
    // Trivial values made in the storage, then filled.
    Point* poles = new (storage) Point[n];
    double* at = new (storage + n * sizeof(Point)) double[values];
    if (!shared) {
      if (weights.empty())
        std::fill_n(at + knots, n, 1.0);
      else
        std::copy_n(weights.begin(), n, at + knots);
    }
    return {{poles, n}, {at, knots}};
  }

  // A new curve holds no data: no poles, degree 0, every flag 0.
  bool Empty() const { return poleCount_ == 0; }
  int PoleCount() const { return poleCount_; }
  std::int32_t Degree() const { return degree_; }
  std::span<const Point> Poles() const { return {PolesAt(), Count()}; }
  std::span<const double> Knots() const { return {ValuesAt(), KnotCount()}; }
  std::span<const double> Weights() const {
    return {sharedOnes_ ? kOnes.data() : ValuesAt() + KnotCount(), Count()};
  }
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
  // The bytes of the values held: poles, knots and weights unless shared.
  std::size_t Bytes() const {
    return Count() * sizeof(Point) + (KnotCount() + (sharedOnes_ ? 0 : Count())) * sizeof(double);
  }
  bool InBlock() const { return Bytes() > kRoom; }
  std::byte* BlockAddress() const {
    std::byte* block;
    std::memcpy(&block, room_, sizeof(block));
    return block;
  }
  void StoreBlock(std::byte* block) { std::memcpy(room_, &block, sizeof(block)); }
  std::byte* Storage() { return InBlock() ? BlockAddress() : room_; }
  const std::byte* Storage() const { return InBlock() ? BlockAddress() : room_; }
  // Lets go of the values: no data after (the flags stay).
  void Drop() {
    if (InBlock()) delete[] BlockAddress();
    poleCount_ = 0;
    degree_ = 0;
    sharedOnes_ = false;
  }
  const Point* PolesAt() const {
    return poleCount_ ? std::launder(reinterpret_cast<const Point*>(Storage())) : nullptr;
  }
  const double* ValuesAt() const {
    return poleCount_ ? std::launder(reinterpret_cast<const double*>(Storage() + Count() * sizeof(Point))) : nullptr;
  }

  static constexpr std::array<double, kSharedOnes> kOnes = [] {
    std::array<double, kSharedOnes> ones{};
    ones.fill(1.0);
    return ones;
  }();

  // The values when they fit, else the address of their block.
  alignas(double) std::byte room_[kRoom];
  std::int32_t poleCount_ = 0;
  std::int16_t degree_ = 0;
  bool sharedOnes_ = false;  // the weights are kOnes, not in the block
};

}  // namespace ov::geometry
