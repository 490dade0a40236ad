/*
 * Checks the decoders of raw record bytes: IBM doubles and singles against a fixed table and
 * against the test encoder, big-endian integers and IEEE reals, and ByteCursor when a read runs
 * past its buffer. Each decoder takes a fixed-size span, so every case passes exactly the bytes
 * one value needs.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "catia/byte_cursor.h"
#include "catia/value_decoding.h"
#include "catia_testing/encoding.h"

namespace ov::catia {
namespace {

TEST(IbmDecode, DoublesOfTheTable) {
  struct {
    std::array<std::uint8_t, 8> bytes;
    double value;
  } const cases[] = {
      {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0},
      {{0xC1, 0x10, 0, 0, 0, 0, 0, 0}, -1.0},
      {{0x42, 0x64, 0, 0, 0, 0, 0, 0}, 100.0},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
      {{0x40, 0x80, 0, 0, 0, 0, 0, 0}, 0.5},
      {{0x3F, 0x10, 0, 0, 0, 0, 0, 0}, 1.0 / 256},
      {{0x41, 0x1F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 2.0 - 0x1p-52},
  };
  for (const auto& c : cases) {
    // The copy confirms the decoder only reads its input, and catia_double with kFloatIbm must
    // agree with ibm_double on every row.
    const auto copy = c.bytes;
    EXPECT_EQ(ibm_double(c.bytes), c.value) << c.value;
    EXPECT_EQ(copy, c.bytes) << "the decoder changed its input";
    EXPECT_EQ(catia_double(c.bytes, kFloatIbm), c.value);
  }
}

TEST(IbmDecode, SinglesInSinglePrecision) {
  struct {
    std::array<std::uint8_t, 4> bytes;
    float value;
  } const cases[] = {
      {{0x41, 0x10, 0, 0}, 1.0f},
      {{0xC1, 0x10, 0, 0}, -1.0f},
      {{0x42, 0x64, 0, 0}, 100.0f},
      {{0, 0, 0, 0}, 0.0f},
      {{0x41, 0x1F, 0xFF, 0xFF}, 2.0f - 0x1p-20f},
  };
  for (const auto& c : cases) {
    const auto copy = c.bytes;
    EXPECT_EQ(ibm_single(c.bytes), c.value) << c.value;
    EXPECT_EQ(copy, c.bytes);
  }
}

TEST(IbmDecode, WriterEncodingRoundTrips) {
  // Values are encoded by the test encoder and decoded back; the relative tolerances, 1e-15 for
  // doubles and 1e-6 for singles, allow for values such as 0.1 that the format cannot hold
  // exactly.
  for (double value : {1.0, -2.5, 1234.5678, 1e-20, -3e30, 0.1}) {
    const auto bytes = catia_testing::IbmDouble(value);
    EXPECT_NEAR(ibm_double(std::span<const std::uint8_t, 8>(bytes.data(), 8)), value, std::abs(value) * 1e-15);
    const auto single = catia_testing::IbmSingle(static_cast<float>(value));
    EXPECT_NEAR(ibm_single(std::span<const std::uint8_t, 4>(single.data(), 4)), value, std::abs(value) * 1e-6);
  }
}

TEST(BigEndian, IntegersAndIeee) {
  // The same bytes feed each reader: two for be_int16 give -2, four for be_int32, and be_number24
  // keeps only the last three of its four, 0xFE1234.
  const std::array<std::uint8_t, 8> bytes{0xFF, 0xFE, 0x12, 0x34, 0x56, 0x78, 0, 0};
  EXPECT_EQ(be_int16(std::span<const std::uint8_t, 2>(bytes.data(), 2)), -2);
  EXPECT_EQ(be_int32(std::span<const std::uint8_t, 4>(bytes.data(), 4)), static_cast<std::int32_t>(0xFFFE1234));
  EXPECT_EQ(be_number24(std::span<const std::uint8_t, 4>(bytes.data(), 4)), 0xFE1234);
  // Content writes the double and then the single, so the single starts at byte 8.
  const auto one = catia_testing::Content().Double(1.0).Single(-2.0f).bytes();
  EXPECT_EQ(catia_double(std::span<const std::uint8_t, 8>(one.data(), 8), kFloatIeee), 1.0);
  EXPECT_EQ(catia_single(std::span<const std::uint8_t, 4>(one.data() + 8, 4), 0), -2.0f);
}

TEST(ByteCursor, ShortReadFailsAndReadsZero) {
  const std::array<std::uint8_t, 6> bytes{0, 1, 0, 0, 0, 2};
  ByteCursor cursor(bytes);
  // Number24 consumes four bytes, so afterwards the cursor sits at the end and the next Int16 is
  // short: it reads 0, clears ok and leaves the position at 6.
  EXPECT_EQ(cursor.Int16(), 1);
  EXPECT_EQ(cursor.Number24(), 2);
  EXPECT_TRUE(cursor.ok());
  EXPECT_EQ(cursor.Int16(), 0);
  EXPECT_FALSE(cursor.ok());
  EXPECT_EQ(cursor.position(), 6u);
  // A start past the end is not ok from the outset, and a Bytes request longer than the buffer
  // returns empty and clears ok.
  ByteCursor past(bytes, 7);
  EXPECT_FALSE(past.ok());
  ByteCursor text(bytes);
  EXPECT_TRUE(text.Bytes(7).empty());
  EXPECT_FALSE(text.ok());
}

}  // namespace
}  // namespace ov::catia
