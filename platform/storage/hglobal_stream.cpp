// Streams over a global memory block. The block's size is the stream's size;
// a stream and its clones share the block (and its handle, which changes when
// a fixed block has to move to grow) and each keep their own seek pointer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/com_object.h"
#include "platform/storage.h"
#include "storage_error.h"
#include "stream_support.h"

namespace ov::stg {
namespace {

// Memory streams are 32-bit on Windows: sizes and positions stay below 4 GB.
constexpr std::uint64_t kLimit = 0xFFFFFFFF;

// The state a stream shares with its clones. The handle can be replaced by Resize when a fixed
// block moves to grow, so it is read and changed only under mutex.
struct SharedBlock {
  SharedBlock(HGLOBAL h, bool deleteWhenReleased) : handle(h), deleteOnRelease(deleteWhenReleased) {}
  ~SharedBlock() {
    // Frees the handle current at the last release, which may not be the one the stream was
    // created over.
    if (deleteOnRelease) GlobalFree(handle);
  }
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  std::mutex mutex;
  HGLOBAL handle;
  bool deleteOnRelease;
};

// The block's bytes, locked for the life of the view.
class LockedBytes {
 public:
  // GlobalLock answers null for an unknown handle or a discarded moveable block, and that becomes
  // E_OUTOFMEMORY.
  explicit LockedBytes(HGLOBAL handle) : handle_(handle), bytes_(static_cast<BYTE*>(GlobalLock(handle))) {
    if (!bytes_) throw ComError(E_OUTOFMEMORY);
  }
  ~LockedBytes() { GlobalUnlock(handle_); }
  LockedBytes(const LockedBytes&) = delete;
  LockedBytes& operator=(const LockedBytes&) = delete;
  BYTE* get() const { return bytes_; }

 private:
  HGLOBAL handle_;
  BYTE* bytes_;
};

class HGlobalStream : public IStream {
 public:
  OV_INTERFACE_TABLE(HGlobalStream, OV_INTERFACE(IStream), OV_INTERFACE(ISequentialStream))

  HGlobalStream(std::shared_ptr<SharedBlock> block, std::uint64_t position)
      : block_(std::move(block)), position_(position) {}

  // Taken under the block mutex, since a Write through a clone may replace the handle at the same
  // time.
  HGLOBAL Handle() {
    std::lock_guard lock(block_->mutex);
    return block_->handle;
  }

  // ---- ISequentialStream ----
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // Zeroed first, so every failure leaves the count at zero.
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Guarded([&] {
      std::uint64_t size = GlobalSize(block_->handle);
      // Example: size 10, position 8, cb 5 gives n = 2. A position at or past the size reads
      // nothing and still succeeds.
      std::uint64_t n = position_ < size ? std::min<std::uint64_t>(cb, size - position_) : 0;
      // The temporary LockedBytes lives to the end of the full expression, so the block stays
      // locked during the copy.
      if (n) std::memcpy(pv, LockedBytes(block_->handle).get() + position_, n);
      position_ += n;
      if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    });
  }

  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Guarded([&] {
      if (cb == 0) return;
      std::uint64_t end = position_ + cb;
      // Example: position 0xFFFFFFF0 with cb 0x20 passes kLimit, so the call fails with
      // STG_E_MEDIUMFULL and nothing is written.
      if (end > kLimit) throw ComError(STG_E_MEDIUMFULL);
      // Growing goes through GlobalReAlloc, which zero-fills new bytes, so a write after a seek
      // past the end leaves the gap zero.
      if (end > GlobalSize(block_->handle)) Resize(end);
      std::memcpy(LockedBytes(block_->handle).get() + position_, pv, cb);
      position_ = end;
      if (pcbWritten) *pcbWritten = cb;
    });
  }

  // ---- IStream ----
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    return Guarded([&] {
      // A seek only moves the pointer; the size changes when a later Write reaches past it.
      position_ = SeekTarget(position_, GlobalSize(block_->handle), dlibMove, dwOrigin, kLimit);
      if (plibNewPosition) plibNewPosition->QuadPart = position_;
    });
  }

  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override {
    return Guarded([&] {
      if (libNewSize.QuadPart > kLimit) throw ComError(STG_E_MEDIUMFULL);
      // The position is kept even when it ends up past the new size; a Read there then answers
      // zero bytes.
      if (libNewSize.QuadPart != GlobalSize(block_->handle)) Resize(libNewSize.QuadPart);
    });
  }

  HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override {
    if (!pstm) return STG_E_INVALIDPOINTER;
    // Runs under StorageBoundary alone, so the block mutex is not held while CopyStreamRange
    // works.
    return StorageBoundary([&] { return CopyStreamRange(*this, *pstm, cb, pcbRead, pcbWritten); });
  }

  // Memory has nothing to commit to and nothing to go back to.
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  // A memory stream has no name.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    // Only these two flags are accepted; the name stays empty either way.
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    return Guarded([&] {
      *pstatstg = STATSTG{};
      pstatstg->type = STGTY_STREAM;
      pstatstg->cbSize.QuadPart = GlobalSize(block_->handle);
    });
  }

  HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    // The clone shares block_ and starts at this stream's position; after that each moves its own
    // pointer.
    return Guarded([&] { *ppstm = ComObject<HGlobalStream>::Create(block_, position_).Detach(); });
  }

 private:
  template <class F>
  HRESULT Guarded(F&& body) {
    // Serialises every stream that shares the block; a ComError thrown in body becomes the
    // returned HRESULT.
    return StorageBoundary([&] {
      std::lock_guard lock(block_->mutex);
      body();
    });
  }

  void Resize(std::uint64_t size) {
    // GMEM_MOVEABLE lets a fixed block move to a new address, and so a new handle, to grow. On
    // failure the block and its handle are left as they were.
    HGLOBAL handle = GlobalReAlloc(block_->handle, static_cast<SIZE_T>(size), GMEM_MOVEABLE);
    if (!handle) throw ComError(STG_E_MEDIUMFULL);
    block_->handle = handle;
  }

  std::shared_ptr<SharedBlock> block_;
  std::uint64_t position_;
};

}  // namespace
}  // namespace ov::stg

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  return ov::stg::StorageBoundary([&] {
    // With no block given, an empty moveable block is made; it has a handle even though it holds
    // no bytes yet.
    HGLOBAL handle = hGlobal ? hGlobal : GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD | GMEM_SHARE, 0);
    if (!handle) throw ov::ComError(E_OUTOFMEMORY);
    auto block = std::make_shared<ov::stg::SharedBlock>(handle, fDeleteOnRelease != FALSE);
    *ppstm = ov::ComObject<ov::stg::HGlobalStream>::Create(std::move(block), 0).Detach();
  });
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
  if (!pstm || !phglobal) return E_INVALIDARG;
  // Only streams made here are accepted. The handle returned is the current one, which can differ
  // from the one given if a fixed block moved.
  auto* stream = dynamic_cast<ov::stg::HGlobalStream*>(pstm);
  if (!stream) return E_INVALIDARG;
  *phglobal = stream->Handle();
  return S_OK;
}
