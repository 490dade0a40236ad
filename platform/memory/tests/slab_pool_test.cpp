// The slab pool: slots of one size share blocks, are handed out again once
// given back, never overlap, keep their alignment; blocks are taken as slots
// fill and given back when wholly free (one spare kept); threads take and give
// at once; under the address sanitizer a free slot is poisoned, and a slot
// read after it was given back, or given back twice, is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/slab_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#define OV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_TEST_ASAN 1
#endif
#endif
#if defined(OV_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using ov::SlabPool;

std::uintptr_t Address(const void* at) { return reinterpret_cast<std::uintptr_t>(at); }

// Slots of one size: pairwise apart by at least the size, within blocks of
// kBlockBytes, aligned to 8 (and to 16 for sizes that are multiples of 16).
TEST(SlabPool, SlotsOfOneSizeNeverOverlapAndKeepTheirAlignment) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{8}, std::size_t{16}, std::size_t{24}, std::size_t{136},
                                  std::size_t{144}, SlabPool::kLargest}) {
    SlabPool pool;
    const std::size_t count = SlabPool::SlotsPerBlock(bytes) * 2 + 3;
    std::vector<unsigned char*> slots;
    for (std::size_t i = 0; i < count; ++i) {
      slots.push_back(static_cast<unsigned char*>(pool.Take(bytes)));
      std::memset(slots.back(), static_cast<int>(i & 0xFF), bytes);
    }
    std::vector<unsigned char*> sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i)
      ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(bytes)) << bytes;
    for (std::size_t i = 0; i < count; ++i) {
      EXPECT_EQ(Address(slots[i]) % (bytes % 16 == 0 ? 16 : 8), 0u) << bytes;
      // A slot and its last byte lie in one block.
      EXPECT_EQ(Address(slots[i]) / SlabPool::kBlockBytes, (Address(slots[i]) + bytes - 1) / SlabPool::kBlockBytes);
      // Every byte still holds what was written into its own slot.
      EXPECT_EQ(std::count(slots[i], slots[i] + bytes, static_cast<unsigned char>(i & 0xFF)), std::ptrdiff_t(bytes));
    }
    EXPECT_EQ(pool.UsageOf(bytes).slots, count);
    EXPECT_EQ(pool.UsageOf(bytes).blocks, 3u) << bytes;
    for (unsigned char* slot : slots) pool.Give(slot, bytes);
  }
}

// Sizes are pooled by classes of 8 bytes; a larger size is no slot.
TEST(SlabPool, SizesShareAClassToTheNextEightBytes) {
  SlabPool pool;
  void* nine = pool.Take(9);
  void* sixteen = pool.Take(16);
  EXPECT_EQ(pool.UsageOf(12).slots, 2u);
  EXPECT_EQ(pool.UsageOf(8).slots, 0u);
  EXPECT_EQ(pool.UsageOf(12).blocks, 1u);
  EXPECT_EQ(Address(nine) / SlabPool::kBlockBytes, Address(sixteen) / SlabPool::kBlockBytes);
  void* large = pool.Take(SlabPool::kLargest + 1);
  EXPECT_EQ(pool.UsageOf(SlabPool::kLargest).slots, 0u);
  std::memset(large, 1, SlabPool::kLargest + 1);
  pool.Give(large, SlabPool::kLargest + 1);
  pool.Give(nine, 9);
  pool.Give(sixteen, 16);
  pool.Give(nullptr, 16);
  EXPECT_EQ(pool.UsageOf(16).slots, 0u);
}

// A slot given back serves the next take of its size before fresh room.
TEST(SlabPool, GivenSlotsAreTakenAgain) {
  SlabPool pool;
  constexpr std::size_t kBytes = 40;
  const std::size_t perBlock = SlabPool::SlotsPerBlock(kBytes);
  std::vector<void*> slots;
  for (std::size_t i = 0; i < perBlock; ++i) slots.push_back(pool.Take(kBytes));  // the block is full
  const std::set<void*> given = {slots[3], slots[10], slots[perBlock - 1]};
  for (void* slot : given) pool.Give(slot, kBytes);
  std::set<void*> again;
  for (std::size_t i = 0; i < given.size(); ++i) again.insert(pool.Take(kBytes));
  EXPECT_EQ(again, given);
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 1u);
  void* beyond = pool.Take(kBytes);
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 2u);
  EXPECT_EQ(std::count(slots.begin(), slots.end(), beyond), 0);
  pool.Give(beyond, kBytes);
  for (void* slot : slots) pool.Give(slot, kBytes);
}

