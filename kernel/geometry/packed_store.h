#pragma once
// Where a packed curve or surface (packed_curve.h, packed_surface.h) keeps
// its values: the poles, then the knots, then the weights unless they are all
// 1. Values of up to kRoom bytes lie in the store itself, so in the block of
// the object that holds it; larger values take one block of their own, whose
// address the room then holds.
//
// The store is the room and nothing else: how many values it holds is told by
// its owner's counts, handed in as a PackedShape at every call. So each owner
// keeps its own counts and flags beside each other, packed as tightly as they
// can be (a model holds hundreds of thousands of these objects), and the
// store's copy and move are the owner's, who knows the shape. The owner frees
// the store with the shape it holds before it forgets that shape.
//
// Weights that are all 1 are not stored for up to kSharedOnes poles:
// Weights() answers one row of ones that every packed object shares, the same
// values to the bit.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>

namespace ov::geometry {

inline constexpr std::size_t kPackedSharedOnes = 64;
inline constexpr std::array<double, kPackedSharedOnes> kPackedOnes = [] {
  std::array<double, kPackedSharedOnes> ones{};
  ones.fill(1.0);
  return ones;
}();

// The values a packed object holds, from its counts.
struct PackedShape {
  std::size_t poles = 0;
  std::size_t knots = 0;     // every knot vector's, one after another
  bool sharedOnes = false;  // the weights are kPackedOnes, not stored

  std::size_t Doubles() const { return knots + (sharedOnes ? 0 : poles); }
};

template <class Point, std::size_t kRoom>
class PackedStore {
  static_assert(kRoom >= sizeof(std::byte*) && kRoom % alignof(double) == 0);

 public:
  // The poles and every knot in the store, ready to be filled (values unset).
  struct Arrays {
    std::span<Point> poles;
    std::span<double> knots;
  };

  PackedStore() = default;  // holds nothing until Make
  // Copies are the owner's to make: only it knows the shape held.
  PackedStore(const PackedStore&) = delete;
  PackedStore& operator=(const PackedStore&) = delete;

  // The shape of these poles and knots with these weights (none: all 1).
  static PackedShape ShapeOf(std::size_t poles, std::size_t knots, std::span<const double> weights) {
    const bool shared = poles <= kPackedSharedOnes && std::ranges::all_of(weights, [](double w) { return w == 1.0; });
    return {poles, knots, shared};
  }

  // Takes the storage for the shape's values in a store that holds none, and
  // sets the weights unless shared: those given, or 1 where none are.
  Arrays Make(const PackedShape& shape, std::span<const double> weights) {
    static_assert(sizeof(PackedStore) == kRoom, "the room alone: the owner's fields pack beside it");
    const std::size_t bytes = BytesOf(shape);
    // The block first: a failed allocation leaves the store holding nothing.
    if (bytes > kRoom) StoreBlock(new std::byte[bytes]);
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

  // Lets go of the values of the shape held: the store then holds none.
  void Free(const PackedShape& shape) {
    if (InBlock(shape)) delete[] BlockAddress();
  }

  // Takes over the values of other's shape, or the address of their block,
  // into a store that holds none: other's owner then forgets its shape.
  void TakeFrom(const PackedStore& other) { std::memcpy(room_, other.room_, kRoom); }

  std::span<const Point> Poles(const PackedShape& shape) const { return {PolesAt(shape), shape.poles}; }
  std::span<const double> Knots(const PackedShape& shape) const { return {DoublesAt(shape), shape.knots}; }
  std::span<const double> Weights(const PackedShape& shape) const {
    return {shape.sharedOnes ? kPackedOnes.data() : DoublesAt(shape) + shape.knots, shape.poles};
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
  const Point* PolesAt(const PackedShape& shape) const {
    return shape.poles ? std::launder(reinterpret_cast<const Point*>(Storage(shape))) : nullptr;
  }
  const double* DoublesAt(const PackedShape& shape) const {
    return shape.poles ? std::launder(reinterpret_cast<const double*>(Storage(shape) + shape.poles * sizeof(Point)))
                       : nullptr;
  }

  // The values when they fit, else the address of their block.
  alignas(double) std::byte room_[kRoom];
};

}  // namespace ov::geometry
