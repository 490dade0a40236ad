// Free heap memory given back: pages freed between blocks still in use leave
// the resident set, and the blocks in use keep their bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "platform/free_memory.h"

namespace {

#if !defined(__SANITIZE_ADDRESS__)
// The process's resident set in bytes, from its own statistics.
std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

TEST(FreeMemoryTest, PagesFreedBelowABlockInUseLeaveTheResidentSet) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own heap keeps what is freed in quarantine";
#else
  // Blocks below the size the heap maps on its own, written so that they are
  // resident; the last stays in use above the freed ones, so the heap cannot
  // give them back by shrinking from its top when they are freed.
  constexpr std::size_t kBlock = 16 << 10, kBlocks = 4096;  // 64 MB
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), static_cast<int>(i & 0x7F) + 1, kBlock);
  }
  char* kept = blocks.back();
  blocks.pop_back();
  for (char* block : blocks) std::free(block);
  const std::size_t before = ResidentBytes();
  EXPECT_TRUE(ov::GiveFreeHeapMemoryBack());
  const std::size_t after = ResidentBytes();
  EXPECT_GT(before, after + (48 << 20)) << before << " -> " << after;
  for (std::size_t i = 0; i < kBlock; ++i) ASSERT_EQ(kept[i], static_cast<char>(((kBlocks - 1) & 0x7F) + 1)) << i;
  std::free(kept);
#endif
}

}  // namespace
