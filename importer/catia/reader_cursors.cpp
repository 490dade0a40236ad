/*
 * Shares one directory cursor and one section cursor across the reader, each a function-local
 * static reached through its accessor. SectionCursor decodes doubles and singles in the float
 * format given to Set, answering zero when too few bytes remain.
 */
#include "catia/reader_cursors.h"

#include "catia/value_decoding.h"

namespace ov::catia {

ByteCursor& directory_cursor() {
  static ByteCursor cursor;
  return cursor;
}

ByteCursor& set_directory_cursor(std::span<const std::uint8_t> bytes) { return directory_cursor() = ByteCursor(bytes); }

void SectionCursor::Set(std::span<const std::uint8_t> bytes, int float_format) {
  cursor_ = ByteCursor(bytes);
  float_format_ = float_format;
}

double SectionCursor::RawDouble() {
  const auto bytes = cursor_.Bytes(8);
  return bytes.size() == 8 ? catia_double(bytes.first<8>(), float_format_) : 0.0;
}

float SectionCursor::RawSingle() {
  const auto bytes = cursor_.Bytes(4);
  return bytes.size() == 4 ? catia_single(bytes.first<4>(), float_format_) : 0.0f;
}

// Skips to the end of `words` 8-byte words, e.g. 12 bytes consumed over 2 words skips 4; more
// consumed than the words hold fails.
bool SectionCursor::Align(std::size_t consumed, std::size_t words) {
  if (consumed > words * 8) return false;
  return cursor_.Skip(words * 8 - consumed);
}

SectionCursor& section_cursor() {
  static SectionCursor cursor;
  return cursor;
}

}  // namespace ov::catia
