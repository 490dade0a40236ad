/*
 * Encodes and decodes the fields of a geometry record: each value becomes little-endian bytes, and
 * a composite value (2D or 3D vector, frame) is packed into one buffer that goes to the stream in
 * a single Bytes call. The writer adds each size to its count before looking at the stream, so a
 * writer built without a stream makes the same calls and yields the record's length. Both sides
 * use the same sizes: 4 for Int32, 8 per double, and 16, 24 and 72 for the packed values.
 */
#include "geometry_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/com_error.h"

namespace ov::geometry {

namespace {

// Little-endian bytes of a fixed-width value, whatever the host order.
template <class T>
std::array<unsigned char, sizeof(T)> ToLittleEndian(T value) {
  std::array<unsigned char, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(T));
  // Reversed only on a big-endian host, so Int32(1) becomes 01 00 00 00 on either kind of host.
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

template <class T>
T FromLittleEndian(std::array<unsigned char, sizeof(T)> bytes) {
  if constexpr (std::endian::native == std::endian::big) std::reverse(bytes.begin(), bytes.end());
  T value;
  std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

// Several doubles moved as one field.
template <std::size_t N>
std::array<unsigned char, 8 * N> PackDoubles(const std::array<double, N>& values) {
  std::array<unsigned char, 8 * N> bytes;
  for (std::size_t i = 0; i < N; ++i) {
    auto one = ToLittleEndian(values[i]);
    // Double i lands at offset 8*i; for a frame, the ninth ends at byte 72.
    std::copy(one.begin(), one.end(), bytes.begin() + 8 * i);
  }
  return bytes;
}

template <std::size_t N>
std::array<double, N> UnpackDoubles(const std::array<unsigned char, 8 * N>& bytes) {
  std::array<double, N> values;
  for (std::size_t i = 0; i < N; ++i) {
    std::array<unsigned char, 8> one;
    std::copy(bytes.begin() + 8 * i, bytes.begin() + 8 * i + 8, one.begin());
    values[i] = FromLittleEndian<double>(one);
  }
  return values;
}

}  // namespace

// Deref refuses a null stream, so a writer that only counts can come solely from the default
// constructor.
GeometryRecordWriter::GeometryRecordWriter(IStream* stream) : stream_(&Deref(stream)) {}

void GeometryRecordWriter::Bytes(const void* data, ULONG size) {
  // Counted before the stream check: on the counting writer, a Frame adds 72 and nothing else
  // happens.
  written_ += size;
  if (!stream_) return;
  ULONG moved = 0;
  if (FAILED(stream_->Write(data, size, &moved)) || moved != size) throw ComError(E_FAIL);
}

void GeometryRecordWriter::Int32(std::int32_t value) {
  auto bytes = ToLittleEndian(value);
  Bytes(bytes.data(), bytes.size());
}

void GeometryRecordWriter::Double(double value) {
  auto bytes = ToLittleEndian(value);
  Bytes(bytes.data(), bytes.size());
}

void GeometryRecordWriter::Vector(const GeoVector2& v) {
  auto bytes = PackDoubles<2>({v.x, v.y});
  Bytes(bytes.data(), bytes.size());
}

void GeometryRecordWriter::Vector(const GeoVector3& v) {
  auto bytes = PackDoubles<3>({v.x, v.y, v.z});
  Bytes(bytes.data(), bytes.size());
}

void GeometryRecordWriter::Frame(const GeoFrame3& f) {
  // Axis first, then xDirection, then yDirection; Frame() on the reader rebuilds the frame in that
  // order, so the two must change together or saved records read back with their directions
  // swapped.
  auto bytes = PackDoubles<9>({f.axis.x, f.axis.y, f.axis.z, f.xDirection.x, f.xDirection.y, f.xDirection.z,
                               f.yDirection.x, f.yDirection.y, f.yDirection.z});
  Bytes(bytes.data(), bytes.size());
}

GeometryRecordReader::GeometryRecordReader(IStream* stream) : stream_(&Deref(stream)) {}

void GeometryRecordReader::Bytes(void* data, ULONG size) {
  ULONG moved = 0;
  if (FAILED(stream_->Read(data, size, &moved)) || moved != size) throw ComError(E_FAIL);
}

std::int32_t GeometryRecordReader::Int32() {
  std::array<unsigned char, 4> bytes;
  Bytes(bytes.data(), bytes.size());
  return FromLittleEndian<std::int32_t>(bytes);
}

double GeometryRecordReader::Double() {
  std::array<unsigned char, 8> bytes;
  Bytes(bytes.data(), bytes.size());
  return FromLittleEndian<double>(bytes);
}

GeoVector2 GeometryRecordReader::Vector2() {
  std::array<unsigned char, 16> bytes;
  Bytes(bytes.data(), bytes.size());
  auto v = UnpackDoubles<2>(bytes);
  return {v[0], v[1]};
}

GeoVector3 GeometryRecordReader::Vector3() {
  std::array<unsigned char, 24> bytes;
  Bytes(bytes.data(), bytes.size());
  auto v = UnpackDoubles<3>(bytes);
  return {v[0], v[1], v[2]};
}

GeoFrame3 GeometryRecordReader::Frame() {
  std::array<unsigned char, 72> bytes;
  Bytes(bytes.data(), bytes.size());
  auto v = UnpackDoubles<9>(bytes);
  return {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}};
}

}  // namespace ov::geometry
