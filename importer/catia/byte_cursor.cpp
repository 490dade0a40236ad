/*
 * A forward cursor over a borrowed byte span. It reads big-endian singles and doubles, raw byte
 * runs, and fixed-width text cut at the first NUL, and moves past each value it reads. When Take
 * refuses a width, the read gives zero, an empty span or an empty string.
 */
#include "catia/byte_cursor.h"

#include "platform/byte_order.h"

namespace ov::catia {

// A start past the end clears ok_ and leaves the cursor at the end.
ByteCursor::ByteCursor(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes) {
  ok_ = at <= bytes_.size();
  at_ = ok_ ? at : bytes_.size();
}

float ByteCursor::Single() {
  if (!Take(4)) return 0.0f;
  const auto value = LoadBE<float>(bytes_, at_);
  at_ += 4;
  return value;
}

double ByteCursor::Double() {
  if (!Take(8)) return 0.0;
  const auto value = LoadBE<double>(bytes_, at_);
  at_ += 8;
  return value;
}

std::span<const std::uint8_t> ByteCursor::Bytes(std::size_t n) {
  if (!Take(n)) return {};
  const auto part = bytes_.subspan(at_, n);
  at_ += n;
  return part;
}

std::string ByteCursor::Text(std::size_t n) {
  const auto part = Bytes(n);
  std::string text(part.begin(), part.end());
  if (const auto end = text.find('\0'); end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace ov::catia
