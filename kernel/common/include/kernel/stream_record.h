#pragma once
// Records over an IStream: little-endian fields, each moved by one Read or
// Write call of exactly its size (a vector or a frame is one field). A failing
// call or a short transfer raises ComError(E_FAIL), so callers never see a
// stream's own code and never go on from a half-moved field; a null stream
// raises E_POINTER. A writer made without a stream moves nothing and only
// counts the bytes it would write, which is what GetSizeMax answers.
//
// A writer made with Gathered::kYes gathers its fields and moves them in runs
// of up to kGatheredBytes by one Write each: when the run is full, before a
// class identifier (whose own Write keeps answering the stream's code) and at
// Flush, which its owner calls when the record is complete and before it hands
// the stream to anyone else. A failed run raises E_FAIL where it is moved; a
// gathering writer dropped without Flush moves nothing more. Each Write call
// of a stream costs far more than copying a field, and a saved graph is
// some fifteen fields an object.
//
//   StreamRecordWriter out(stream);
//   out.I32(1);
//   out.Vector(centre);
//
//   StreamRecordWriter counter;   // GetSizeMax
//   Write(counter);
//   size.QuadPart = counter.written();
#include <array>
#include <cstdint>
#include <cstring>
#include <span>

#include "kernel/geo_frame.h"
#include "kernel/geo_vector.h"
#include "platform/byte_order.h"
#include "platform/stream.h"

namespace ov {

enum class Gathered : bool { kNo, kYes };

class StreamRecordWriter {
 public:
  static constexpr std::size_t kGatheredBytes = 1024;

  explicit StreamRecordWriter(IStream* stream, Gathered gathered = Gathered::kNo);
  // A writer that only counts bytes.
  StreamRecordWriter() = default;
  StreamRecordWriter(const StreamRecordWriter&) = delete;
  StreamRecordWriter& operator=(const StreamRecordWriter&) = delete;

  // A field that fits what is left of a gathering writer's run is copied
  // there in line (an empty one, whose bytes may be null, goes the long way):
  // a save writes some fifteen fields an object, and the calls cost more than
  // the copies.
  void Bytes(const void* data, ULONG size) {
    if (gathered_ && size - 1 < kGatheredBytes - 1 && held_ + size <= kGatheredBytes) return Gather(data, size);
    MoveOrGather(data, size);
  }
  void U16(std::uint16_t value) { Field(value); }
  void I32(std::int32_t value) { Field(value); }
  void U32(std::uint32_t value) { Field(value); }
  void F64(double value) { Field(value); }
  // Several doubles as one field.
  void F64s(std::span<const double> values);
  void Vector(const GeoVector2& v);
  void Vector(const GeoVector3& v);
  // axis, xDirection, yDirection.
  void Frame(const GeoFrame3& frame);
  // The 16 bytes of a GUID (Data1, Data2, Data3 little-endian, then Data4), as
  // WriteClassStm writes them and with its result: a failing stream call raises
  // the stream's own HRESULT, a short one E_FAIL.
  void ClassId(const CLSID& clsid);
  // Moves the gathered run, if any.
  void Flush();

  // Null for a counting writer.
  IStream* stream() const { return stream_; }
  // Every byte given, moved or still gathered.
  std::uint64_t written() const { return written_; }

 private:
  template <class T>
  void Field(T value) {
    std::array<BYTE, sizeof(T)> bytes;
    StoreLE<T>(bytes, 0, value);
    Bytes(bytes.data(), sizeof(T));
  }
  void Gather(const void* data, ULONG size) {
    written_ += size;
    std::memcpy(run_.data() + held_, data, size);
    held_ += size;
  }
  void MoveOrGather(const void* data, ULONG size);
  void Move(const void* data, ULONG size);
  void GatherDoubles(std::span<const double> values);

  IStream* stream_ = nullptr;
  std::uint64_t written_ = 0;
  bool gathered_ = false;
  std::uint32_t held_ = 0;
  std::array<BYTE, kGatheredBytes> run_;
};

class StreamRecordReader {
 public:
  explicit StreamRecordReader(IStream* stream);

  void Bytes(void* data, ULONG size);
  std::uint16_t U16();
  std::int32_t I32();
  std::uint32_t U32();
  double F64();
  // Several doubles read as one field.
  void F64s(std::span<double> values);
  GeoVector2 Vector2();
  GeoVector3 Vector3();
  GeoFrame3 Frame();
  CLSID ClassId();

  IStream* stream() const { return stream_; }

 private:
  IStream* stream_;
};

}  // namespace ov
