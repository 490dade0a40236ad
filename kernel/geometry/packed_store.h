#pragma once
// Where a packed curve or surface (packed_curve.h, packed_surface.h) keeps
// its values: the poles, then the knots, then the weights unless they are all
// 1. Values of up to kRoom bytes lie in the store itself, so in the block of
// the object that holds it; larger values take one block of their own, whose
// address the room then holds.
//
// Beside the room the store keeps its owner's counts (Counts: a curve's pole
// count and degree, a surface's counts and degrees), which say how many
// values it holds and so where they lie. The counts follow the room at once,
// as the owners' fields did before they shared the store: the objects keep
// their size and layout (a model holds hundreds of thousands of them).
//
// Counts is an aggregate whose value-initialised state holds no poles, with
// a bool sharedOnes and a Shape() that gives the values of its counts.
//
// Weights that are all 1 are not stored for up to kPackedSharedOnes poles:
// Weights() answers one row of ones that every packed object shares, the
// same values to the bit.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <utility>

namespace ov::geometry {

inline constexpr std::size_t kPackedSharedOnes = 64;
inline constexpr std::array<double, kPackedSharedOnes> kPackedOnes = [] {
  std::array<double, kPackedSharedOnes> ones{};
  ones.fill(1.0);
  return ones;
}();

// The values of a packed object, from its counts.
struct PackedShape {
  std::size_t poles = 0;
  std::size_t knots = 0;     // every knot vector's, one after another
  bool sharedOnes = false;  // the weights are kPackedOnes, not stored

  std::size_t Doubles() const { return knots + (sharedOnes ? 0 : poles); }
};

template <class Point, std::size_t kRoom, class Counts>
class PackedStore {
  static_assert(kRoom >= sizeof(std::byte*) && kRoom % alignof(double) == 0);

 public:
  // The poles and every knot in the store, ready to be filled (values unset).
  struct Arrays {
    std::span<Point> poles;
    std::span<double> knots;
  };

  PackedStore() = default;
  ~PackedStore() { Free(); }
  PackedStore(const PackedStore& other) { *this = other; }
  // A store moved from holds nothing.
  PackedStore(PackedStore&& other) noexcept { *this = std::move(other); }
  PackedStore& operator=(PackedStore&& other) noexcept {
    if (this == &other) return *this;
    Free();
    std::memcpy(room_, other.room_, kRoom);  // the values, or the address of their block
    counts_ = std::exchange(other.counts_, Counts{});
    return *this;
  }
  PackedStore& operator=(const PackedStore& other) {
    if (this == &other) return *this;
    const Arrays to = Reset(other.counts_, other.Weights());
    std::ranges::copy(other.Poles(), to.poles.begin());
    std::ranges::copy(other.Knots(), to.knots.begin());
    return *this;
  }

  // Drops the values and makes room for those of the counts, taking their
  // weights: one a pole, or none for weights all 1. Counts of no poles leave
  // the store holding nothing, its counts value-initialised.
  Arrays Reset(Counts counts, std::span<const double> weights) {
    Clear();
    PackedShape shape = counts.Shape();
    if (shape.poles == 0) return {};
    shape.sharedOnes =
        shape.poles <= kPackedSharedOnes && std::ranges::all_of(weights, [](double w) { return w == 1.0; });
    const std::size_t bytes = BytesOf(shape);
    // The block first: a failed allocation leaves the store holding nothing.
    if (bytes > kRoom) StoreBlock(new std::byte[bytes]);
    counts.sharedOnes = shape.sharedOnes;
    counts_ = counts;
    std::byte* const storage = Storage(shape);
    // Trivial values made in the storage, then filled.
    Point* poles = new (storage) Point[shape.poles];
    double* at = new (storage + shape.poles * sizeof(Point)) double[shape.Doubles()];
    if (!shape.sharedOnes) {
      if (weights.empty())
        std::fill_n(at + shape.knots, shape.poles, 1.0);
      else
        std::copy_n(weights.begin(), shape.poles, at + shape.knots);
    }
    return {{poles, shape.poles}, {at, shape.knots}};
  }

  // Lets go of the values: the store holds nothing after.
  void Clear() {
    Free();
    counts_ = Counts{};
  }

  // The counts of the values held.
  const Counts& Held() const { return counts_; }
  std::span<const Point> Poles() const { return {PolesAt(), counts_.Shape().poles}; }
  std::span<const double> Knots() const { return {DoublesAt(), counts_.Shape().knots}; }
  std::span<const double> Weights() const {
    const PackedShape shape = counts_.Shape();
    return {shape.sharedOnes ? kPackedOnes.data() : DoublesAt() + shape.knots, shape.poles};
  }

 private:
  static std::size_t BytesOf(const PackedShape& shape) {
    return shape.poles * sizeof(Point) + shape.Doubles() * sizeof(double);
  }
  static bool InBlock(const PackedShape& shape) { return BytesOf(shape) > kRoom; }
  std::byte* BlockAddress() const {
    std::byte* block;
    std::memcpy(&block, room_, sizeof(block));
    return block;
  }
  void StoreBlock(std::byte* block) { std::memcpy(room_, &block, sizeof(block)); }
  std::byte* Storage(const PackedShape& shape) { return InBlock(shape) ? BlockAddress() : room_; }
  const std::byte* Storage(const PackedShape& shape) const { return InBlock(shape) ? BlockAddress() : room_; }
  // Lets go of the block, if any; the counts stay for the caller to replace.
  void Free() {
    if (InBlock(counts_.Shape())) delete[] BlockAddress();
  }
  const Point* PolesAt() const {
    const PackedShape shape = counts_.Shape();
    return shape.poles ? std::launder(reinterpret_cast<const Point*>(Storage(shape))) : nullptr;
  }
  const double* DoublesAt() const {
    const PackedShape shape = counts_.Shape();
    return shape.poles ? std::launder(reinterpret_cast<const double*>(Storage(shape) + shape.poles * sizeof(Point)))
                       : nullptr;
  }

  // The values when they fit, else the address of their block.
  alignas(double) std::byte room_[kRoom];
  Counts counts_;
};

}  // namespace ov::geometry
