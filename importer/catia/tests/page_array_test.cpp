// The load's stores: values appended in place, the room past them lent as
// scratch, and the room cut when the store ends without splitting a large
// page.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "page_array.h"
#include "testing/mapping_lines.h"

namespace ov::catia::detail {
namespace {

std::uint32_t Value(std::size_t i) { return static_cast<std::uint32_t>(i * 2654435761u + 7); }

// The size of the mapping that holds address, in kB.
unsigned long MappingKb(const void* address) {
  const std::string line = ov::testing::MappingLine(address, "Size:");
  return std::strtoul(line.c_str() + line.find_first_of("0123456789"), nullptr, 10);
}

// A store in large pages (a quarter megabyte of room or more) cut after its
// values keeps its last large page whole: one split in two is a fault at
// each small page touched again. The values stay as written.
TEST(PageArrayTest, TrimKeepsALargeStoresLastLargePageWhole) {
  constexpr std::size_t kLarge = PageBuffer::kLargePage;
  struct Case {
    std::size_t room, values;  // 4-byte values
    std::size_t held, mapped;  // bytes
  };
  // The third store's room ends inside its one large page: that page is
  // mapped whole from the start, and the room is all it holds.
  for (const Case& c : {Case{kLarge, 300'000, kLarge, kLarge}, Case{kLarge, 600'000, 2 * kLarge, 2 * kLarge},
                        Case{kLargePagesFrom / 4, 10'000, kLargePagesFrom, kLarge},
                        Case{kLarge, kLarge / 4, kLarge, kLarge}}) {
    SCOPED_TRACE(std::to_string(c.room) + " room, " + std::to_string(c.values) + " values");
    PageArray<std::uint32_t> store(c.room);
    std::uint32_t* values = store.Append(c.values);
    for (std::size_t i = 0; i < c.values; ++i) values[i] = Value(i);
    store.Trim();
    ASSERT_EQ(store.size(), c.values);
    EXPECT_EQ(store.BytesHeld(), c.held);
    EXPECT_EQ(MappingKb(store.data()), c.mapped / 1024);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < c.values; ++i) wrong += store[i] != Value(i) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
  }
}

// Scratch lies past the values, zeroed (whatever was there), aligned for its
// type, and leaves the values alone; asked more than the room holds, it
// gives none.
TEST(PageArrayTest, ScratchLiesPastTheValuesZeroedAndWithinTheRoom) {
  struct Case {
    std::size_t room, values, scratch;
    bool given;
  };
  for (const Case& c : {Case{1000, 101, 224, true}, Case{1000, 101, 225, false}, Case{1000, 0, 250, true},
                        Case{1000, 1000, 1, false}, Case{kLargePagesFrom * 2, 70'001, 100'000, true}}) {
    SCOPED_TRACE(std::to_string(c.room) + " room, " + std::to_string(c.values) + " values");
    PageArray<std::uint8_t> store(c.room);
    if (c.values > 0) {
      std::uint8_t* values = store.Append(c.values);
      for (std::size_t i = 0; i < c.values; ++i) values[i] = static_cast<std::uint8_t>(Value(i));
    }
    const std::span<std::uint32_t> scratch = store.Scratch<std::uint32_t>(c.scratch);
    if (!c.given) {
      EXPECT_TRUE(scratch.empty());
      continue;
    }
    ASSERT_EQ(scratch.size(), c.scratch);
    const auto* first = reinterpret_cast<const std::uint8_t*>(scratch.data());
    EXPECT_GE(first, store.data() + c.values);
    EXPECT_LE(first + c.scratch * 4, store.data() + c.room);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % alignof(std::uint32_t), 0u);
    std::size_t nonzero = 0;
    for (const std::uint32_t word : scratch) nonzero += word != 0 ? 1 : 0;
    EXPECT_EQ(nonzero, 0u);
    for (std::uint32_t& word : scratch) word = ~0u;
    // Taken again, it comes zeroed again.
    const std::span<std::uint32_t> again = store.Scratch<std::uint32_t>(c.scratch);
    nonzero = 0;
    for (const std::uint32_t word : again) nonzero += word != 0 ? 1 : 0;
    EXPECT_EQ(nonzero, 0u);
    store.Trim();
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < c.values; ++i) wrong += store[i] != static_cast<std::uint8_t>(Value(i)) ? 1 : 0;
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
}  // namespace ov::catia::detail
