// ovimport's ask for large heap pages: only for a large model, added to the
// settings already given, never twice nor over the user's own choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "heap_pages.h"

namespace ov::ovimport {
namespace {

TEST(OvimportHeapPagesTest, AsksForLargePagesForALargeModelBesideTheSettingsGiven) {
  constexpr std::uintmax_t kLarge = kLargeHeapModelBytes;
  struct Case {
    const char* current;
    std::uintmax_t bytes;
    std::optional<std::string> wanted;
  };
  const Case cases[] = {
      {nullptr, kLarge, "glibc.malloc.hugetlb=1"},
      {"", 84u << 20, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.tcache_count=0", kLarge, "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
      {nullptr, kLarge - 1, std::nullopt},                                  // a small model
      {"glibc.malloc.tcache_count=0", 8u << 20, std::nullopt},             // a small model
      {"glibc.malloc.hugetlb=1", kLarge, std::nullopt},                     // started again
      {"glibc.malloc.hugetlb=0", kLarge, std::nullopt},                     // the user's choice
      {"glibc.malloc.check=0:glibc.malloc.hugetlb=2", kLarge, std::nullopt},  // the user's choice
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current ? c.current : "(unset)") + ", " + std::to_string(c.bytes));
    EXPECT_EQ(TunablesForLargeHeap(c.current, c.bytes), c.wanted);
  }
}

}  // namespace
}  // namespace ov::ovimport
