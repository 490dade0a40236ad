#pragma once
// The data of a NURBS curve object: poles, knots and weights in one block
// beside the degree and the stored flags. An imported model holds hundreds of
// thousands of curves, most of them two-pole pcurves whose arrays are smaller
// than three vectors' bookkeeping and three blocks' headers; one block and
// one count keep such a curve's data at 32 bytes plus its 64 bytes of values.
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
#include <memory>
#include <new>
#include <span>
#include <utility>

#include "bspline_curve.h"

namespace ov::geometry {

template <class Point>
class PackedCurve {
 public:
  static constexpr std::size_t kSharedOnes = 64;

  // The poles and knots in the block, ready to be filled (values unset).
  struct Arrays {
    std::span<Point> poles;
    std::span<double> knots;
  };

  PackedCurve() = default;
  PackedCurve(const PackedCurve& other) { *this = other; }
  // A curve moved from holds no data (its flags stay).
  PackedCurve(PackedCurve&& other) noexcept { *this = std::move(other); }
  PackedCurve& operator=(PackedCurve&& other) noexcept {
    if (this == &other) return *this;
    block_ = std::move(other.block_);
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
    block_.reset();
    poleCount_ = 0;
    degree_ = 0;
    sharedOnes_ = false;
    if (poleCount <= 0) return {};
    const std::size_t n = static_cast<std::size_t>(poleCount);
    const std::size_t knots = n + static_cast<std::size_t>(degree) + 1;
    const bool shared = n <= kSharedOnes && std::ranges::all_of(weights, [](double w) { return w == 1.0; });
    const std::size_t values = knots + (shared ? 0 : n);
    block_ = std::make_unique_for_overwrite<std::byte[]>(n * sizeof(Point) + values * sizeof(double));
    poleCount_ = poleCount;
    degree_ = static_cast<std::int16_t>(degree);
    sharedOnes_ = shared;
    // Trivial values made in the block's storage, then filled.
    Point* poles = new (block_.get()) Point[n];
    double* at = new (block_.get() + n * sizeof(Point)) double[values];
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
  const Point* PolesAt() const {
    return block_ ? std::launder(reinterpret_cast<const Point*>(block_.get())) : nullptr;
  }
  const double* ValuesAt() const {
    return block_ ? std::launder(reinterpret_cast<const double*>(block_.get() + Count() * sizeof(Point))) : nullptr;
  }

  static constexpr std::array<double, kSharedOnes> kOnes = [] {
    std::array<double, kSharedOnes> ones{};
    ones.fill(1.0);
    return ones;
  }();

  std::unique_ptr<std::byte[]> block_;
  std::int32_t poleCount_ = 0;
  std::int16_t degree_ = 0;
  bool sharedOnes_ = false;  // the weights are kOnes, not in the block
};

}  // namespace ov::geometry