// Blocks wholly free go back to the heap but one, which serves the next take.
TEST(SlabPool, WhollyFreeBlocksAreGivenBackButOne) {
  SlabPool pool;
  constexpr std::size_t kBytes = 136;
  const std::size_t perBlock = SlabPool::SlotsPerBlock(kBytes);
  std::vector<void*> slots;
  for (std::size_t i = 0; i < 4 * perBlock; ++i) slots.push_back(pool.Take(kBytes));
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 4u);
  // Every other slot given back: no block is wholly free.
  for (std::size_t i = 0; i < slots.size(); i += 2) pool.Give(slots[i], kBytes);
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 4u);
  EXPECT_EQ(pool.UsageOf(kBytes).slots, 2 * perBlock);
  for (std::size_t i = 1; i < slots.size(); i += 2) pool.Give(slots[i], kBytes);
  EXPECT_EQ(pool.UsageOf(kBytes).slots, 0u);
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 1u) << "one spare";
  void* next = pool.Take(kBytes);
  EXPECT_EQ(pool.UsageOf(kBytes).blocks, 1u) << "the spare serves";
  pool.Give(next, kBytes);
}

// BlockOf answers, for any address within a slot, the block's first slot,
// the slot size and the count, such that the slot is the one the address is
// in; for memory of no block of this pool (the heap, the stack, another
// pool's block, a block given back) it answers none. Many blocks of several
// sizes are taken and given back in turns, so the pool's directory of blocks
// grows and forgets blocks amid others.
TEST(SlabPool, BlockOfFindsTheSlotOfAnAddressWithinIt) {
  SlabPool pool;
  SlabPool other;
  struct Taken {
    void* slot;
    std::size_t bytes;
  };
  std::vector<Taken> taken;
  for (const std::size_t bytes : {std::size_t{8}, std::size_t{16}, std::size_t{104}, std::size_t{160}, SlabPool::kLargest})
    for (std::size_t i = 0; i < 12 * SlabPool::SlotsPerBlock(bytes); ++i) taken.push_back({pool.Take(bytes), bytes});
  const auto checkAll = [&](const std::vector<Taken>& held) {
    for (const Taken& t : held) {
      const std::size_t slotBytes = (t.bytes + 7) / 8 * 8;
      for (const std::size_t within : {std::size_t{0}, slotBytes / 2, slotBytes - 1}) {
        const auto shape = pool.BlockOf(static_cast<unsigned char*>(t.slot) + within);
        ASSERT_NE(shape.first, nullptr) << t.bytes;
        ASSERT_EQ(shape.slotBytes, slotBytes);
        ASSERT_EQ(shape.slots, SlabPool::SlotsPerBlock(t.bytes));
        const std::size_t offset = Address(t.slot) - Address(shape.first);
        ASSERT_EQ(offset % slotBytes, 0u) << t.bytes;
        ASSERT_LT(offset / slotBytes, shape.slots) << t.bytes;
      }
    }
  };
  checkAll(taken);
  // Every block but the last of each size given back, then the rest checked
  // again: the directory forgets blocks amid the ones it keeps.
  std::vector<Taken> kept;
  std::vector<void*> givenBlocks;
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const std::size_t perBlock = SlabPool::SlotsPerBlock(taken[i].bytes);
    const std::size_t block = (i % (12 * perBlock)) / perBlock;
    if (block % 3 == 1) {
      givenBlocks.push_back(taken[i].slot);
      pool.Give(taken[i].slot, taken[i].bytes);
    } else {
      kept.push_back(taken[i]);
    }
  }
  checkAll(kept);
  std::size_t forgotten = 0;
  for (void* given : givenBlocks) forgotten += pool.BlockOf(given).first == nullptr ? 1 : 0;
  EXPECT_GT(forgotten, givenBlocks.size() / 2) << "blocks given back are no blocks of the pool (but a spare a size)";

  std::vector<unsigned char> heap(100);
  int onStack = 0;
  EXPECT_EQ(pool.BlockOf(heap.data()).first, nullptr);
  EXPECT_EQ(pool.BlockOf(&onStack).first, nullptr);
  EXPECT_EQ(pool.BlockOf(nullptr).first, nullptr);
  void* elsewhere = other.Take(104);
  EXPECT_EQ(pool.BlockOf(elsewhere).first, nullptr) << "another pool's";
  EXPECT_NE(other.BlockOf(elsewhere).first, nullptr);
  other.Give(elsewhere, 104);
  for (const Taken& t : kept) pool.Give(t.slot, t.bytes);
}

