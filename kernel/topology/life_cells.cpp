// The life cells' blocks. A free cell holds the next free one; under the
// address sanitizer a free cell is poisoned, so a link read after its cell
// was given back is reported as it was when each cell was an allocation.
#include "life_cells.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define OV_CELLS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_CELLS_ASAN 1
#endif
#endif
#if defined(OV_CELLS_ASAN)
#include <sanitizer/asan_interface.h>
#define OV_CELLS_POISON(at, n) ASAN_POISON_MEMORY_REGION(at, n)
#define OV_CELLS_UNPOISON(at, n) ASAN_UNPOISON_MEMORY_REGION(at, n)
#else
#define OV_CELLS_POISON(at, n) ((void)(at), (void)(n))
#define OV_CELLS_UNPOISON(at, n) ((void)(at), (void)(n))
#endif

namespace ov::topology {

namespace {

union Slot {
  Slot() {}
  ~Slot() {}
  LifeCell cell;
  Slot* nextFree;
};

class CellPool {
 public:
  static constexpr std::size_t kBlock = 256;

  CellPool() = default;
  CellPool(const CellPool&) = delete;
  CellPool& operator=(const CellPool&) = delete;
  // The module goes only when none of its entities is left, and with them
  // every link: no cell is in use. The blocks are unpoisoned for their delete.
  ~CellPool() {
    for (const std::unique_ptr<Slot[]>& block : blocks_) OV_CELLS_UNPOISON(block.get(), kBlock * sizeof(Slot));
  }

  LifeCell* Take(Entity* entity) {
    Slot* slot = nullptr;
    {
      const std::lock_guard lock(mutex_);
      if (!free_) AddBlock();
      slot = free_;
      OV_CELLS_UNPOISON(slot, sizeof(Slot));
      free_ = slot->nextFree;
    }
    return ::new (&slot->cell) LifeCell{entity, 1};
  }

  void Give(LifeCell* cell) {
    cell->~LifeCell();
    Slot* slot = reinterpret_cast<Slot*>(cell);
    const std::lock_guard lock(mutex_);
    slot->nextFree = free_;
    OV_CELLS_POISON(slot, sizeof(Slot));
    free_ = slot;
  }

 private:
  void AddBlock() {
    blocks_.reserve(blocks_.size() + 1);
    auto block = std::make_unique<Slot[]>(kBlock);
    for (std::size_t i = kBlock; i-- > 0;) {
      block[i].nextFree = free_;
      OV_CELLS_POISON(&block[i], sizeof(Slot));
      free_ = &block[i];
    }
    blocks_.push_back(std::move(block));
  }

  std::mutex mutex_;
  Slot* free_ = nullptr;
  std::vector<std::unique_ptr<Slot[]>> blocks_;
};

CellPool& Pool() {
  static CellPool pool;
  return pool;
}

}  // namespace

LifeCell* MakeCell(Entity* entity) { return Pool().Take(entity); }

void FreeCell(LifeCell* cell) { Pool().Give(cell); }

}  // namespace ov::topology
