#pragma once
// Which buckets of a grid hold points: one bit a bucket, each row in whole
// words, so that a search along a row passes over empty buckets a word at a
// time.
#include <bit>
#include <cstddef>
#include <cstdint>

#include "scratch_vector.h"

namespace ov::faceter {

class OccupiedBuckets {
 public:
  // A grid of columns x rows buckets (bucket k in column k % columns, row
  // k / columns), all empty.
  void Reset(std::size_t columns, std::size_t rows) {
    columns_ = columns;
    rowWords_ = (columns + 63) / 64;
    words_.assign(rows * rowWords_, 0);
  }
  void Set(std::size_t k) { Word(k) |= Bit(k); }
  void Clear(std::size_t k) { Word(k) &= ~Bit(k); }

  // Calls visit(k) for the occupied buckets k of columns [c0, c1] and rows
  // [r0, r1], row by row, until it answers true; answers whether one did.
  template <class Visit>
  bool Each(std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1, Visit&& visit) const {
    for (std::size_t r = r0; r <= r1; ++r) {
      const std::uint64_t* row = &words_[r * rowWords_];
      for (std::size_t w = c0 / 64; w <= c1 / 64; ++w)
        for (std::uint64_t bits = row[w] & ColumnMask(w, c0, c1); bits; bits &= bits - 1)
          if (visit(r * columns_ + w * 64 + static_cast<std::size_t>(std::countr_zero(bits)))) return true;
    }
    return false;
  }
  // More than limit of those buckets are occupied.
  bool MoreThan(std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1, std::size_t limit) const {
    std::size_t count = 0;
    return Each(c0, c1, r0, r1, [&](std::size_t) { return ++count > limit; });
  }

 private:
  std::uint64_t& Word(std::size_t k) { return words_[k / columns_ * rowWords_ + k % columns_ / 64]; }
  std::uint64_t Bit(std::size_t k) const { return std::uint64_t{1} << (k % columns_ % 64); }
  // Of the bits of word w of a row, those of columns [c0, c1].
  static std::uint64_t ColumnMask(std::size_t w, std::size_t c0, std::size_t c1) {
    const std::uint64_t from = w == c0 / 64 ? ~std::uint64_t{0} << (c0 % 64) : ~std::uint64_t{0};
    return w == c1 / 64 ? from & (~std::uint64_t{0} >> (63 - c1 % 64)) : from;
  }

  std::size_t columns_ = 1, rowWords_ = 1;
  ScratchVector<std::uint64_t> words_;
};

}  // namespace ov::faceter
