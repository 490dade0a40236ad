#include "catia/byte_cursor.h"

#include "platform/byte_order.h"

namespace ov::catia {

ByteCursor::ByteCursor(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes) {
  ok_ = at <= bytes_.size();
  at_ = ok_ ? at : bytes_.size();
}

bool ByteCursor::Take(std::size_t n) {
  if (!ok_ || n > remaining()) {
    ok_ = false;
    return false;
  }
  return true;
}

bool ByteCursor::Seek(std::size_t at) {
  if (!ok_ || at > bytes_.size()) return ok_ = false;
  at_ = at;
  return true;
}

bool ByteCursor::Skip(std::size_t n) {
  if (!Take(n)) return false;
  at_ += n;
  return true;
}

std::uint8_t ByteCursor::Byte() {
  if (!Take(1)) return 0;
  return bytes_[at_++];
}

std::int16_t ByteCursor::Int16() {
  if (!Take(2)) return 0;
  const auto value = LoadBE<std::int16_t>(bytes_, at_);
  at_ += 2;
  return value;
}

std::int32_t ByteCursor::Int32() {
  if (!Take(4)) return 0;
  const auto value = LoadBE<std::int32_t>(bytes_, at_);
  at_ += 4;
  return value;
}

std::int32_t ByteCursor::Number24() {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Int32()) & 0xFFFFFFu);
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
