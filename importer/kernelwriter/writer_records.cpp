#include "kernelwriter/writer_records.h"

#if defined(__SANITIZE_ADDRESS__)
#define OV_RECORDS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_RECORDS_ASAN 1
#endif
#endif
#if defined(OV_RECORDS_ASAN)
#include <sanitizer/asan_interface.h>
#define OV_RECORDS_POISON(at, n) ASAN_POISON_MEMORY_REGION(at, n)
#define OV_RECORDS_UNPOISON(at, n) ASAN_UNPOISON_MEMORY_REGION(at, n)
#else
#define OV_RECORDS_POISON(at, n) ((void)(at), (void)(n))
#define OV_RECORDS_UNPOISON(at, n) ((void)(at), (void)(n))
#endif

namespace ov {

LoopRecord* WriterRecordStore::MakeLoop() {
  LoopRecord* loop = Make<LoopRecord>();
  loops_.PushFront(loop);
  return loop;
}

// Under the address sanitizer the blocks' free bytes are poisoned, so a
// record read after the store let it go is reported as when each record was
// an allocation of its own.
void* WriterRecordStore::Room(std::size_t size, std::size_t alignment) {
  std::size_t at = (used_ + alignment - 1) / alignment * alignment;
  if (blocks_.empty() || at + size > kBlockBytes) {
    const std::size_t next = blocks_.empty() ? 0 : block_ + 1;
    if (next == blocks_.size()) {
      blocks_.reserve(next + 1);  // a failure here or below changes nothing
      blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kBlockBytes));
      OV_RECORDS_POISON(blocks_.back().get(), kBlockBytes);
    }
    block_ = next;
    at = 0;
  }
  std::byte* room = blocks_[block_].get() + at;
  OV_RECORDS_UNPOISON(room, size);
  used_ = at + size;
  return room;
}

void WriterRecordStore::Clear() noexcept {
  loops_.Clear();
  // Newest first, as they were listed.
  while (KernelRecord* record = newest_) {
    newest_ = record->older;
    record->~KernelRecord();
  }
  if (blocks_.size() > kKeptBlocks) blocks_.resize(kKeptBlocks);
  for (const auto& block : blocks_) OV_RECORDS_POISON(block.get(), kBlockBytes);
  block_ = 0;
  used_ = 0;
}

}  // namespace ov
