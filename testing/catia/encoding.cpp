/*
 * Encodes test content as a big-endian byte stream. Text can be mapped to EBCDIC, and reals can be
 * written either as IBM hexadecimal floating point or as big-endian IEEE values. Content appends
 * fields one after another. Real and RealSingle pick the float encoding from the object's format_.
 * PadToWord aligns the stream to 8 bytes.
 */
#include "catia_testing/encoding.h"

#include <cmath>
#include <cstring>

#include "platform/byte_order.h"

namespace ov::catia_testing {
namespace {

// Letters and digits map by range arithmetic. Listed punctuation maps by its position in
// kPunctuation to the same position in kCodes. Any other character passes through unchanged.
std::uint8_t EbcdicOf(char c) {
  if (c >= 'A' && c <= 'I') return static_cast<std::uint8_t>(0xC1 + (c - 'A'));
  if (c >= 'J' && c <= 'R') return static_cast<std::uint8_t>(0xD1 + (c - 'J'));
  if (c >= 'S' && c <= 'Z') return static_cast<std::uint8_t>(0xE2 + (c - 'S'));
  if (c >= 'a' && c <= 'i') return static_cast<std::uint8_t>(0x81 + (c - 'a'));
  if (c >= 'j' && c <= 'r') return static_cast<std::uint8_t>(0x91 + (c - 'j'));
  if (c >= 's' && c <= 'z') return static_cast<std::uint8_t>(0xA2 + (c - 's'));
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(0xF0 + (c - '0'));
  static constexpr std::string_view kPunctuation = " .<(+&!$*);-/,%>?:'=\"";
  static constexpr std::uint8_t kCodes[] = {0x40, 0x4B, 0x4C, 0x4D, 0x4E, 0x50, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E,
                                            0x60, 0x61, 0x6B, 0x6C, 0x6E, 0x6F, 0x7A, 0x7D, 0x7E, 0x7F};
  const auto at = kPunctuation.find(c);
  return at == std::string_view::npos ? static_cast<std::uint8_t>(c) : kCodes[at];
}

// Sign, excess-64 power of 16 and a fraction of `digits` hex digits.
Bytes IbmOf(double value, int fraction_bytes) {
  // The result is always one exponent byte plus fraction_bytes bytes. Zero gives all zero bytes.
  Bytes bytes(static_cast<std::size_t>(1 + fraction_bytes), 0);
  if (value == 0.0) return bytes;
  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  int exponent = 0;
  while (magnitude >= 1.0) magnitude /= 16, ++exponent;
  while (magnitude < 1.0 / 16) magnitude *= 16, --exponent;
  const int bits = 8 * fraction_bytes;
  // The magnitude is normalised into [1/16, 1) as a power of 16. For 1.0 with 7 fraction bytes
  // this gives 0.0625 with exponent 1. Scaled by 2^56 it rounds to 2^52, so the output is 0x41,
  // then 0x10, then six zero bytes.
  auto fraction = static_cast<std::uint64_t>(std::llround(std::ldexp(magnitude, bits)));
  // Rounding can carry the fraction up to 2^bits. Shifting by one hex digit and raising the
  // exponent keeps it within the fraction bytes.
  if (fraction >> bits) fraction >>= 4, ++exponent;
  bytes[0] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | ((exponent + 64) & 0x7F));
  for (int i = 0; i < fraction_bytes; ++i)
    bytes[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(fraction >> (8 * (fraction_bytes - 1 - i)));
  return bytes;
}

}  // namespace

Bytes ToEbcdic(std::string_view text) {
  Bytes bytes;
  for (char c : text) bytes.push_back(EbcdicOf(c));
  return bytes;
}

// A 7-byte fraction makes the double form 8 bytes long, and a 3-byte fraction makes the single
// form 4 bytes.
Bytes IbmDouble(double value) { return IbmOf(value, 7); }
Bytes IbmSingle(float value) { return IbmOf(value, 3); }

Content& Content::Byte(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

// Each fixed-width writer grows the buffer first, then stores big-endian into the bytes just
// added.
Content& Content::Short(std::int16_t value) {
  bytes_.resize(bytes_.size() + 2);
  StoreBE<std::int16_t>(bytes_, bytes_.size() - 2, value);
  return *this;
}

Content& Content::Int(std::int32_t value) {
  bytes_.resize(bytes_.size() + 4);
  StoreBE<std::int32_t>(bytes_, bytes_.size() - 4, value);
  return *this;
}

Content& Content::Double(double value) {
  bytes_.resize(bytes_.size() + 8);
  StoreBE<double>(bytes_, bytes_.size() - 8, value);
  return *this;
}

Content& Content::Single(float value) {
  bytes_.resize(bytes_.size() + 4);
  StoreBE<float>(bytes_, bytes_.size() - 4, value);
  return *this;
}

// Only Real and RealSingle honour format_. Double and Single always write IEEE bits.
Content& Content::Real(double value) {
  return format_ == FloatFormat::kIbm ? Raw(IbmDouble(value)) : Double(value);
}

Content& Content::RealSingle(float value) {
  return format_ == FloatFormat::kIbm ? Raw(IbmSingle(value)) : Single(value);
}

Content& Content::Text(std::string_view text, std::size_t width) {
  // Text is written as raw chars, not EBCDIC. It is cut at `width` or padded with spaces to it.
  for (std::size_t i = 0; i < width; ++i) bytes_.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '));
  return *this;
}

Content& Content::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Pads with zeros to a multiple of 8 bytes. An empty buffer stays empty.
Content& Content::PadToWord() {
  while (bytes_.size() % 8) bytes_.push_back(0);
  return *this;
}

}  // namespace ov::catia_testing
