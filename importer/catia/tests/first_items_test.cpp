// The inventory's first item by entity number against a std::map of the same
// emplacements: numbers of every sign, numbers that share a probe run, the
// first item kept when a number comes again, and the table grown past what
// was reserved (and never reserved) with every number still found.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "first_items.h"

namespace ov::catia::detail {
namespace {

struct ItemsCase {
  const char* name;
  std::size_t reserved;
  std::vector<int> numbers;  // emplaced in turn, the i-th with item i
};

std::vector<int> Numbers(int first, int count, int step) {
  std::vector<int> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(first + i * step);
  return numbers;
}

TEST(FirstItems, EveryNumberFindsItsFirstItemAndNoOtherNumberFindsOne) {
  std::vector<int> again = Numbers(1, 40, 1);
  again.insert(again.end(), {5, 1, 40, 7});  // repeated: their first items stay
  std::vector<int> spread = Numbers(-3000, 5000, 7);
  spread.push_back(0);
  const std::vector<ItemsCase> cases = {
      {"a few in a reserved table", 8, {3, 1, 2, 9999, -1, 0}},
      {"numbers coming again", 40, again},
      {"a strided run past the reserve, 0 and negatives", 100, spread},
      {"never reserved, multiples of the table's size", 0, Numbers(0, 3000, 1 << 16)},
  };
  for (const ItemsCase& c : cases) {
    SCOPED_TRACE(c.name);
    FirstItems items;
    items.Reserve(c.reserved);
    std::map<int, int> expected;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      items.Emplace(c.numbers[i], static_cast<int>(i));
      expected.emplace(c.numbers[i], static_cast<int>(i));
    }
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(items.size(), expected.size());
    for (const auto& [number, item] : expected) {
      EXPECT_EQ(items.Find(number), item) << "number " << number;
    }
    for (const int absent : {-7, 123456789, 2, 1 << 20}) {
      if (!expected.contains(absent)) {
        EXPECT_EQ(items.Find(absent), -1) << "number " << absent;
      }
    }
  }
}

TEST(FirstItems, AnEmptyTableFindsNothing) {
  const FirstItems items;
  EXPECT_EQ(items.Find(0), -1);
  EXPECT_EQ(items.Find(42), -1);
  EXPECT_EQ(items.size(), 0u);
}

}  // namespace
}  // namespace ov::catia::detail
