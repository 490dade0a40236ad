// Large blocks: zeroed and writable at every size, aligned to large pages and
// offered for them when mapped, given back to the system when freed or moved
// over; small sizes come from the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <utility>

#include "platform/large_block.h"
#include "testing/mapping_lines.h"

namespace {

using ov::LargeBlock;

// The flags of the mapping that holds address ("" for none).
std::string MappingFlags(const void* address) { return ov::testing::MappingLine(address, "VmFlags:"); }

bool AllZero(const LargeBlock& block) {
  const auto* bytes = static_cast<const unsigned char*>(block.data());
  return std::all_of(bytes, bytes + block.size(), [](unsigned char b) { return b == 0; });
}

TEST(LargeBlock, EveryByteIsZeroAndWritable) {
  for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, LargeBlock::kLargePageSize - 1,
                                  LargeBlock::kLargePageSize, 3 * LargeBlock::kLargePageSize + 5}) {
    LargeBlock block(bytes);
    ASSERT_NE(block.data(), nullptr) << bytes;
    EXPECT_GE(block.size(), bytes);
    EXPECT_EQ(block.mapped(), bytes >= LargeBlock::kLargePageSize) << bytes;
    EXPECT_TRUE(AllZero(block)) << bytes;
    std::fill_n(static_cast<unsigned char*>(block.data()), block.size(), 0xA5);
  }
}

TEST(LargeBlock, EmptyHoldsNothing) {
  const LargeBlock none;
  const LargeBlock zero(0);
  for (const LargeBlock* block : {&none, &zero}) {
    EXPECT_EQ(block->data(), nullptr);
    EXPECT_EQ(block->size(), 0u);
    EXPECT_FALSE(block->mapped());
  }
}

// Rounding up to whole large pages must not wrap around to a small block.
TEST(LargeBlock, SizeBeyondTheAddressSpaceThrowsBadAlloc) {
  for (const std::size_t bytes : {SIZE_MAX, SIZE_MAX - LargeBlock::kLargePageSize + 2, SIZE_MAX / 2})
    EXPECT_THROW(LargeBlock{bytes}, std::bad_alloc) << bytes;
}

TEST(LargeBlock, MappedBlockIsAlignedAndOfferedLargePages) {
  LargeBlock block(5 * LargeBlock::kLargePageSize / 2);
  EXPECT_EQ(block.size(), 3 * LargeBlock::kLargePageSize);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % LargeBlock::kLargePageSize, 0u);
  const std::string flags = MappingFlags(block.data());
  ASSERT_NE(flags, "");
  if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
  }
  EXPECT_EQ(MappingFlags(static_cast<char*>(block.data()) + block.size() - 1), flags);
}

TEST(LargeBlock, MappedMemoryIsGivenBackWhenFreedOrReplaced) {
  void* first = nullptr;
  {
    LargeBlock block(LargeBlock::kLargePageSize);
    first = block.data();
    ASSERT_NE(MappingFlags(first), "");
    LargeBlock moved(std::move(block));
    EXPECT_EQ(block.data(), nullptr);
    EXPECT_EQ(moved.data(), first);
    moved = LargeBlock(2 * LargeBlock::kLargePageSize);
    EXPECT_NE(moved.data(), first);
    EXPECT_EQ(MappingFlags(first), "") << "replaced";
    first = moved.data();
  }
  EXPECT_EQ(MappingFlags(first), "") << "freed";
}

}  // namespace
