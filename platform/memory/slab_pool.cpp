// The pool's blocks. A block starts with its header; its slots follow, handed
// out first in order (the fresh ones, never touched before) and then from the
// list of those given back, the newest first. A block with a free slot is on
// its size's open list; a full one is on no list: the objects in it are what
// keeps it.
#include "platform/slab_pool.h"

#include <cassert>
#include <cstdlib>
#include <mutex>
#include <new>

#include "platform/asan_poison.h"

namespace ov {

namespace {

// What malloc keeps before a block of its own. A block asks for that much
// less than kBlockBytes: aligned blocks taken one after another from the top
// of the heap then lie end to end, each next one's header in the last bytes
// of the aligned room before it, with no gap to align the next one.
constexpr std::size_t kHeapHeader = 16;

// Links kept where the leak checker cannot read them as pointers.
constexpr std::uintptr_t kHidden = 0x5a5a'5a5a'5a5a'5a5aull;

struct FreeSlot {
  FreeSlot* next;
};

}  // namespace

struct SlabPool::Block {
  SizeClass* sizes;
  std::uintptr_t previous;  // on the open list (hidden)
  std::uintptr_t next;
  FreeSlot* free;      // slots given back, the newest first
  std::uint32_t used;  // slots in use
  std::uint32_t fresh;  // slots handed out so far in order
  std::uint32_t slotBytes;
  std::uint32_t capacity;

  static constexpr std::size_t kHeaderBytes = 48;

  static Block* Of(void* slot) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(slot) & ~(kBlockBytes - 1));
  }
  unsigned char* Slots() { return reinterpret_cast<unsigned char*>(this) + kHeaderBytes; }
};

namespace {

std::size_t SlotBytesOf(std::size_t bytes) {
  constexpr std::size_t kGrain = SlabPool::kGrain;
  return bytes <= kGrain ? kGrain : (bytes + kGrain - 1) / kGrain * kGrain;
}

// The shared pool, in room that is never destroyed.
union SharedRoom {
  constexpr SharedRoom() : pool() {}
  ~SharedRoom() {}
  SlabPool pool;
};
constinit SharedRoom shared;

}  // namespace

SlabPool::Block* SlabPool::Unhide(std::uintptr_t link) {
  static_assert(sizeof(Block) <= Block::kHeaderBytes);
  static_assert(Block::kHeaderBytes % 16 == 0, "slots of a multiple of 16 bytes stay aligned to 16");
  return link ? reinterpret_cast<Block*>(link ^ kHidden) : nullptr;
}

std::uintptr_t SlabPool::Hide(Block* block) { return block ? reinterpret_cast<std::uintptr_t>(block) ^ kHidden : 0; }

SlabPool& SlabPool::Shared() { return shared.pool; }

std::size_t SlabPool::SlotsPerBlock(std::size_t bytes) {
  return (kBlockBytes - kHeapHeader - Block::kHeaderBytes) / SlotBytesOf(bytes);
}

SlabPool::~SlabPool() {
  for (SizeClass& sizes : classes_) {
    while (Block* block = Unhide(sizes.open)) {
      sizes.open = block->next;
      Retire(sizes, block);
    }
    if (sizes.spare) Retire(sizes, sizes.spare);
  }
  std::free(directory_.places);
}

void* SlabPool::Take(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  SizeClass& sizes = classes_[ClassIndex(bytes)];
  const std::lock_guard lock(sizes.guard);
  Block* block = Unhide(sizes.open);
  if (!block) block = OpenBlock(sizes, SlotBytesOf(bytes));
  void* slot = nullptr;
  if (block->fresh < block->capacity) {
    slot = block->Slots() + std::size_t{block->fresh++} * block->slotBytes;
    ov::UnpoisonRegion(slot, block->slotBytes);
  } else {
    FreeSlot* given = block->free;
    ov::UnpoisonRegion(given, block->slotBytes);
    block->free = given->next;
    slot = given;
  }
  ++sizes.slots;
  if (++block->used == block->capacity) Close(sizes, block);
  return slot;
}

void SlabPool::Give(void* at, std::size_t bytes) noexcept {
  if (!at) return;
  if (bytes > kLargest) return ::operator delete(at, bytes);
  Block* block = Block::Of(at);
  SizeClass& sizes = *block->sizes;
  assert(&sizes == &classes_[ClassIndex(bytes)] && "given back to the pool and size it was taken with");
  const std::lock_guard lock(sizes.guard);
  // A slot given back twice is poisoned already: this write is where the
  // address sanitizer reports it.
  auto* slot = static_cast<FreeSlot*>(at);
  slot->next = block->free;
  ov::PoisonRegion(slot, block->slotBytes);
  block->free = slot;
  --sizes.slots;
  if (block->used-- == block->capacity) {  // full until now: open again
    block->next = sizes.open;
    block->previous = 0;
    if (Block* first = Unhide(sizes.open)) first->previous = Hide(block);
    sizes.open = Hide(block);
  }
  if (block->used > 0) return;
  Close(sizes, block);
  if (sizes.spare) {
    Retire(sizes, block);
  } else {
    sizes.spare = block;
  }
}

