#pragma once
// Exact little-endian transfers over an IStream. Every field moves in one Read
// or Write call for exactly its size; a failing call or a short transfer raises
// ComError(E_FAIL), so callers never see a stream's own code and never go on
// from a half-moved field.
#include <cstdint>

#include "platform/stream.h"

namespace ov::persist {

class StreamWriter {
 public:
  explicit StreamWriter(IStream* stream) : stream_(stream) {}

  void Bytes(const void* data, ULONG size);
  void U16(std::uint16_t value);
  void I32(std::int32_t value);
  void U32(std::uint32_t value);
  void F64(double value);
  // The 16 bytes of a GUID (Data1, Data2, Data3 little-endian, then Data4), as
  // WriteClassStm writes them and with its result: a failing stream call raises
  // the stream's own HRESULT.
  void ClassId(const CLSID& clsid);

  IStream* stream() const { return stream_; }

 private:
  IStream* stream_;
};

class StreamReader {
 public:
  explicit StreamReader(IStream* stream) : stream_(stream) {}

  void Bytes(void* data, ULONG size);
  std::uint16_t U16();
  std::int32_t I32();
  std::uint32_t U32();
  double F64();
  CLSID ClassId();

  IStream* stream() const { return stream_; }

 private:
  IStream* stream_;
};

}  // namespace ov::persist
