/*
 * Reads big-endian integers and floating values from raw record bytes. Floating values are read
 * either as standard big-endian floats or, when float_format is kFloatIbm, as IBM hexadecimal
 * floats whose exponent counts powers of 16.
 */
#include "catia/value_decoding.h"

#include <cmath>

#include "platform/byte_order.h"

namespace ov::catia {
namespace {

// Sums the fraction bit by bit from its most significant bit, in Real.
template <class Real>
Real IbmValue(std::span<const std::uint8_t> bytes) {
  // The exponent is excess-64 in base 16, so ldexp scales by 2^(4*exponent). For example, a first
  // byte of 0x41 with fraction 0.5 gives 0.5 * 16 = 8.
  const int exponent = (bytes[0] & 0x7F) - 64;
  Real fraction = 0;
  Real weight = 1;
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      weight /= 2;
      if ((bytes[i] >> bit) & 1) fraction += weight;
    }
  }
  const Real magnitude = std::ldexp(fraction, 4 * exponent);
  return (bytes[0] & 0x80) ? -magnitude : magnitude;
}

}  // namespace

std::int16_t be_int16(std::span<const std::uint8_t, 2> bytes) { return LoadBE<std::int16_t>(bytes); }

std::int32_t be_int32(std::span<const std::uint8_t, 4> bytes) { return LoadBE<std::int32_t>(bytes); }

std::int32_t be_number24(std::span<const std::uint8_t, 4> bytes) {
  // Only the low three bytes are kept, so the result is always in the range 0 to 16777215.
  return static_cast<std::int32_t>(LoadBE<std::uint32_t>(bytes) & 0xFFFFFFu);
}

double ibm_double(std::span<const std::uint8_t, 8> bytes) { return IbmValue<double>(bytes); }

float ibm_single(std::span<const std::uint8_t, 4> bytes) { return IbmValue<float>(bytes); }

double catia_double(std::span<const std::uint8_t, 8> bytes, int float_format) {
  return float_format == kFloatIbm ? ibm_double(bytes) : LoadBE<double>(bytes);
}

float catia_single(std::span<const std::uint8_t, 4> bytes, int float_format) {
  return float_format == kFloatIbm ? ibm_single(bytes) : LoadBE<float>(bytes);
}

}  // namespace ov::catia
