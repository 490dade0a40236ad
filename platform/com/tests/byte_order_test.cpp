// Stored numbers in both byte orders: exact bytes for every width and type,
// offsets, sign and IEEE bit patterns, and the stored form of a GUID.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/byte_order.h"
#include "platform/com.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The little-endian bytes of a value, and the same reversed for big-endian.
template <class T>
struct Case {
  // The value under test.
  T value;
  // Its little-endian bytes. The big-endian form is these bytes reversed.
  Bytes little;
};

template <class T>
void CheckBothOrders(const std::vector<Case<T>>& cases) {
  for (const Case<T>& c : cases) {
    const Bytes big(c.little.rbegin(), c.little.rend());
    // Unary + prints 8-bit values as numbers, not characters.
    SCOPED_TRACE(::testing::Message() << "value " << +c.value);
    ASSERT_EQ(c.little.size(), sizeof(T));

    // Two bytes sit before offset 2 and one guard byte after. For uint32 that makes 7 bytes, with
    // the value at 2 to 5 and the guard at 6.
    Bytes stored(sizeof(T) + 3, 0xAA);  // at offset 2, with a guard byte each side
    ov::StoreLE<T>(stored, 2, c.value);
    EXPECT_EQ(Bytes(stored.begin() + 2, stored.end() - 1), c.little);
    EXPECT_EQ(stored.front(), 0xAA);
    EXPECT_EQ(stored[1], 0xAA);
    EXPECT_EQ(stored.back(), 0xAA);
    // Overwrites the same range. The trailing guard shows the big-endian store stays in bounds.
    ov::StoreBE<T>(stored, 2, c.value);
    EXPECT_EQ(Bytes(stored.begin() + 2, stored.end() - 1), big);
    EXPECT_EQ(stored.back(), 0xAA);

    Bytes padded(2, 0x55);
    padded.insert(padded.end(), c.little.begin(), c.little.end());
    const T fromLittle = ov::LoadLE<T>(padded, 2);
    // LoadLE reads past two filler bytes, while LoadBE reads the bare reversed bytes with no
    // offset.
    const T fromBig = ov::LoadBE<T>(big);
    if constexpr (std::is_floating_point_v<T>) {
      // NaN never compares equal, so NaN cases check only that both loads are NaN.
      if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(fromLittle) && std::isnan(fromBig));
        continue;
      }
    }
    EXPECT_EQ(fromLittle, c.value);
    EXPECT_EQ(fromBig, c.value);
  }
}

TEST(ByteOrder, UnsignedIntegersOfEveryWidth) {
  CheckBothOrders<std::uint8_t>({{0x00, {0x00}}, {0xFE, {0xFE}}});
  CheckBothOrders<std::uint16_t>({{0x0000, {0x00, 0x00}}, {0x1234, {0x34, 0x12}}, {0xFFFE, {0xFE, 0xFF}}});
  CheckBothOrders<std::uint32_t>({{0x12345678, {0x78, 0x56, 0x34, 0x12}}, {0xFFFFFFFE, {0xFE, 0xFF, 0xFF, 0xFF}}});
  // The top bit must land in the last little-endian byte.
  CheckBothOrders<std::uint64_t>({{0x0102030405060708, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
                                  {0x8000000000000001, {0x01, 0, 0, 0, 0, 0, 0, 0x80}}});
}

TEST(ByteOrder, SignedIntegersAreTwosComplement) {
  CheckBothOrders<std::int8_t>({{-1, {0xFF}}, {-128, {0x80}}});
  CheckBothOrders<std::int16_t>({{-2, {0xFE, 0xFF}}, {-32768, {0x00, 0x80}}, {0x7FFF, {0xFF, 0x7F}}});
  CheckBothOrders<std::int32_t>({{-5, {0xFB, 0xFF, 0xFF, 0xFF}},
                                 {std::numeric_limits<std::int32_t>::min(), {0x00, 0x00, 0x00, 0x80}}});
  CheckBothOrders<std::int64_t>({{-1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
                                 {std::numeric_limits<std::int64_t>::min(), {0, 0, 0, 0, 0, 0, 0, 0x80}}});
}

TEST(ByteOrder, FloatsAndDoublesKeepTheirIeeeBits) {
  // 1.0f is 0x3F800000, stored as 00 00 80 3F. Negative zero sets only the sign bit.
  CheckBothOrders<float>({{1.0f, {0x00, 0x00, 0x80, 0x3F}},
                          {-2.5f, {0x00, 0x00, 0x20, 0xC0}},
                          {-0.0f, {0x00, 0x00, 0x00, 0x80}},
                          {std::numeric_limits<float>::infinity(), {0x00, 0x00, 0x80, 0x7F}},
                          {std::numeric_limits<float>::denorm_min(), {0x01, 0x00, 0x00, 0x00}},
                          {std::numeric_limits<float>::quiet_NaN(), {0x00, 0x00, 0xC0, 0x7F}}});
  CheckBothOrders<double>({{1.0, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
                           {-2.5, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
                           {0.1, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
                           {-std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}},
                           {std::numeric_limits<double>::max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0x7F}},
                           {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0, 0, 0, 0xF8, 0x7F}}});
}

TEST(ByteOrder, NegativeZeroKeepsItsSign) {
  std::array<std::uint8_t, 8> bytes{};
  // -0.0 == 0.0, so the sign is checked through the top byte and signbit.
  ov::StoreBE<double>(bytes, 0, -0.0);
  EXPECT_EQ(bytes[0], 0x80);
  EXPECT_TRUE(std::signbit(ov::LoadBE<double>(bytes)));
}

TEST(ByteOrder, LoadsAndStoresWorkAtCompileTime) {
  constexpr std::array<std::uint8_t, 4> bytes{0x12, 0x34, 0x56, 0x78};
  // static_assert proves constexpr. Big-endian 12 34 56 78 gives 0x12345678, little-endian from
  // offset 2 reads 56 78 as 0x7856, and big-endian from offset 1 reads 34 56.
  static_assert(ov::LoadBE<std::uint32_t>(bytes) == 0x12345678);
  static_assert(ov::LoadLE<std::uint16_t>(bytes, 2) == 0x7856);
  static_assert(ov::LoadBE<std::int16_t>(bytes, 1) == 0x3456);
}

TEST(ByteOrder, GuidIsThreeLittleEndianFieldsThenEightBytes) {
  // Data1, Data2 and Data3 are stored little-endian, so 00112233 becomes 33 22 11 00. Data4's
  // eight bytes are kept in order.
  constexpr GUID id = ov::MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
  const Bytes expected{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                       0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
  // Storing at offset 1 leaves byte 0 as a guard that must stay zero.
  Bytes stored(ov::kStoredGuidSize + 1, 0);
  ov::StoreGuid(stored, 1, id);
  EXPECT_EQ(Bytes(stored.begin() + 1, stored.end()), expected);
  EXPECT_EQ(stored[0], 0);
  EXPECT_EQ(ov::LoadGuid(stored, 1), id);
  // Also loads with no offset, straight from the expected bytes.
  EXPECT_EQ(ov::LoadGuid(expected), id);
}

}  // namespace
