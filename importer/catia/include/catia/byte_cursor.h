#pragma once
// The one reader of CATIA bytes held in memory: every directory record, data
// block, section head and inline word is read through it.
//
// A read that would pass the end of the bytes reads nothing, answers zero and
// leaves the cursor failed; later reads keep failing, so a caller may read a
// whole record and test ok() once. Numbers are big-endian as the file stores
// them; 24-bit numbers sit in the low three bytes of a 4-byte field.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/byte_order.h"

namespace ov::catia {

class ByteCursor {
 public:
  ByteCursor() = default;
  explicit ByteCursor(std::span<const std::uint8_t> bytes, std::size_t at = 0);

  bool ok() const { return ok_; }
  std::size_t position() const { return at_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t remaining() const { return bytes_.size() - at_; }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

  // The reads of whole records, here to be inlined: a large model's load
  // reads a few million of them.
  bool Seek(std::size_t at) {
    if (!ok_ || at > bytes_.size()) return ok_ = false;
    at_ = at;
    return true;
  }
  bool Skip(std::size_t n) {
    if (!Take(n)) return false;
    at_ += n;
    return true;
  }

  std::uint8_t Byte() {
    if (!Take(1)) return 0;
    return bytes_[at_++];
  }
  std::int16_t Int16() {
    if (!Take(2)) return 0;
    const auto value = LoadBE<std::int16_t>(bytes_, at_);
    at_ += 2;
    return value;
  }
  std::int32_t Int32() {
    if (!Take(4)) return 0;
    const auto value = LoadBE<std::int32_t>(bytes_, at_);
    at_ += 4;
    return value;
  }
  std::int32_t Number24() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Int32()) & 0xFFFFFFu); }
  float Single();   // big-endian IEEE
  double Double();  // big-endian IEEE
  // The next n bytes; empty (and failed) when fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t n);
  // The next n bytes as a text, cut at its first zero byte.
  std::string Text(std::size_t n);

 private:
  bool Take(std::size_t n) {
    if (!ok_ || n > remaining()) {
      ok_ = false;
      return false;
    }
    return true;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace ov::catia
