// The pointer index against std::unordered_map: the same answers for
// addresses met again and again, through growth past the size expected,
// with and without a null key.
#include "pointer_index.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace ov {
namespace {

struct Case {
  const char* name;
  std::size_t expected;  // the size the index is made for
  std::size_t keys;      // distinct addresses drawn from
  std::size_t steps;
  std::size_t stride;  // bytes between the addresses (records lie so apart)
};

TEST(PointerIndex, AnswersAsAnUnorderedMap) {
  const Case cases[] = {
      {"made for all", 64, 48, 400, 168},
      {"grows from nothing", 0, 1000, 5000, 8},
      {"grows from a few", 3, 300, 2000, 4096},
      {"many repeats", 16, 5, 300, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> arena(c.keys * c.stride + 1);
    std::mt19937_64 draw(c.keys * 7 + c.steps);
    PointerIndex index(c.expected);
    std::unordered_map<const void*, std::size_t> oracle;
    std::size_t checked = 0;
    for (std::size_t step = 0; step < c.steps; ++step) {
      const std::size_t k = draw() % (c.keys + 1);  // k == keys: the null key
      const void* key = k == c.keys ? nullptr : arena.data() + k * c.stride;
      const std::size_t* found = index.Find(key);
      const auto known = oracle.find(key);
      ASSERT_EQ(found != nullptr, known != oracle.end());
      if (found) {
        EXPECT_EQ(*found, known->second);
        ++checked;
      }
      const auto [value, added] = index.Emplace(key, step);
      const auto [at, oracleAdded] = oracle.emplace(key, step);
      EXPECT_EQ(added, oracleAdded);
      EXPECT_EQ(value, at->second);
      EXPECT_EQ(index.size(), oracle.size());
    }
    EXPECT_GT(checked, 0u);
    for (const auto& [key, value] : oracle) {
      const std::size_t* found = index.Find(key);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*found, value);
    }
    // Addresses never entered are not found.
    for (std::size_t k = 0; k < c.keys; ++k)
      EXPECT_EQ(index.Find(arena.data() + k * c.stride + 1), nullptr);
  }
}

}  // namespace
}  // namespace ov
