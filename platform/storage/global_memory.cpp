// Global memory blocks. Every live handle is in one table, so a stale or
// made-up handle is refused instead of being dereferenced.
//
// A block keeps spare room when it grows by reallocation, as a heap would:
// a memory stream written a few bytes at a time then costs amortised linear
// time instead of a copy of the whole block per write.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/memory.h"

namespace {

struct Block {
  std::unique_ptr<std::byte[]> bytes;  // null while a moveable block is discarded
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  bool moveable = false;
  UINT locks = 0;
};

// A fixed block is known by its address, a moveable one by the address of its
// Block record; both are live heap addresses, so they never collide.
class BlockTable {
 public:
  static BlockTable& Instance() {
    static BlockTable table;
    return table;
  }

  std::mutex mutex;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;

  Block* Find(HGLOBAL handle) {
    auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : it->second.get();
  }
};

// Zero-filled bytes; at least one, so that a fixed block of size 0 still has
// an address of its own to serve as its handle.
std::unique_ptr<std::byte[]> NewBytes(SIZE_T capacity) {
  return std::unique_ptr<std::byte[]>(new (std::nothrow) std::byte[std::max<SIZE_T>(capacity, 1)]());
}

HGLOBAL HandleOf(Block& block) {
  return block.moveable ? static_cast<HGLOBAL>(&block) : static_cast<HGLOBAL>(block.bytes.get());
}

// Moves the block's bytes to new storage of at least size bytes; false when
// the memory cannot be had.
bool Relocate(Block& block, SIZE_T size) {
  SIZE_T capacity = std::max(size, block.capacity + block.capacity / 2);
  auto bytes = NewBytes(capacity);
  if (!bytes && capacity > size) bytes = NewBytes(capacity = size);
  if (!bytes) return false;
  if (block.bytes) std::memcpy(bytes.get(), block.bytes.get(), std::min(block.size, size));
  block.bytes = std::move(bytes);
  block.capacity = capacity;
  block.size = size;
  return true;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  auto block = std::make_unique<Block>();
  block->moveable = (uFlags & GMEM_MOVEABLE) != 0;
  block->size = block->capacity = dwBytes;
  if (!block->moveable || dwBytes > 0) {
    block->bytes = NewBytes(dwBytes);
    if (!block->bytes) return nullptr;
  }
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  HGLOBAL handle = HandleOf(*block);
  table.blocks.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(hMem);
  if (!block) return nullptr;
  if (uFlags & GMEM_MODIFY) return hMem;  // attributes only, and blocks keep none
  if (block->moveable && dwBytes == 0) {
    block->bytes.reset();
    block->size = block->capacity = 0;
    return hMem;
  }
  if (block->bytes && dwBytes <= block->capacity) {
    // Bytes uncovered again read as zero, as new bytes do.
    if (dwBytes > block->size) std::memset(block->bytes.get() + block->size, 0, dwBytes - block->size);
    block->size = dwBytes;
    return hMem;
  }
  if (!block->moveable && !(uFlags & GMEM_MOVEABLE)) return nullptr;  // a fixed block grows in place only
  if (block->moveable) return Relocate(*block, dwBytes) ? hMem : nullptr;
  auto owned = std::move(table.blocks.extract(hMem).mapped());
  bool moved = Relocate(*owned, dwBytes);
  HGLOBAL handle = HandleOf(*owned);
  table.blocks.emplace(handle, std::move(owned));
  return moved ? handle : nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(hMem);
  if (!block || !block->bytes) return nullptr;
  if (block->moveable) ++block->locks;
  return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(hMem);
  if (!block || block->locks == 0) return FALSE;
  return --block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  return table.blocks.erase(hMem) ? nullptr : hMem;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  BlockTable& table = BlockTable::Instance();
  std::lock_guard lock(table.mutex);
  Block* block = table.Find(hMem);
  return block ? block->size : 0;
}