SlabPool::Usage SlabPool::UsageOf(std::size_t bytes) {
  SizeClass& sizes = classes_[ClassIndex(bytes)];
  const std::lock_guard lock(sizes.guard);
  return {sizes.slots, sizes.blocks};
}

// The spare block, or a new one, put first on the open list.
SlabPool::Block* SlabPool::OpenBlock(SizeClass& sizes, std::size_t slotBytes) {
  Block* block = sizes.spare;
  if (block) {
    sizes.spare = nullptr;
  } else {
    void* room = nullptr;
    if (posix_memalign(&room, kBlockBytes, kBlockBytes - kHeapHeader) != 0) throw std::bad_alloc();
    try {
      Enter(static_cast<Block*>(room));
    } catch (...) {
      std::free(room);
      throw;
    }
    block = ::new (room) Block{};
    block->sizes = &sizes;
    block->slotBytes = static_cast<std::uint32_t>(slotBytes);
    block->capacity = static_cast<std::uint32_t>(SlotsPerBlock(slotBytes));
    ov::PoisonRegion(block->Slots(), kBlockBytes - kHeapHeader - Block::kHeaderBytes);
    ++sizes.blocks;
  }
  block->free = nullptr;
  block->fresh = 0;
  block->used = 0;
  block->previous = 0;
  block->next = 0;
  sizes.open = Hide(block);
  return block;
}

// Takes block off the open list (it is full, or wholly free).
void SlabPool::Close(SizeClass& sizes, Block* block) {
  Block* previous = Unhide(block->previous);
  Block* next = Unhide(block->next);
  if (previous)
    previous->next = block->next;
  else
    sizes.open = block->next;
  if (next) next->previous = block->previous;
  block->previous = block->next = 0;
}

void SlabPool::Retire(SizeClass& sizes, Block* block) {
  --sizes.blocks;
  Forget(block);
  ov::UnpoisonRegion(block, kBlockBytes - kHeapHeader);
  block->~Block();
  std::free(block);
}

// ---- The directory of blocks ----

namespace {

std::uintptr_t NumberOf(const void* at) { return reinterpret_cast<std::uintptr_t>(at) / SlabPool::kBlockBytes; }

// Blocks taken one after another lie at consecutive numbers: a multiply
// spreads them over the whole set.
std::size_t HomeOf(std::uintptr_t number, std::size_t size) {
  return static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}

void PlaceNumber(std::uintptr_t* places, std::size_t size, std::uintptr_t number) {
  std::size_t i = HomeOf(number, size);
  while (places[i] != 0) i = (i + 1) & (size - 1);
  places[i] = number;
}

}  // namespace

// Grows before the block is entered: a growth that fails leaves the set as it
// was, and the caller gives the block back.
void SlabPool::Enter(const Block* block) {
  const std::lock_guard lock(directory_.guard);
  if (2 * (directory_.count + 1) > directory_.size) {
    const std::size_t size = directory_.size ? 2 * directory_.size : 1024;
    auto* places = static_cast<std::uintptr_t*>(std::calloc(size, sizeof(std::uintptr_t)));
    if (!places) throw std::bad_alloc();
    for (std::size_t i = 0; i < directory_.size; ++i)
      if (directory_.places[i] != 0) PlaceNumber(places, size, directory_.places[i]);
    std::free(directory_.places);
    directory_.places = places;
    directory_.size = size;
  }
  PlaceNumber(directory_.places, directory_.size, NumberOf(block));
  ++directory_.count;
}

// Linear probing without tombstones: the places after the freed one that
// could not sit at their home are moved back into the gap.
void SlabPool::Forget(const Block* block) noexcept {
  const std::lock_guard lock(directory_.guard);
  const std::size_t mask = directory_.size - 1;
  std::uintptr_t* places = directory_.places;
  std::size_t gap = HomeOf(NumberOf(block), directory_.size);
  while (places[gap] != NumberOf(block)) gap = (gap + 1) & mask;
  for (std::size_t i = (gap + 1) & mask; places[i] != 0; i = (i + 1) & mask) {
    const std::size_t home = HomeOf(places[i], directory_.size);
    // Moved back when its home is not in (gap, i], cyclically.
    if (((i - home) & mask) >= ((i - gap) & mask)) {
      places[gap] = places[i];
      gap = i;
    }
  }
  places[gap] = 0;
  --directory_.count;
}

bool SlabPool::Listed(std::uintptr_t number) {
  const std::lock_guard lock(directory_.guard);
  if (directory_.size == 0) return false;
  for (std::size_t i = HomeOf(number, directory_.size);; i = (i + 1) & (directory_.size - 1)) {
    if (directory_.places[i] == number) return true;
    if (directory_.places[i] == 0) return false;
  }
}

// The block's shape is read only once the directory says it is one: memory
// of no block is never read.
SlabPool::BlockShape SlabPool::BlockOf(const void* at) {
  if (!at || !Listed(NumberOf(at))) return {};
  Block* block = Block::Of(const_cast<void*>(at));
  return {block->Slots(), block->slotBytes, block->capacity};
}

}  // namespace ov
