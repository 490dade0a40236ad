/*
 * Keeps an IStream's content in bytes_ with a cursor, position_, that may lie past the end after a
 * Seek or SetSize. Read and Write each pass their byte count through Admit, which counts the call
 * and applies the faults armed by FailAfterCalls and FailAfterBytes, so a test can make the stream
 * fail or fall short at a chosen point. ClearFaults disarms both budgets and lifts the read limit.
 * Methods a test stream has no use for answer E_NOTIMPL.
 */
#include "testing/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace ov::testing {

namespace {

// Structured storage's own codes, which Windows streams answer.
constexpr HRESULT kInvalidFunction = MakeHResult(0x80030001);  // STG_E_INVALIDFUNCTION
constexpr HRESULT kInvalidPointer = MakeHResult(0x80030009);   // STG_E_INVALIDPOINTER
constexpr HRESULT kMediumFull = MakeHResult(0x80030070);       // STG_E_MEDIUMFULL

// A test stream this large is a runaway, not a test.
constexpr std::uint64_t kMaxSize = std::uint64_t{1} << 30;

}  // namespace

void MemoryStream::FailAfterBytes(std::uint64_t bytes, HRESULT hr) {
  byteBudget_ = bytes;
  byteFault_ = hr;
}

void MemoryStream::FailAfterCalls(std::uint64_t calls, HRESULT hr) {
  callBudget_ = calls;
  callFault_ = hr;
}

void MemoryStream::ClearFaults() {
  byteBudget_ = kNoLimit;
  callBudget_ = kNoLimit;
  readLimit_ = std::numeric_limits<ULONG>::max();
}

// Each call spends one unit of the call budget; at zero the call moves nothing and fails, and the
// budget stays at zero. The byte budget trims the count: with 10 left, a 16-byte call moves 10 and
// answers byteFault_, while a 10-byte call moves 10 and succeeds, after which every nonempty call
// fails.
HRESULT MemoryStream::Admit(std::uint64_t& n) {
  ++calls_;
  if (callBudget_ != kNoLimit) {
    if (callBudget_ == 0) {
      n = 0;
      return callFault_;
    }
    --callBudget_;
  }
  if (byteBudget_ != kNoLimit) {
    const bool cut = n > byteBudget_;
    n = std::min(n, byteBudget_);
    byteBudget_ -= n;
    if (cut) return byteFault_;
  }
  return S_OK;
}

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead) *pcbRead = 0;
  if (!pv) return kInvalidPointer;
  const std::uint64_t available = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
  // A cursor at or past the end leaves nothing to read, so the call moves zero bytes; the answer
  // still comes from Admit.
  std::uint64_t n = std::min<std::uint64_t>({cb, available, readLimit_});
  const HRESULT hr = Admit(n);
  if (n > 0) std::memcpy(pv, bytes_.data() + position_, n);
  position_ += n;
  if (pcbRead) *pcbRead = static_cast<ULONG>(n);
  return hr;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten) *pcbWritten = 0;
  if (!pv && cb > 0) return kInvalidPointer;
  // Checked before Admit, so a refused oversize write spends no budget.
  if (position_ + cb > kMaxSize) return kMediumFull;
  std::uint64_t n = cb;
  const HRESULT hr = Admit(n);
  if (n > 0) {
    const auto* data = static_cast<const BYTE*>(pv);
    if (position_ == bytes_.size()) {
      bytes_.insert(bytes_.end(), data, data + n);  // appending: no zero-fill before the copy
    } else {
      // After a Seek past the end, resize zero-fills the gap before the copy.
      if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
      std::memcpy(bytes_.data() + position_, data, n);
    }
    position_ += n;
  }
  if (pcbWritten) *pcbWritten = static_cast<ULONG>(n);
  return hr;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  std::int64_t base = 0;
  switch (dwOrigin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case STREAM_SEEK_END: base = static_cast<std::int64_t>(bytes_.size()); break;
    default: return kInvalidFunction;
  }
  const std::int64_t move = dlibMove.QuadPart;
  // base lies in [0, kMaxSize], so both bounds are computed without overflow.
  // Before the start is refused as Windows streams refuse it, without moving.
  if (move < -base || move > static_cast<std::int64_t>(kMaxSize) - base) return kInvalidFunction;
  // The new position may lie past the end; reads there find nothing, and writes fill the gap.
  position_ = static_cast<std::uint64_t>(base + move);
  if (plibNewPosition) plibNewPosition->QuadPart = position_;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER libNewSize) {
  if (libNewSize.QuadPart > kMaxSize) return kMediumFull;
  // The cursor stays where it is, even past a shrunk end.
  bytes_.resize(static_cast<std::size_t>(libNewSize.QuadPart));
  return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return kInvalidPointer;
  *pstatstg = STATSTG{};
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = bytes_.size();
  return S_OK;
}

HRESULT MemoryStream::CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) { return E_NOTIMPL; }
HRESULT MemoryStream::Commit(DWORD) { return E_NOTIMPL; }
HRESULT MemoryStream::Revert() { return E_NOTIMPL; }
HRESULT MemoryStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT MemoryStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return E_NOTIMPL; }
HRESULT MemoryStream::Clone(IStream**) { return E_NOTIMPL; }

}  // namespace ov::testing
