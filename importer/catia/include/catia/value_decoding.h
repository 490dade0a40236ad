#pragma once
// The numbers of a CATIA model: big-endian integers, and floats either as
// big-endian IEEE 754 ("ASCI" models) or as IBM System/360 hexadecimal
// floating point ("DATA" models).
//
// IBM hexadecimal: byte 0 holds the sign (bit 7) and a power of 16 biased by
// 64 (bits 6-0); the following bytes (7 for a double, 3 for a single) are a
// fraction read from its most significant bit, bit k adding 2^-k. The value is
// sign x fraction x 16^(exponent - 64). The decoders only read their input.
#include <cstdint>
#include <span>

namespace ov::catia {

// The model float formats: the header word "ASCI" and "DATA"; 0 for any other.
inline constexpr int kFloatIeee = 1;
inline constexpr int kFloatIbm = 2;

std::int16_t be_int16(std::span<const std::uint8_t, 2> bytes);
std::int32_t be_int32(std::span<const std::uint8_t, 4> bytes);
// The low three bytes of a 4-byte field.
std::int32_t be_number24(std::span<const std::uint8_t, 4> bytes);

double ibm_double(std::span<const std::uint8_t, 8> bytes);
float ibm_single(std::span<const std::uint8_t, 4> bytes);

// In the given float format: IBM for kFloatIbm, IEEE otherwise.
double catia_double(std::span<const std::uint8_t, 8> bytes, int float_format);
float catia_single(std::span<const std::uint8_t, 4> bytes, int float_format);

}  // namespace ov::catia
