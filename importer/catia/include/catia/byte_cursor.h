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

  bool Seek(std::size_t at);
  bool Skip(std::size_t n);

  std::uint8_t Byte();
  std::int16_t Int16();
  std::int32_t Int32();
  std::int32_t Number24();
  float Single();   // big-endian IEEE
  double Double();  // big-endian IEEE
  // The next n bytes; empty (and failed) when fewer remain.
  std::span<const std::uint8_t> Bytes(std::size_t n);
  // The next n bytes as a text, cut at its first zero byte.
  std::string Text(std::size_t n);

 private:
  bool Take(std::size_t n);

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace ov::catia
