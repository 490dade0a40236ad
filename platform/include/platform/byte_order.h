#pragma once
// Numbers in stored byte layouts: loads from and stores into byte spans at an
// offset, little- or big-endian as the layout says, whatever the host order.
// Integers of 8 to 64 bits and IEEE float and double; a GUID in the layout
// files and streams give it. Callers check the bounds: the span must hold
// sizeof(T) bytes from the offset on.
//
//   const auto count = ov::LoadLE<std::uint32_t>(header, 0x2C);
//   ov::StoreBE<double>(record, 8, radius);
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/guid.h"

namespace ov {

enum class ByteOrder { kLittle, kBig };

// What a layout stores: integers (bool aside) and the two IEEE types.
template <class T>
concept StoredNumber =
    (std::integral<T> && !std::same_as<T, bool> && sizeof(T) <= 8) || std::same_as<T, float> ||
    std::same_as<T, double>;

namespace byte_order_detail {

template <std::size_t Size>
struct BitsOfSize;
template <>
struct BitsOfSize<1> { using Type = std::uint8_t; };
template <>
struct BitsOfSize<2> { using Type = std::uint16_t; };
template <>
struct BitsOfSize<4> { using Type = std::uint32_t; };
template <>
struct BitsOfSize<8> { using Type = std::uint64_t; };

template <class T>
using Bits = typename BitsOfSize<sizeof(T)>::Type;

// The power of 256 that the i-th stored byte carries.
template <ByteOrder Order, std::size_t Size>
constexpr unsigned ShiftOf(std::size_t i) {
  return static_cast<unsigned>(8 * (Order == ByteOrder::kLittle ? i : Size - 1 - i));
}

}  // namespace byte_order_detail

template <ByteOrder Order, StoredNumber T>
constexpr T Load(std::span<const std::uint8_t> bytes, std::size_t at) {
  using Bits = byte_order_detail::Bits<T>;
  Bits bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    const auto byte = static_cast<Bits>(Bits{bytes[at + i]} << byte_order_detail::ShiftOf<Order, sizeof(T)>(i));
    bits = static_cast<Bits>(bits | byte);
  }
  return std::bit_cast<T>(bits);
}

template <ByteOrder Order, StoredNumber T>
constexpr void Store(std::span<std::uint8_t> bytes, std::size_t at, T value) {
  const auto bits = std::bit_cast<byte_order_detail::Bits<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i)
    bytes[at + i] = static_cast<std::uint8_t>(bits >> byte_order_detail::ShiftOf<Order, sizeof(T)>(i));
}

template <StoredNumber T>
constexpr T LoadLE(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
  return Load<ByteOrder::kLittle, T>(bytes, at);
}
template <StoredNumber T>
constexpr T LoadBE(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
  return Load<ByteOrder::kBig, T>(bytes, at);
}
template <StoredNumber T>
constexpr void StoreLE(std::span<std::uint8_t> bytes, std::size_t at, T value) {
  Store<ByteOrder::kLittle, T>(bytes, at, value);
}
template <StoredNumber T>
constexpr void StoreBE(std::span<std::uint8_t> bytes, std::size_t at, T value) {
  Store<ByteOrder::kBig, T>(bytes, at, value);
}

// A GUID as files and streams store it: Data1, Data2 and Data3 little-endian,
// then the eight bytes of Data4 as they are (16 bytes).
inline constexpr std::size_t kStoredGuidSize = 16;

inline GUID LoadGuid(std::span<const std::uint8_t> bytes, std::size_t at = 0) {
  GUID g{};
  g.Data1 = LoadLE<std::uint32_t>(bytes, at);
  g.Data2 = LoadLE<std::uint16_t>(bytes, at + 4);
  g.Data3 = LoadLE<std::uint16_t>(bytes, at + 6);
  std::memcpy(g.Data4, bytes.data() + at + 8, 8);
  return g;
}

inline void StoreGuid(std::span<std::uint8_t> bytes, std::size_t at, const GUID& g) {
  StoreLE<std::uint32_t>(bytes, at, g.Data1);
  StoreLE<std::uint16_t>(bytes, at + 4, g.Data2);
  StoreLE<std::uint16_t>(bytes, at + 6, g.Data3);
  std::memcpy(bytes.data() + at + 8, g.Data4, 8);
}

}  // namespace ov
