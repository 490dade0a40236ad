// Streams of a compound file. The bytes live in the stream's element; every
// object (a clone too) has its own seek pointer over them.
#include "stream_object.h"

#include <algorithm>
#include <cstring>

#include "access_mode.h"
#include "cfb_format.h"
#include "element_stat.h"
#include "guarded_call.h"
#include "platform/com_object.h"
#include "platform/storage.h"
#include "stream_support.h"

namespace ov::stg {
namespace {

// Seeks may go past the end, up to what a version 3 size field can name.
constexpr std::uint64_t kSeekLimit = 0xFFFFFFFF;

// Serves the stream interface for one opening of an element. Each method body runs as a lambda
// handed to Guarded (StorageBoundary for CopyTo), whose result is what the method returns, and
// failures inside are thrown as ComError. Bytes are reached through Data(), so all objects over
// the same Opened see one another's writes at once.
class StreamObject : public IStream {
 public:
  OV_INTERFACE_TABLE(StreamObject, OV_INTERFACE(IStream), OV_INTERFACE(ISequentialStream))

  StreamObject(std::shared_ptr<Opened> opened, std::uint64_t position)
      : opened_(std::move(opened)), position_(position) {}

  // ---- ISequentialStream ----
  HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // The out count is cleared before any check, so it reads 0 on every failure, the pointer check
    // included.
    if (pcbRead) *pcbRead = 0;
    // A null buffer is accepted only together with a zero count.
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Guarded(*opened_, [&] {
      if (!CanRead(opened_->mode)) throw ComError(STG_E_ACCESSDENIED);
      const StreamBytes& data = Data();
      // A position at or past the end reads nothing and is not an error; otherwise the count stops
      // at the end: size 100, position 90 and cb 20 give n = 10, which always fits the ULONG out
      // count.
      std::uint64_t n = position_ < data.size() ? std::min<std::uint64_t>(cb, data.size() - position_) : 0;
      if (n) data.CopyOut(position_, n, static_cast<BYTE*>(pv));
      position_ += n;
      if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    });
  }

  HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Guarded(*opened_, [&] {
      // This check comes before the zero-count return, so even an empty write fails on a stream
      // that cannot be written.
      opened_->CheckWritable();
      if (cb == 0) return;
      std::uint64_t end = position_ + cb;
      // Tested before any byte moves, so an overlong write leaves the bytes and the position as
      // they were.
      if (end > cfb::kMaxStreamSize) throw ComError(STG_E_MEDIUMFULL);
      // The document's path goes along as beside, the file next to which a large stream's bytes
      // may be placed.
      Data().Write(position_, static_cast<const BYTE*>(pv), cb, &opened_->file->path);
      // Set only after the write has returned, so a write that throws leaves the seek pointer
      // where it was.
      position_ = end;
      opened_->MarkChanged();
      if (pcbWritten) *pcbWritten = cb;
    });
  }

  // ---- IStream ----
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    return Guarded(*opened_, [&] {
      // END counts from the current size, and a seek may land past it, up to kSeekLimit; on a
      // throw position_ keeps its value, since it is assigned only the returned target.
      position_ = SeekTarget(position_, Data().size(), dlibMove, dwOrigin, kSeekLimit);
      if (plibNewPosition) plibNewPosition->QuadPart = position_;
    });
  }

  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER libNewSize) override {
    return Guarded(*opened_, [&] {
      opened_->CheckWritable();
      // The seek pointer is left alone even when it now lies beyond a smaller size; a later Read
      // there returns 0 bytes.
      if (libNewSize.QuadPart > cfb::kMaxStreamSize) throw ComError(STG_E_MEDIUMFULL);
      Data().Resize(libNewSize.QuadPart, &opened_->file->path);
      opened_->MarkChanged();
    });
  }

  HRESULT STDMETHODCALLTYPE CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                   ULARGE_INTEGER* pcbWritten) override {
    if (!pstm) return STG_E_INVALIDPOINTER;
    // CopyStreamRange reads through this object's own Read, which guards itself and moves
    // position_ by what it reads; StorageBoundary is the method boundary the copy needs for its
    // buffer allocation.
    return StorageBoundary([&] { return CopyStreamRange(*this, *pstm, cb, pcbRead, pcbWritten); });
  }

  HRESULT STDMETHODCALLTYPE Commit(DWORD grfCommitFlags) override {
    return Guarded(*opened_, [&] {
      // Only the low four bits are accepted as flags; any other bit fails before anything is
      // committed.
      if (grfCommitFlags & ~0xFu) throw ComError(STG_E_INVALIDFLAG);
      CommitThrough(*opened_);
    });
  }

  // The element itself is the stream's state; only a transacted storage above
  // can take changes back.
  HRESULT STDMETHODCALLTYPE Revert() override {
    // The body is empty, but going through Guarded keeps the same checks for this call as for the
    // others.
    return Guarded(*opened_, [] {});
  }

  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    // Region locks are not offered: both calls always fail with STG_E_INVALIDFUNCTION.
    return Guarded(*opened_, [] { throw ComError(STG_E_INVALIDFUNCTION); });
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return Guarded(*opened_, [] { throw ComError(STG_E_INVALIDFUNCTION); });
  }

  HRESULT STDMETHODCALLTYPE Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    // Sizes and names come from the element, the access mode from this opening.
    return Guarded(*opened_, [&] { FillStat(InfoOf(*opened_->element), opened_->mode, grfStatFlag, *pstatstg); });
  }

  HRESULT STDMETHODCALLTYPE Clone(IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    // The clone shares opened_, so it holds the element open and sees the same bytes; it starts at
    // this object's current position, and later seeks on either one do not move the other.
    return Guarded(*opened_, [&] { *ppstm = MakeStream(opened_, position_).Detach(); });
  }

 private:
  StreamBytes& Data() { return opened_->element->data; }

  std::shared_ptr<Opened> opened_;
  // This object's own seek pointer; it can lie past the end of the bytes.
  std::uint64_t position_;
};

}  // namespace

ComPtr<IStream> MakeStream(std::shared_ptr<Opened> opened, std::uint64_t position) {
  auto stream = ComObject<StreamObject>::Create(std::move(opened), position);
  return ComPtr<IStream>(stream.get());
}

}  // namespace ov::stg
