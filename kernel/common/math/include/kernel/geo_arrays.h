#pragma once
// Growable scratch arrays of the evaluators and the faceter: DoubleArray and
// Point2Array. Their growth rule is part of their contract: Reserve multiplies
// the capacity by 8 until the index fits, so repeated Reserve calls cost
// amortised constant time.
#include <cstdint>
#include <limits>
#include <vector>

#include "kernel/geo_vector.h"

namespace ov {

template <class T>
class GrowableArray {
 public:
  // Drops any buffer and allocates room for n elements, each value-initialised
  // (0.0, or (0, 0) for points). Allocate(0) leaves no buffer: a buffer of
  // capacity 0 could never grow by multiplication.
  void Allocate(std::uint32_t n) { std::vector<T>(n).swap(buffer_); }

  // Makes index a valid position. Nothing happens when it already is, or when
  // there is no buffer; otherwise the capacity is multiplied by 8 until index
  // fits (saturating at the largest 32-bit count), keeping the contents and
  // value-initialising the added elements.
  void Reserve(std::uint32_t index) {
    if (index < Capacity() || buffer_.empty()) return;
    std::uint64_t capacity = Capacity();
    while (index >= capacity) capacity *= 8;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    buffer_.resize(static_cast<std::size_t>(capacity < kMax ? capacity : kMax));
  }

  // Releases the buffer; the array is empty as after construction.
  void Free() { std::vector<T>().swap(buffer_); }

  std::uint32_t Capacity() const { return static_cast<std::uint32_t>(buffer_.size()); }
  bool HasBuffer() const { return !buffer_.empty(); }

  T* data() { return buffer_.data(); }
  const T* data() const { return buffer_.data(); }
  T& operator[](std::uint32_t i) { return buffer_[i]; }
  const T& operator[](std::uint32_t i) const { return buffer_[i]; }

 private:
  std::vector<T> buffer_;  // its size is the capacity
};

using DoubleArray = GrowableArray<double>;
using Point2Array = GrowableArray<GeoVector2>;

}  // namespace ov
