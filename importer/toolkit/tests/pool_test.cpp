// The pool: zeroed blocks, sizes that cannot be served, realloc's copy and its
// failure, the reset protocol, and a random stress whose every block carries a
// pattern (run under the sanitizers, an overrun or a stale block fails it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "toolkit/conf_record.h"
#include "toolkit/int_stack.h"
#include "toolkit/pool.h"
#include "toolkit/tables.h"
#include "toolkit/vx_format.h"
#include "toolkit_test_support.h"

namespace {

using ov::toolkit_test::CapturedMessages;

constexpr const char* kMallocMessage = "> st_malloc : impossible d'allouer de la memoire\n";
constexpr const char* kReallocMessage = "> st_realloc : impossible d'allouer de la memoire\n";

std::uint8_t PatternByte(unsigned seed, std::size_t i) { return static_cast<std::uint8_t>(seed * 131u + i * 7u + 1u); }

void Fill(void* block, std::size_t size, unsigned seed) {
  auto* bytes = static_cast<std::uint8_t*>(block);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = PatternByte(seed, i);
}

// The index of the first byte that differs from the pattern (from `from` to
// `to`), or `to` when all hold.
std::size_t FirstBadPattern(const void* block, std::size_t to, unsigned seed, std::size_t from = 0) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  for (std::size_t i = from; i < to; ++i)
    if (bytes[i] != PatternByte(seed, i)) return i;
  return to;
}

std::size_t FirstNonZero(const void* block, std::size_t from, std::size_t to) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  for (std::size_t i = from; i < to; ++i)
    if (bytes[i] != 0) return i;
  return to;
}

class PoolTest : public ::testing::Test {
 protected:
  void TearDown() override { ov::st_free_all(); }
};

TEST_F(PoolTest, InitAnswersOneThenZeroWhileBlocksAreHeldThenOneAfterFreeAll) {
  EXPECT_EQ(ov::st_init(), 1);
  void* block = ov::st_alloc(40);
  ASSERT_NE(block, nullptr);
  Fill(block, 40, 3);
  EXPECT_EQ(ov::st_init(), 0);
  EXPECT_EQ(FirstBadPattern(block, 40, 3), 40u) << "a refused reset keeps every block";
  ov::st_free(block);
  EXPECT_EQ(ov::st_init(), 0) << "the pool stays in use until it is freed whole";
  ov::st_free_all();
  EXPECT_EQ(ov::st_init(), 1);
  ASSERT_NE(ov::st_grow(10), nullptr);
  EXPECT_EQ(ov::st_init(), 0) << "growth puts the pool in use as an allocation does";
}

TEST_F(PoolTest, FreeAllReleasesEveryBlockAndFreeAnswersNull) {
  for (std::size_t n = 1; n <= 100; ++n) ASSERT_NE(ov::st_alloc(n * 13), nullptr);
  void* last = ov::st_alloc(8);
  EXPECT_EQ(ov::st_live_count(), 101u);
  EXPECT_EQ(ov::st_free(last), nullptr);
  EXPECT_EQ(ov::st_free(nullptr), nullptr);
  EXPECT_EQ(ov::st_live_count(), 100u);
  ov::st_free_all();
  EXPECT_EQ(ov::st_live_count(), 0u);
  ov::st_nop();
}

// What the toolkit keeps in the pool beyond one call - the tables, the
// current configuration (with the decimals of %k) and the integer stack's
// storage - is forgotten with the pool: a second conversion in the process
// starts without them instead of freeing or writing freed memory.
TEST_F(PoolTest, FreeAllLeavesNothingPointingIntoThePool) {
  ASSERT_NE(ov::colour_table_new(128), nullptr);
  ASSERT_NE(ov::pair_table_new(4), nullptr);
  ov::conf_record* record = ov::new_conf_record();
  ASSERT_NE(record, nullptr);
  ov::set_current_conf(record);
  record->nb_decimale = 2;
  EXPECT_EQ(ov::vx_format("%k", 0.3125), "0.31");
  ov::stack_init();
  for (int i = 0; i < 50; ++i) ov::stack_push(i);

  ov::st_free_all();
  EXPECT_EQ(ov::colour_table, nullptr);
  EXPECT_EQ(ov::pair_table, nullptr);
  EXPECT_EQ(ov::current_conf(), nullptr);
  EXPECT_EQ(ov::vx_format("%k", 0.3125), "0.3125");
  EXPECT_EQ(ov::stack_count(), 0);
  EXPECT_EQ(ov::stack_capacity(), 0);

  // The next conversion's frees and pushes meet nothing of the last one.
  ov::colour_table_free();
  ov::pair_table_free();
  ov::stack_push(7);
  EXPECT_EQ(ov::stack_top(), 7);
  EXPECT_EQ(ov::stack_count(), 1);
  ov::stack_free();
}