// Threads taking and giving slots of two sizes at once: no slot is handed to
// two of them (each finds its own pattern again), and all is given back.
TEST(SlabPool, ThreadsTakeAndGiveAtOnce) {
  SlabPool pool;
  constexpr int kThreads = 6;
  constexpr int kRounds = 40;
  constexpr std::size_t kHeld = 700;  // more than a block of either size
  std::vector<int> faults(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&pool, &faults, t] {
      const std::size_t bytes = t % 2 ? 24 : 120;
      std::vector<std::uint64_t*> held;
      for (int round = 0; round < kRounds; ++round) {
        const std::uint64_t mark = (std::uint64_t(t) << 32) | std::uint64_t(round);
        for (std::size_t i = 0; i < kHeld; ++i) {
          auto* slot = static_cast<std::uint64_t*>(pool.Take(bytes));
          std::fill_n(slot, bytes / 8, mark);
          held.push_back(slot);
        }
        for (std::uint64_t* slot : held) {
          faults[t] += std::count(slot, slot + bytes / 8, mark) != std::ptrdiff_t(bytes / 8);
          pool.Give(slot, bytes);
        }
        held.clear();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t], 0) << t;
  for (const std::size_t bytes : {std::size_t{24}, std::size_t{120}}) {
    EXPECT_EQ(pool.UsageOf(bytes).slots, 0u) << bytes;
    EXPECT_EQ(pool.UsageOf(bytes).blocks, 1u) << bytes;
  }
}

// A class built on PooledStorage lives in the shared pool: made and deleted
// with new and delete, with its size's slot.
struct Pooled : ov::PooledStorage {
  explicit Pooled(int v) : value(v) {}
  virtual ~Pooled() = default;
  int value;
  double room[9] = {};
};

TEST(SlabPool, PooledStorageTakesTheSharedPoolsSlots) {
  SlabPool& shared = SlabPool::Shared();
  const std::size_t before = shared.UsageOf(sizeof(Pooled)).slots;
  std::vector<Pooled*> made;
  for (int i = 0; i < 300; ++i) made.push_back(new Pooled(i));
  EXPECT_EQ(shared.UsageOf(sizeof(Pooled)).slots, before + made.size());
  for (int i = 0; i < 300; ++i) EXPECT_EQ(made[i]->value, i);
  for (Pooled* object : made) delete object;
  EXPECT_EQ(shared.UsageOf(sizeof(Pooled)).slots, before);
}

#if defined(OV_TEST_ASAN)

// Free slots, fresh or given back, are poisoned; taken ones are not.
TEST(SlabPoolPoisoning, FreeSlotsArePoisoned) {
  SlabPool pool;
  constexpr std::size_t kBytes = 48;
  auto* first = static_cast<unsigned char*>(pool.Take(kBytes));
  EXPECT_FALSE(__asan_region_is_poisoned(first, kBytes));
  EXPECT_TRUE(__asan_address_is_poisoned(first + kBytes)) << "the next slot is fresh";
  auto* second = static_cast<unsigned char*>(pool.Take(kBytes));
  pool.Give(first, kBytes);
  for (std::size_t i = 0; i < kBytes; i += 8) EXPECT_TRUE(__asan_address_is_poisoned(first + i)) << i;
  EXPECT_FALSE(__asan_region_is_poisoned(second, kBytes));
  void* again = pool.Take(kBytes);
  EXPECT_FALSE(__asan_region_is_poisoned(again, kBytes));
  pool.Give(again, kBytes);
  pool.Give(second, kBytes);
}

using SlabPoolPoisoningDeathTest = ::testing::Test;

TEST(SlabPoolPoisoningDeathTest, AReadAfterTheSlotWasGivenBackIsReported) {
  EXPECT_DEATH(
      {
        SlabPool pool;
        auto* slot = static_cast<volatile int*>(pool.Take(32));
        void* other = pool.Take(32);  // keeps the block in use
        pool.Give(const_cast<int*>(slot), 32);
        [[maybe_unused]] const int read = slot[2];
        pool.Give(other, 32);
      },
      "use-after-poison");
}

TEST(SlabPoolPoisoningDeathTest, ASlotGivenBackTwiceIsReported) {
  EXPECT_DEATH(
      {
        SlabPool pool;
        void* slot = pool.Take(32);
        void* other = pool.Take(32);
        pool.Give(slot, 32);
        pool.Give(slot, 32);
        pool.Give(other, 32);
      },
      "use-after-poison");
}

// An object of a block nothing else points into, lost: its pointer is gone
// with the frame that took it, written over by the next.
[[gnu::noinline]] void LoseOne(SlabPool& pool, std::size_t bytes) {
  void* volatile lost = pool.Take(bytes);
  static_cast<void>(lost);
}
[[gnu::noinline]] void WriteOverTheStack() {
  volatile char room[4096];
  for (volatile char& c : room) c = 0;
}

// The pool's own links do not keep its blocks: the leak checker still finds
// a lost object (as a leak of its block), and none while the object is held.
TEST(SlabPoolPoisoningDeathTest, ALostObjectIsStillALeak) {
  static SlabPool pool;  // outlives the check
  void* held = pool.Take(200);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  pool.Give(held, 200);
  EXPECT_DEATH(
      {
        LoseOne(pool, 264);
        WriteOverTheStack();
        if (__lsan_do_recoverable_leak_check() != 0) std::abort();
      },
      "LeakSanitizer: detected memory leaks");
}

#endif

}  // namespace
