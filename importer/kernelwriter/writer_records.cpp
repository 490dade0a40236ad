#include "kernelwriter/writer_records.h"

#include "platform/asan_poison.h"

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
      ov::PoisonRegion(blocks_.back().get(), kBlockBytes);
    }
    block_ = next;
    at = 0;
  }
  std::byte* room = blocks_[block_].get() + at;
  ov::UnpoisonRegion(room, size);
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
  for (const auto& block : blocks_) ov::PoisonRegion(block.get(), kBlockBytes);
  block_ = 0;
  used_ = 0;
}

}  // namespace ov
