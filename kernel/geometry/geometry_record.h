#pragma once
// The stream record of a geometry object: little-endian fields, each moved by
// one Read or Write call of exactly its size. A failed or short transfer raises
// E_FAIL (the stream's own code is not passed on); a null stream E_POINTER.
#include <cstdint>

#include "kernel/geo_frame.h"
#include "kernel/geo_vector.h"
#include "platform/stream.h"

namespace ov::geometry {

class GeometryRecordWriter {
 public:
  explicit GeometryRecordWriter(IStream* stream);
  // A writer that only counts bytes (for GetSizeMax).
  GeometryRecordWriter() = default;

  void Int32(std::int32_t value);
  void Double(double value);
  void Vector(const GeoVector2& v);
  void Vector(const GeoVector3& v);
  void Frame(const GeoFrame3& frame);
  void Bytes(const void* data, ULONG size);

  std::uint64_t written() const { return written_; }

 private:
  IStream* stream_ = nullptr;
  std::uint64_t written_ = 0;
};

class GeometryRecordReader {
 public:
  explicit GeometryRecordReader(IStream* stream);

  std::int32_t Int32();
  double Double();
  GeoVector2 Vector2();
  GeoVector3 Vector3();
  GeoFrame3 Frame();
  void Bytes(void* data, ULONG size);

 private:
  IStream* stream_;
};

}  // namespace ov::geometry
