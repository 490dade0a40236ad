/*
 * Writes and reads records as little-endian bytes on a COM IStream. The writer counts each byte in
 * written_ before writing it. In gathering mode it collects small pieces in run_ and passes them
 * on through Flush; ClassId calls Flush before its own direct write, so the bytes keep their
 * order. The reader takes each field straight from the stream and treats a short read as failure.
 * Runs of up to nine doubles, one frame, are encoded on the stack; longer runs go through the
 * heap, or in pieces of 32 when gathering.
 */
#include "kernel/stream_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/byte_order.h"
#include "platform/com_error.h"

namespace ov {

namespace {

// Fields up to a frame go through the stack; longer runs of doubles through the heap.
constexpr std::size_t kFieldDoubles = 9;
// A gathering writer's piece of a long run.
constexpr std::size_t kGatheredDoubles = 32;

template <class T>
T FromLittleEndian(const std::array<BYTE, sizeof(T)>& bytes) {
  return LoadLE<T>(bytes);
}

}  // namespace

// ---- Writer ------------------------------------------------------------------------

StreamRecordWriter::StreamRecordWriter(IStream* stream, Gathered gathered)
    : stream_(&Deref(stream)), gathered_(gathered == Gathered::kYes) {}

// A partial write counts as failure, the same as a failed HRESULT.
void StreamRecordWriter::Move(const void* data, ULONG size) {
  ULONG moved = 0;
  if (FAILED(stream_->Write(data, size, &moved)) || moved != size) throw ComError(E_FAIL);
}

// written_ grows before any check, so the count includes bytes that never reach a stream.
void StreamRecordWriter::MoveOrGather(const void* data, ULONG size) {
  written_ += size;
  if (!stream_ || size == 0) return;
  if (!gathered_) return Move(data, size);
  // A piece that would overflow run_ flushes the held bytes first, so the output keeps the order
  // of the calls.
  if (held_ + size > run_.size()) Flush();
  // A piece at least as large as run_ can never be held, so it goes straight out, still after the
  // bytes just flushed.
  if (size >= run_.size()) return Move(data, size);
  std::memcpy(run_.data() + held_, data, size);
  held_ += size;
}

void StreamRecordWriter::Flush() {
  if (held_ == 0) return;
  const ULONG size = held_;
  // Cleared before Move, so if Move throws, the same bytes are not written again by a later Flush.
  held_ = 0;  // a failed run is not tried again
  Move(run_.data(), size);
}

void StreamRecordWriter::F64s(std::span<const double> values) {
  // Only runs longer than a frame are cut into pieces; shorter ones reach Bytes as one piece,
  // which a gathering writer can still hold.
  if (gathered_ && values.size() > kFieldDoubles) return GatherDoubles(values);
  const auto write = [&](std::span<BYTE> bytes) {
    // Double i takes bytes 8i to 8i+7 of the buffer.
    for (std::size_t i = 0; i < values.size(); ++i) StoreLE<double>(bytes, 8 * i, values[i]);
    Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
  };
  if (values.size() <= kFieldDoubles) {
    std::array<BYTE, 8 * kFieldDoubles> bytes;
    write(std::span(bytes).first(8 * values.size()));
  } else {
    std::vector<BYTE> bytes(8 * values.size());
    write(bytes);
  }
}

// A gathering writer takes a long run of doubles piece by piece through the
// stack: the pieces meet again in its run, with no block of their own.
void StreamRecordWriter::GatherDoubles(std::span<const double> values) {
  std::array<BYTE, 8 * kGatheredDoubles> bytes;
  while (!values.empty()) {
    // A run of 70 doubles goes out as pieces of 32, 32 and 6 doubles; the stack buffer is reused
    // for each.
    const std::size_t count = std::min(values.size(), kGatheredDoubles);
    for (std::size_t i = 0; i < count; ++i) StoreLE<double>(bytes, 8 * i, values[i]);
    Bytes(bytes.data(), static_cast<ULONG>(8 * count));
    values = values.subspan(count);
  }
}

void StreamRecordWriter::Vector(const GeoVector2& v) { F64s(std::array{v.x, v.y}); }
void StreamRecordWriter::Vector(const GeoVector3& v) { F64s(std::array{v.x, v.y, v.z}); }

void StreamRecordWriter::Frame(const GeoFrame3& f) {
  // The order is axis, then xDirection, then yDirection, each as x, y, z; the reader's Frame
  // unpacks the same order.
  F64s(std::array{f.axis.x, f.axis.y, f.axis.z, f.xDirection.x, f.xDirection.y, f.xDirection.z, f.yDirection.x,
                  f.yDirection.y, f.yDirection.z});
}

void StreamRecordWriter::ClassId(const CLSID& clsid) {
  written_ += kStoredGuidSize;
  if (!stream_) return;
  // The GUID bypasses run_ and writes straight to the stream, so held bytes must go out first.
  Flush();
  std::array<BYTE, kStoredGuidSize> bytes;
  StoreGuid(bytes, 0, clsid);
  ULONG moved = 0;
  // A failed HRESULT raises with its own code; a short write raises E_FAIL.
  RaiseIfFailed(stream_->Write(bytes.data(), kStoredGuidSize, &moved));
  if (moved != kStoredGuidSize) throw ComError(E_FAIL);
}

// ---- Reader ------------------------------------------------------------------------

StreamRecordReader::StreamRecordReader(IStream* stream) : stream_(&Deref(stream)) {}

void StreamRecordReader::Bytes(void* data, ULONG size) {
  // Zero bytes skip the stream, so an empty span of doubles reads nothing.
  if (size == 0) return;
  ULONG moved = 0;
  if (FAILED(stream_->Read(data, size, &moved)) || moved != size) throw ComError(E_FAIL);
}

namespace {

template <class T>
T ReadField(StreamRecordReader& reader) {
  std::array<BYTE, sizeof(T)> bytes;
  reader.Bytes(bytes.data(), sizeof(T));
  return FromLittleEndian<T>(bytes);
}

}  // namespace

std::uint16_t StreamRecordReader::U16() { return ReadField<std::uint16_t>(*this); }
std::int32_t StreamRecordReader::I32() { return ReadField<std::int32_t>(*this); }
std::uint32_t StreamRecordReader::U32() { return ReadField<std::uint32_t>(*this); }
double StreamRecordReader::F64() { return ReadField<double>(*this); }

// Reads a whole run with one Bytes call. A gathered write in 32-double pieces still reads back
// this way, because the pieces lie contiguous on the stream.
void StreamRecordReader::F64s(std::span<double> values) {
  const auto read = [&](std::span<BYTE> bytes) {
    Bytes(bytes.data(), static_cast<ULONG>(bytes.size()));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = LoadLE<double>(bytes, 8 * i);
  };
  if (values.size() <= kFieldDoubles) {
    std::array<BYTE, 8 * kFieldDoubles> bytes;
    read(std::span(bytes).first(8 * values.size()));
  } else {
    std::vector<BYTE> bytes(8 * values.size());
    read(bytes);
  }
}

GeoVector2 StreamRecordReader::Vector2() {
  std::array<double, 2> v;
  F64s(v);
  return {v[0], v[1]};
}

GeoVector3 StreamRecordReader::Vector3() {
  std::array<double, 3> v;
  F64s(v);
  return {v[0], v[1], v[2]};
}

GeoFrame3 StreamRecordReader::Frame() {
  std::array<double, 9> v;
  F64s(v);
  // Unpacks the nine doubles in the order the writer's Frame stores them: axis, x direction, y
  // direction.
  return {{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}};
}

CLSID StreamRecordReader::ClassId() {
  std::array<BYTE, kStoredGuidSize> bytes;
  Bytes(bytes.data(), kStoredGuidSize);
  return LoadGuid(bytes);
}

}  // namespace ov
