// The ring's ordered index against std::multimap, the order it stands in
// for: pairs put first or last among their rank's, the first pair of a rank
// not below a bound and the one before it, the whole order; through
// clearing, and after the index is moved.
#include "rank_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace ov::faceter {
namespace {

using Oracle = std::multimap<double, std::uint16_t>;

std::vector<std::pair<double, std::uint16_t>> Order(const RankIndex& index) {
  std::vector<std::pair<double, std::uint16_t>> pairs;
  for (RankIndex::Position at = index.First(); at != RankIndex::kEnd; at = index.Next(at))
    pairs.emplace_back(index.Rank(at), index.Vertex(at));
  return pairs;
}

std::vector<std::pair<double, std::uint16_t>> Order(const Oracle& oracle) { return {oracle.begin(), oracle.end()}; }

struct Case {
  const char* name;
  int ranks;      // distinct ranks drawn from: few give long stretches of equal ranks
  int steps;
  int clearEvery;  // 0: never cleared
};

TEST(RankIndex, KeepsTheOrderOfAMultimap) {
  const Case cases[] = {
      {"few ranks, many ties", 5, 3000, 0},
      {"many ranks", 100000, 20000, 0},
      {"cleared now and then", 40, 4000, 700},
      {"a store's most pairs", 1000, 65535, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 draw(static_cast<unsigned>(c.steps + c.ranks));
    RankIndex index;
    Oracle oracle;
    int bounds = 0;
    for (int step = 0; step < c.steps; ++step) {
      if (c.clearEvery && step % c.clearEvery == c.clearEvery - 1) {
        index.Clear();
        oracle.clear();
      }
      const double rank = static_cast<double>(draw() % static_cast<unsigned>(c.ranks)) * 0.25;
      const auto vertex = static_cast<std::uint16_t>(step);
      if (draw() % 2) {
        index.InsertFirst(rank, vertex);
        oracle.emplace_hint(oracle.lower_bound(rank), rank, vertex);
      } else {
        index.InsertLast(rank, vertex);
        oracle.emplace(rank, vertex);
      }
      ASSERT_EQ(index.Size(), oracle.size());
      if (step % 7 == 0) {
        // On a rank, or halfway between two.
        const double bound = static_cast<double>(draw() % static_cast<unsigned>(c.ranks + 2)) * 0.25 -
                             (draw() % 2 ? 0.125 : 0.0);
        const auto first = oracle.lower_bound(bound);
        const RankIndex::Position at = index.LowerBound(bound);
        ASSERT_EQ(at == RankIndex::kEnd, first == oracle.end());
        if (at != RankIndex::kEnd) {
          EXPECT_EQ(index.Rank(at), first->first);
          EXPECT_EQ(index.Vertex(at), first->second);
          ++bounds;
        }
        const RankIndex::Position below = index.LastBelow(bound);
        ASSERT_EQ(below == RankIndex::kEnd, first == oracle.begin());
        if (below != RankIndex::kEnd) {
          EXPECT_EQ(index.Vertex(below), std::prev(first)->second);
        }
      }
    }
    EXPECT_GT(bounds, 0);
    EXPECT_EQ(Order(index), Order(oracle));
    RankIndex moved = std::move(index);
    EXPECT_EQ(Order(moved), Order(oracle));
    moved.InsertFirst(0.0, 1);
    oracle.emplace_hint(oracle.lower_bound(0.0), 0.0, 1);
    EXPECT_EQ(Order(moved), Order(oracle));
  }
}

TEST(RankIndex, AnEmptyIndexHasNoPairs) {
  RankIndex index;
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.First(), RankIndex::kEnd);
  EXPECT_EQ(index.LowerBound(1.0), RankIndex::kEnd);
  EXPECT_EQ(index.LastBelow(1.0), RankIndex::kEnd);
  index.InsertLast(2.0, 7);
  index.Clear();
  EXPECT_EQ(index.Size(), 0u);
  EXPECT_EQ(index.First(), RankIndex::kEnd);
  EXPECT_EQ(index.LowerBound(0.0), RankIndex::kEnd);
}

}  // namespace
}  // namespace ov::faceter
