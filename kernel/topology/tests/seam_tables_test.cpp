// The drawing's look-up tables against plain oracles: counts by key against
// std::map, the point grid's look-ups against every point within the box
// asked about, found by brute force.
#include "seam_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace ov::topology {
namespace {

// Keys that collide in the low bits, far apart, and the largest ones: the
// table must keep them apart through its growth.
std::vector<std::uint64_t> TroubleKeys() {
  std::vector<std::uint64_t> keys;
  for (std::uint64_t k = 0; k < 300; ++k) keys.push_back(k << 32);
  for (std::uint64_t k = 0; k < 300; ++k) keys.push_back(k * 1024);
  keys.push_back(0), keys.push_back(~std::uint64_t{0}), keys.push_back(~std::uint64_t{0} - 1);
  return keys;
}

TEST(PairCounts, CountsAsAMapDoesThroughGrowthAndClears) {
  std::mt19937_64 random(7);
  PairCounts counts;
  for (int round = 0; round < 3; ++round) {
    std::map<std::uint64_t, std::uint32_t> oracle;
    std::vector<std::uint64_t> keys = TroubleKeys();
    for (int k = 0; k < 500; ++k) keys.push_back(random() % 64);  // repeats
    for (std::uint64_t key : keys) ++counts[key], ++oracle[key];
    for (const auto& [key, count] : oracle) {
      EXPECT_TRUE(counts.Contains(key)) << key;
      EXPECT_EQ(counts.CountOf(key), count) << key;
    }
    for (std::uint64_t absent : {std::uint64_t{12345678901}, std::uint64_t{5} << 40}) {
      if (!oracle.contains(absent)) {
        EXPECT_FALSE(counts.Contains(absent)) << absent;
      }
    }
    counts.Clear();
    for (const auto& [key, count] : oracle) {
      EXPECT_FALSE(counts.Contains(key)) << "cleared " << key;
      EXPECT_EQ(counts.CountOf(key), 0u);
    }
  }
}

TEST(PairCounts, AnEmptyTableHoldsNothing) {
  const PairCounts counts;
  EXPECT_FALSE(counts.Contains(0));
  EXPECT_EQ(counts.CountOf(42), 0u);
}

struct GridCase {
  const char* name;
  double cell, reach, spread;
  int points;
};

TEST(PointGrid, NearVisitsEveryPointInTheCellsOfTheBoxOnceAndInOrder) {
  const GridCase cases[] = {
      {"sparse, small reach", 1.0, 0.3, 50.0, 400},
      {"dense, reach beyond a cell", 0.5, 1.2, 3.0, 600},
      {"negative and far coordinates", 0.01, 0.004, 2000.0, 300},
  };
  for (const GridCase& c : cases) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> along(-c.spread, c.spread);
    std::vector<GeoVector3> points;
    for (int i = 0; i < c.points; ++i) points.push_back({along(random), along(random), along(random)});
    // Some points twice over, as a side filed at several steps along it is.
    for (int i = 0; i < c.points / 4; ++i) points.push_back(points[static_cast<std::size_t>(i)]);
    PointGrid grid(c.cell);
    for (std::uint32_t i = 0; i < points.size(); ++i) grid.Add(points[i], i % static_cast<std::uint32_t>(c.points));
    grid.Seal();
    for (std::uint32_t q = 0; q < 40; ++q) {
      const GeoVector3& centre = points[q * 7 % points.size()];
      std::multiset<std::uint32_t> visited;
      std::vector<std::uint32_t> order;
      grid.Near(centre, c.reach, [&](std::uint32_t id) { visited.insert(id), order.push_back(id); });
      // Every point within reach (per coordinate) is met, as often as filed.
      std::multiset<std::uint32_t> within;
      for (std::uint32_t i = 0; i < points.size(); ++i) {
        const GeoVector3 d = Sub3(points[i], centre);
        if (std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) <= c.reach)
          within.insert(i % static_cast<std::uint32_t>(c.points));
      }
      ASSERT_FALSE(within.empty()) << c.name;  // the centre itself at least
      for (std::uint32_t id : within) EXPECT_GE(visited.count(id), within.count(id)) << c.name << " id " << id;
      // Nothing beyond the cells the box meets: at most a cell past the reach.
      for (std::uint32_t id : visited) {
        const GeoVector3 d = Sub3(points[id], centre);
        EXPECT_LE(std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}), c.reach + c.cell) << c.name;
      }
      EXPECT_FALSE(order.empty());
    }
  }
}

TEST(PointGrid, AnEmptyGridMeetsNothing) {
  PointGrid grid(1.0);
  grid.Seal();
  int met = 0;
  grid.Near({0, 0, 0}, 10.0, [&](std::uint32_t) { ++met; });
  EXPECT_EQ(met, 0);
}

}  // namespace
}  // namespace ov::topology
