/*
 * Moves fixed-size fields between an IStream and native values in little-endian order, whatever
 * the host's byte order. Writers turn each value into a byte array with LittleEndian and pass it
 * to Bytes. Readers fill an array through Bytes and rebuild the value with FromLittleEndian. Every
 * field except a written ClassId therefore shares one failure rule.
 */
#include "stream_io.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/com_error.h"

namespace ov::persist {

namespace {

template <class T>
std::array<BYTE, sizeof(T)> LittleEndian(T value) {
  std::array<BYTE, sizeof(T)> bytes{};
  // Byte i takes bits 8i to 8i+7, so 0x12345678 becomes 78 56 34 12.
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
  return bytes;
}

template <class T>
T FromLittleEndian(const std::array<BYTE, sizeof(T)>& bytes) {
  T value = 0;
  // The cast after the shift keeps each partial result in T. A 16-bit value, promoted to int for
  // the shift, comes back to 16 bits.
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
  return value;
}

std::array<BYTE, 16> GuidBytes(const CLSID& clsid) {
  std::array<BYTE, 16> bytes{};
  auto data1 = LittleEndian(clsid.Data1);
  auto data2 = LittleEndian(clsid.Data2);
  auto data3 = LittleEndian(clsid.Data3);
  std::memcpy(bytes.data(), data1.data(), 4);
  std::memcpy(bytes.data() + 4, data2.data(), 2);
  std::memcpy(bytes.data() + 6, data3.data(), 2);
  // Data4 is already a byte array, so it is copied as it lies.
  std::memcpy(bytes.data() + 8, clsid.Data4, 8);
  return bytes;
}

}  // namespace

void StreamWriter::Bytes(const void* data, ULONG size) {
  // An empty field makes no Write call at all.
  if (size == 0) return;
  ULONG written = 0;
  HRESULT hr = stream_->Write(data, size, &written);
  // Any failing code is replaced by E_FAIL, and so is a short write.
  if (FAILED(hr) || written != size) throw ComError(E_FAIL);
}

void StreamWriter::U16(std::uint16_t value) { Bytes(LittleEndian(value).data(), 2); }
// A signed value goes out as its two's-complement bits, so -1 becomes FF FF FF FF.
void StreamWriter::I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
void StreamWriter::U32(std::uint32_t value) { Bytes(LittleEndian(value).data(), 4); }
// bit_cast keeps the IEEE bits of the double, so the eight bytes are the same on any host.
void StreamWriter::F64(double value) { Bytes(LittleEndian(std::bit_cast<std::uint64_t>(value)).data(), 8); }

void StreamWriter::ClassId(const CLSID& clsid) {
  const auto bytes = GuidBytes(clsid);
  ULONG written = 0;
  // Unlike Bytes, a failing Write keeps the stream's own HRESULT here. Only a short write becomes
  // E_FAIL.
  RaiseIfFailed(stream_->Write(bytes.data(), 16, &written));
  if (written != 16) throw ComError(E_FAIL);
}

void StreamReader::Bytes(void* data, ULONG size) {
  if (size == 0) return;
  ULONG read = 0;
  HRESULT hr = stream_->Read(data, size, &read);
  // A short read becomes E_FAIL, and data may be left partly filled.
  if (FAILED(hr) || read != size) throw ComError(E_FAIL);
}

std::uint16_t StreamReader::U16() {
  std::array<BYTE, 2> bytes;
  Bytes(bytes.data(), 2);
  return FromLittleEndian<std::uint16_t>(bytes);
}

std::int32_t StreamReader::I32() { return static_cast<std::int32_t>(U32()); }

std::uint32_t StreamReader::U32() {
  std::array<BYTE, 4> bytes;
  Bytes(bytes.data(), 4);
  return FromLittleEndian<std::uint32_t>(bytes);
}

double StreamReader::F64() {
  std::array<BYTE, 8> bytes;
  Bytes(bytes.data(), 8);
  return std::bit_cast<double>(FromLittleEndian<std::uint64_t>(bytes));
}

CLSID StreamReader::ClassId() {
  std::array<BYTE, 16> bytes;
  Bytes(bytes.data(), 16);
  CLSID clsid{};
  // Each part is rebuilt from its own bytes, in the order GuidBytes writes them.
  clsid.Data1 = FromLittleEndian<std::uint32_t>({bytes[0], bytes[1], bytes[2], bytes[3]});
  clsid.Data2 = FromLittleEndian<std::uint16_t>({bytes[4], bytes[5]});
  clsid.Data3 = FromLittleEndian<std::uint16_t>({bytes[6], bytes[7]});
  std::memcpy(clsid.Data4, bytes.data() + 8, 8);
  return clsid;
}

}  // namespace ov::persist
