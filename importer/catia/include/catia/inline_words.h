#pragma once
// An entry's inline words (24-bit numbers in the low three bytes of 4-byte
// big-endian fields), read where the loaded model holds them: a list of them
// made for each question asked of an entry was some 75 allocations a box
// through an import. Valid while the model stays loaded.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "catia/byte_cursor.h"

namespace ov::catia {

class InlineWords {
 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int;

    Iterator() = default;
    Iterator(const InlineWords* words, std::size_t at) : words_(words), at_(at) {}
    int operator*() const { return (*words_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }

   private:
    const InlineWords* words_ = nullptr;
    std::size_t at_ = 0;
  };

  InlineWords() = default;
  // The whole words of bytes (a partial last word is none).
  explicit InlineWords(std::span<const std::uint8_t> bytes) : bytes_(bytes.first(bytes.size() / 4 * 4)) {}

  std::size_t size() const { return bytes_.size() / 4; }
  bool empty() const { return bytes_.empty(); }
  // Word i; 0 past the last (read through the checked cursor).
  int operator[](std::size_t i) const {
    if (i >= size()) return 0;
    return ByteCursor(bytes_, i * 4).Number24();
  }
  int front() const { return (*this)[0]; }
  int back() const { return empty() ? 0 : (*this)[size() - 1]; }
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size()}; }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace ov::catia