TEST_F(PoolTest, BlocksAreZeroedEvenWhereFreedMemoryIsReused) {
  for (int round = 0; round < 3; ++round) {
    void* block = ov::st_alloc(256);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(FirstNonZero(block, 0, 256), 256u);
    std::memset(block, 0xAA, 256);
    ov::st_free(block);
    void* counted = ov::st_calloc(16, 16);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(FirstNonZero(counted, 0, 256), 256u) << "st_calloc gives zeros, not old contents";
    std::memset(counted, 0x55, 256);
    ov::st_free(counted);
  }
}

struct RefusedSize {
  const char* what;
  std::size_t count;
  std::size_t size;  // 0: a plain st_alloc/st_malloc of `count` bytes
};

TEST_F(PoolTest, SizesThatCannotBeServedGiveNull) {
  const RefusedSize cases[] = {
      {"zero bytes", 0, 0},
      {"beyond the 32-bit range", ov::kPoolMaxRequest + 1, 0},
      {"the largest size_t", SIZE_MAX, 0},
      {"count x size wraps 32 bits", 0x10000, 0x10000},
      {"count x size wraps size_t", SIZE_MAX / 2, 3},
      {"zero elements", 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages messages;
    if (c.size == 0) {
      EXPECT_EQ(ov::st_alloc(c.count), nullptr);
      EXPECT_EQ(messages.Text(), "") << "st_alloc says nothing";
      EXPECT_EQ(ov::st_malloc(c.count), nullptr);
      EXPECT_EQ(messages.Text(), kMallocMessage);
    } else {
      EXPECT_EQ(ov::st_calloc(c.count, c.size), nullptr);
      EXPECT_EQ(messages.Text(), "");
    }
  }
  EXPECT_EQ(ov::st_live_count(), 0u);
}

TEST_F(PoolTest, ReallocKeepsTheSmallerOfOldAndNewSizesAndZeroesTheRest) {
  const std::size_t sizes[][2] = {{1, 2}, {16, 8}, {100, 100}, {9, 4000}, {4000, 9}, {1, 600000}, {600000, 3}};
  for (const auto& [from, to] : sizes) {
    SCOPED_TRACE(testing::Message() << from << " -> " << to);
    void* block = ov::st_alloc(from);
    ASSERT_NE(block, nullptr);
    Fill(block, from, 11);
    void* moved = ov::st_realloc(block, to);
    ASSERT_NE(moved, nullptr);
    const std::size_t kept = std::min(from, to);
    EXPECT_EQ(FirstBadPattern(moved, kept, 11), kept);
    EXPECT_EQ(FirstNonZero(moved, kept, to), to);
    EXPECT_EQ(ov::st_live_count(), 1u) << "the old block is freed";
    ov::st_free(moved);
  }
  void* fresh = ov::st_realloc(nullptr, 24);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(FirstNonZero(fresh, 0, 24), 24u);
}

TEST_F(PoolTest, FailingReallocWritesItsMessageAndKeepsTheOldBlock) {
  const std::size_t failing[] = {0, ov::kPoolMaxRequest + 1, SIZE_MAX};
  void* block = ov::st_alloc(64);
  ASSERT_NE(block, nullptr);
  Fill(block, 64, 5);
  for (std::size_t n : failing) {
    SCOPED_TRACE(n);
    CapturedMessages messages;
    EXPECT_EQ(ov::st_realloc(block, n), nullptr);
    EXPECT_EQ(messages.Text(), kReallocMessage);
    EXPECT_EQ(FirstBadPattern(block, 64, 5), 64u);
    EXPECT_EQ(ov::st_live_count(), 1u);
  }
  EXPECT_EQ(ov::st_free(block), nullptr);
}

struct LiveBlock {
  std::uint8_t* data;
  std::size_t size;
  unsigned seed;
};

// Sizes mostly small, now and then beyond the largest chunk the pool once took.
std::size_t RandomSize(std::mt19937& random) {
  const auto kind = random() % 1000;
  if (kind < 3) return 480000 + random() % 100000;
  if (kind < 200) return 1 + random() % 4096;
  return 1 + random() % 64;
}

// A small block freed serves the next request of its size class, zeroed
// over the whole request; a large one goes back to the system.
TEST_F(PoolTest, AFreedSmallBlockServesTheNextRequestOfItsClassZeroed) {
  for (const auto& [first, second] : {std::pair<std::size_t, std::size_t>{24, 24}, {24, 32}, {17, 30}, {512, 500}}) {
    auto* a = static_cast<std::uint8_t*>(ov::st_alloc(first));
    std::memset(a, 0xAB, first);
    ov::st_free(a);
    auto* b = static_cast<std::uint8_t*>(ov::st_alloc(second));
    EXPECT_EQ(b, a) << first << " " << second;
    EXPECT_EQ(FirstNonZero(b, 0, second), second) << first << " " << second;
    EXPECT_EQ(ov::st_live_count(), 1u);
    ov::st_free(b);
  }
  // Another class is not served from it.
  void* small = ov::st_alloc(16);
  ov::st_free(small);
  void* other = ov::st_alloc(64);
  EXPECT_NE(other, small);
  ov::st_free_all();
  EXPECT_EQ(ov::st_live_count(), 0u);
  EXPECT_EQ(ov::st_init(), 1);
}

#if defined(__SANITIZE_ADDRESS__)
// A freed block waiting for its next request is out of bounds for the
// address sanitizer, and so is a block's slack past its request.
TEST_F(PoolTest, TheSanitizerSeesAUseAfterFreeAndAnOverrunOfAWaitingBlock) {
  auto* freed = static_cast<volatile std::uint8_t*>(ov::st_alloc(40));
  ov::st_free(const_cast<std::uint8_t*>(freed));
  EXPECT_DEATH(freed[3] = 1, "use-after-poison");
  auto* used = static_cast<volatile std::uint8_t*>(ov::st_alloc(20));
  EXPECT_DEATH(used[24] = 1, "use-after-poison");
}
#endif

TEST_F(PoolTest, ABlockFreedTwiceAborts) {
  void* block = ov::st_alloc(40);
  ov::st_free(block);
  EXPECT_DEATH(ov::st_free(block), "");
}

TEST_F(PoolTest, RandomStressKeepsEveryBlockIntact) {
  std::mt19937 random(20240611);
  std::vector<LiveBlock> live;
  unsigned nextSeed = 1;
  for (int step = 0; step < 20000; ++step) {
    const auto op = random() % 10;
    if (live.empty() || op < 4) {
      const std::size_t size = RandomSize(random);
      auto* data = static_cast<std::uint8_t*>(op == 0 ? ov::st_calloc(1, size) : ov::st_malloc(size));
      ASSERT_NE(data, nullptr);
      ASSERT_EQ(FirstNonZero(data, 0, size), size) << "step " << step;
      live.push_back({data, size, nextSeed});
      Fill(data, size, nextSeed++);
      continue;
    }
    const std::size_t index = random() % live.size();
    LiveBlock& block = live[index];
    ASSERT_EQ(FirstBadPattern(block.data, block.size, block.seed), block.size) << "step " << step;
    if (op < 7) {
      ov::st_free(block.data);
      live[index] = live.back();
      live.pop_back();
    } else {
      const std::size_t size = RandomSize(random);
      auto* data = static_cast<std::uint8_t*>(ov::st_realloc(block.data, size));
      ASSERT_NE(data, nullptr);
      const std::size_t kept = std::min(size, block.size);
      ASSERT_EQ(FirstBadPattern(data, kept, block.seed), kept) << "step " << step;
      ASSERT_EQ(FirstNonZero(data, kept, size), size) << "step " << step;
      block = {data, size, nextSeed};
      Fill(data, size, nextSeed++);
    }
    ASSERT_EQ(ov::st_live_count(), live.size());
  }
  for (const auto& block : live) EXPECT_EQ(FirstBadPattern(block.data, block.size, block.seed), block.size);
  ov::st_free_all();
  EXPECT_EQ(ov::st_live_count(), 0u);
  EXPECT_EQ(ov::st_init(), 1);
}

}  // namespace
