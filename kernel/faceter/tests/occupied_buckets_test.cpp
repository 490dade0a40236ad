// The occupied-bucket bits answer what a look at every bucket would, for
// boxes that start and end anywhere within a row's words, as buckets fill
// and empty.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "occupied_buckets.h"

namespace ov::faceter {
namespace {

TEST(OccupiedBucketsTest, EachVisitsTheOccupiedBucketsOfABoxInRowOrder) {
  constexpr std::size_t kColumns = 200, kRows = 3;  // rows of four words, the last part used
  std::mt19937 random(5);
  std::vector<bool> full(kColumns * kRows, false);
  OccupiedBuckets occupied;
  occupied.Reset(kColumns, kRows);
  std::uniform_int_distribution<std::size_t> bucket(0, full.size() - 1), column(0, kColumns - 1), row(0, kRows - 1);
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 30; ++k) {
      const std::size_t b = bucket(random);
      full[b] = !full[b];
      full[b] ? occupied.Set(b) : occupied.Clear(b);
    }
    for (int k = 0; k < 25; ++k) {
      std::size_t c0 = column(random), c1 = column(random), r0 = row(random), r1 = row(random);
      if (k == 0) c0 = 63, c1 = 64;  // either side of a word's end
      if (k == 1) c0 = 0, c1 = kColumns - 1;
      if (c0 > c1) std::swap(c0, c1);
      if (r0 > r1) std::swap(r0, r1);
      std::vector<std::size_t> expected, visited;
      for (std::size_t r = r0; r <= r1; ++r)
        for (std::size_t c = c0; c <= c1; ++c)
          if (full[r * kColumns + c]) expected.push_back(r * kColumns + c);
      EXPECT_FALSE(occupied.Each(c0, c1, r0, r1, [&](std::size_t b) {
        visited.push_back(b);
        return false;
      }));
      ASSERT_EQ(visited, expected) << "columns " << c0 << "-" << c1 << ", rows " << r0 << "-" << r1;
      for (const std::size_t limit : {std::size_t{0}, expected.size() / 2, expected.size()})
        EXPECT_EQ(occupied.MoreThan(c0, c1, r0, r1, limit), expected.size() > limit);
    }
  }
}

TEST(OccupiedBucketsTest, EachStopsAtTheFirstBucketThatAnswersTrue) {
  OccupiedBuckets occupied;
  occupied.Reset(70, 1);
  for (const std::size_t b : {3, 64, 69}) occupied.Set(b);
  std::vector<std::size_t> visited;
  EXPECT_TRUE(occupied.Each(0, 69, 0, 0, [&](std::size_t b) {
    visited.push_back(b);
    return b == 64;
  }));
  EXPECT_EQ(visited, (std::vector<std::size_t>{3, 64}));
}

}  // namespace
}  // namespace ov::faceter
