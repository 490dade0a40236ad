#pragma once
// The reader's two cursors over bytes in memory.
//
// The directory cursor reads inline words, section heads, model-level values
// and geometry definitions; its singles and doubles are big-endian IEEE
// whatever the model's float format.
//
// The section cursor reads the concatenated section contents of an entity for
// the conversion: raw values and lengths in the loaded model's float format,
// lengths divided by the length scale (1.0 unless the inventory sets it).
// Reads past the end answer zero and leave the cursor failed (ByteCursor).
#include <cstdint>
#include <span>

#include "catia/byte_cursor.h"

namespace ov::catia {

// The directory cursor, set over bytes that must outlive its use.
ByteCursor& set_directory_cursor(std::span<const std::uint8_t> bytes);
ByteCursor& directory_cursor();

class SectionCursor {
 public:
  void Set(std::span<const std::uint8_t> bytes, int float_format);
  bool ok() const { return cursor_.ok(); }
  std::size_t Position() const { return cursor_.position(); }

  std::int16_t Short() { return cursor_.Int16(); }
  std::int32_t Int() { return cursor_.Int32(); }
  std::uint8_t Byte() { return cursor_.Byte(); }
  double RawDouble();
  float RawSingle();
  double LengthDouble() { return RawDouble() / length_scale_; }
  double LengthSingle() { return RawSingle() / length_scale_; }

  void Skip8() { cursor_.Skip(8); }
  void SkipWords(std::size_t n) { cursor_.Skip(8 * n); }
  void SkipBytes(std::size_t n) { cursor_.Skip(n); }
  void SkipShorts(std::size_t n) { cursor_.Skip(2 * n); }
  void SkipInts(std::size_t n) { cursor_.Skip(4 * n); }
  // Of an area of `words` words of which `consumed` bytes were read: false
  // when more was read than the area holds, else skips the rest.
  bool Align(std::size_t consumed, std::size_t words);

  void set_length_scale(double scale) { length_scale_ = scale; }

 private:
  ByteCursor cursor_;
  int float_format_ = 1;
  double length_scale_ = 1.0;
};

SectionCursor& section_cursor();

}  // namespace ov::catia
