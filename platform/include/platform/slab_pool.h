#pragma once
// Room for the small objects a model is made of by the ten thousand (its
// entities, points, labels and the cells their links share). Each from the
// heap costs a call and malloc's 8 bytes of its own, rounded up to 16; here
// objects of one size, to the next 8 bytes, share blocks of 16 KiB that are
// taken from the heap as they fill and given back once wholly free (one
// wholly free block a size is kept, so a model made and let go of at a
// block's edge does not take and give back a block each time).
//
// A block is aligned to its own size, so a slot finds its block from its
// address alone: a slot carries no header. Each size has its own lock, so
// objects may be made and let go of on any thread; the lock is a flag spun
// on (a take or a give holds it for a few dozen instructions, and a model's
// objects are nearly always made and let go of by one thread), which costs a
// fraction of a mutex's lock and unlock, paid twice for every object.
//
// Under the address sanitizer a free slot is poisoned: a read of an object
// after it was let go of, and letting it go of twice, are reported as reads
// and writes of poisoned memory. The links between blocks are hidden from the
// leak checker, so a block is live only while something points into it and
// a leaked object still shows as a leak (of its block).
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <new>
#include <thread>

#include "platform/export.h"

namespace ov {

class OV_PLATFORM_API SlabPool {
 public:
  // Sizes up to kLargest bytes are pooled, larger ones come from operator new.
  static constexpr std::size_t kLargest = 512;
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kBlockBytes = 16384;

  // The process's pool, shared by every module; never destroyed, so objects
  // may still be let go of while the program ends.
  static SlabPool& Shared();

  constexpr SlabPool() = default;
  // Gives back every block; no slot may be in use any more.
  ~SlabPool();
  SlabPool(const SlabPool&) = delete;
  SlabPool& operator=(const SlabPool&) = delete;

  // Room for bytes, aligned to 8 (to 16 where bytes is a multiple of 16);
  // throws std::bad_alloc when the heap has no block to give.
  void* Take(std::size_t bytes);
  // Gives back what Take(bytes) answered, with the same bytes; null is
  // ignored.
  void Give(void* at, std::size_t bytes) noexcept;

  // What the size class of bytes holds: its slots in use and its blocks.
  struct Usage {
    std::size_t slots = 0;
    std::size_t blocks = 0;
  };
  Usage UsageOf(std::size_t bytes);
  // How many slots of bytes one block holds.
  static std::size_t SlotsPerBlock(std::size_t bytes);

  // The block of this pool that at lies in: where its slots start, their size
  // and how many it holds (slot k starts at first + k * slotBytes). first is
  // null when at lies in no block of this pool (it came from operator new, or
  // from no heap at all). Lets a caller that meets objects by the million keep
  // something of its own for each slot in an array by slot, not by address in a
  // hash table: the answer holds while a slot of the block is in use.
  struct BlockShape {
    const unsigned char* first = nullptr;
    std::uint32_t slotBytes = 0;
    std::uint32_t slots = 0;
  };
  BlockShape BlockOf(const void* at);

 private:
  struct Block;
  // A lock of one size class: a flag taken by exchange; a thread that finds
  // it taken waits reading it, and yields its processor between reads.
  class SpinLock {
   public:
    void lock() noexcept {
      while (taken_.exchange(true, std::memory_order_acquire))
        while (taken_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() noexcept { taken_.store(false, std::memory_order_release); }

   private:
    std::atomic<bool> taken_{false};
  };

  struct SizeClass {
    SpinLock guard;
    std::uintptr_t open = 0;  // blocks with a free slot (hidden link)
    Block* spare = nullptr;   // one wholly free block kept back
    std::size_t slots = 0;
    std::size_t blocks = 0;
  };
  static constexpr std::size_t kClasses = kLargest / kGrain;

  // The blocks' addresses, for BlockOf: an open-addressed set of block
  // numbers (address / kBlockBytes; 0 for a free place), at most half full,
  // with its own lock (taken inside a size class's, never the other way).
  struct Directory {
    SpinLock guard;
    std::uintptr_t* places = nullptr;
    std::size_t size = 0;  // places, a power of two (or 0)
    std::size_t count = 0;
  };
  void Enter(const Block* block);
  void Forget(const Block* block) noexcept;
  bool Listed(std::uintptr_t number);

  static std::size_t ClassIndex(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
  static Block* Unhide(std::uintptr_t link);
  static std::uintptr_t Hide(Block* block);
  Block* OpenBlock(SizeClass& sizes, std::size_t slotBytes);
  void Close(SizeClass& sizes, Block* block);
  void Retire(SizeClass& sizes, Block* block);

  SizeClass classes_[kClasses];
  Directory directory_;
};

// A base for a class whose objects live in the shared pool: new and delete
// of the class (and of every class derived from it) take and give back a
// slot of the object's own size.
struct PooledStorage {
  static void* operator new(std::size_t bytes) { return SlabPool::Shared().Take(bytes); }
  static void operator delete(void* at, std::size_t bytes) noexcept { SlabPool::Shared().Give(at, bytes); }
};

// An allocator of the shared pool's slots, for the small arrays a model's
// objects keep by the ten thousand (a loop's members): no call to the heap
// and none of its header for each. Arrays past kLargest bytes come from
// operator new, as the pool's Take does.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= SlabPool::kGrain, "the pool aligns its slots to 8 bytes");
  using value_type = T;

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(SlabPool::Shared().Take(n * sizeof(T)));
  }
  void deallocate(T* at, std::size_t n) noexcept { SlabPool::Shared().Give(at, n * sizeof(T)); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace ov
