#pragma once
// An IStream over a byte vector for persistence tests, which can be told to
// misbehave the way real streams do: fail after so many bytes or calls, or
// hand back fewer bytes than asked.
//
//   auto stream = ov::ComObject<ov::testing::MemoryStream>::Create();
//   stream->FailAfterCalls(2, E_FAIL);        // the third Read or Write fails
//   EXPECT_EQ(object->Save(stream.get(), FALSE), E_FAIL);
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/com_object.h"
#include "platform/stream.h"

namespace ov::testing {

class MemoryStream : public IStream {
 public:
  OV_INTERFACE_TABLE(MemoryStream, OV_INTERFACE(IStream), OV_INTERFACE(ISequentialStream))

  MemoryStream() = default;
  // A stream holding bytes, positioned at its start.
  explicit MemoryStream(std::vector<BYTE> bytes) : bytes_(std::move(bytes)) {}

  // ---- Contents ----
  const std::vector<BYTE>& bytes() const { return bytes_; }
  // Room for size bytes, so that writing them does not grow the buffer.
  void Reserve(std::size_t size) { bytes_.reserve(size); }
  std::uint64_t position() const { return position_; }
  void Rewind() { position_ = 0; }
  // Read and Write calls made so far (failed ones included).
  std::uint64_t transferCalls() const { return calls_; }

  // ---- Faults (Read and Write only) ----
  // From now on Read and Write together move at most `bytes` bytes: the call
  // that reaches past the budget moves what is left of it and answers hr, and
  // so does every later call that asks for more than nothing.
  void FailAfterBytes(std::uint64_t bytes, HRESULT hr);
  // The Read and Write calls after the next `calls` ones answer hr and move nothing.
  void FailAfterCalls(std::uint64_t calls, HRESULT hr);
  // Every Read moves at most maxBytes and still answers S_OK.
  void LimitReads(ULONG maxBytes) { readLimit_ = maxBytes; }
  void ClearFaults();

  // ---- ISequentialStream ----
  // Reading at the end moves fewer bytes (possibly none) and answers S_OK.
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  // Writing past the end grows the stream; a gap left by Seek is zero-filled.
  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;

  // ---- IStream ----
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override;
  // Size and type; a memory stream has no name.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  // The rest answer E_NOTIMPL.
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override;
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override;
  HRESULT STDMETHODCALLTYPE Revert() override;
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override;

 private:
  static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

  // Counts a transfer of n bytes and cuts n to what the faults let through;
  // answers the fault's HRESULT when one cut it, else S_OK.
  HRESULT Admit(std::uint64_t& n);

  std::vector<BYTE> bytes_;
  std::uint64_t position_ = 0;
  std::uint64_t calls_ = 0;
  std::uint64_t byteBudget_ = kNoLimit;
  HRESULT byteFault_ = S_OK;
  std::uint64_t callBudget_ = kNoLimit;
  HRESULT callFault_ = S_OK;
  ULONG readLimit_ = std::numeric_limits<ULONG>::max();
};

}  // namespace ov::testing
