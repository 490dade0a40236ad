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

// Room made ahead, then tables of other sizes in turn: what a shell's faces
// ask of one table, cleared between faces.
TEST(PairCounts, ReservedAndClearedOftenCountsAsAMapDoes) {
  std::mt19937_64 random(3);
  PairCounts counts;
  counts.Reserve(1000);
  for (int round = 0; round < 40; ++round) {
    std::map<std::uint64_t, std::uint32_t> oracle;
    const int keys = round % 5 == 0 ? 1500 : 1 + round * 7;  // past the room made, and well within it
    for (int k = 0; k < keys; ++k) {
      const std::uint64_t key = random() % 3 == 0 ? random() % 16 : random();
      ++counts[key], ++oracle[key];
    }
    for (const auto& [key, count] : oracle) ASSERT_EQ(counts.CountOf(key), count) << "round " << round;
    ASSERT_FALSE(oracle.empty());
    counts.Clear();
    for (const auto& [key, count] : oracle) ASSERT_FALSE(counts.Contains(key)) << "round " << round;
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

// The cell of a coordinate is its floor in cells, as std::floor gives it,
// either side of zero, on the cells' borders and past 2^52 cells.
TEST(PointGrid, CellsAreTheFloorOfTheCoordinateInCells) {
  const double cell = 0.25;
  const double values[] = {0.0, -0.0, 0.1, -0.1, 0.25, -0.25, 0.5, -0.5, 1e-300, -1e-300, 7.999999999999999,
                           -7.999999999999999, 1.125e15, -1.125e15, 0x1p52 * cell, -0x1p52 * cell, 0x1p53 * cell + 1.0,
                           -(0x1p53 * cell + 1.0), 4503599627370495.5 * cell, -4503599627370495.5 * cell};
  const PointGrid grid(cell);
  for (double v : values) {
    const auto expected = static_cast<std::int64_t>(std::floor(v / cell));
    const PointGrid::Cell c = grid.CellOf({v, -v, v * 0.5});
    EXPECT_EQ(c[0], expected) << v;
    EXPECT_EQ(c[1], static_cast<std::int64_t>(std::floor(-v / cell))) << v;
    EXPECT_EQ(c[2], static_cast<std::int64_t>(std::floor(v * 0.5 / cell))) << v;
  }
}

// A box's look-up against the oracle: every filed entry whose cell (the
// floor of its coordinates in cells) lies between the cells of the box's
// corners, by cell (x, then y, then z), within a cell by id; ids filed in
// order and out of it, some twice, some cells crowded.
TEST(PointGrid, InBoxVisitsTheEntriesOfTheBoxsCellsInCellAndIdOrder) {
  struct Case {
    const char* name;
    double cell, spread;
    bool shuffled;
  };
  const Case cases[] = {{"ids in order", 1.0, 6.0, false},
                        {"ids out of order", 1.0, 6.0, true},
                        {"small cells far out", 0.01, 3000.0, true}};
  for (const Case& c : cases) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> along(-c.spread, c.spread);
    std::vector<std::pair<GeoVector3, std::uint32_t>> filed;
    for (std::uint32_t id = 0; id < 500; ++id) {
      const GeoVector3 p{along(random), along(random), along(random)};
      filed.push_back({p, id});
      if (id % 5 == 0) filed.push_back({p, id});                                        // the same point twice
      if (id % 7 == 0) filed.push_back({Add3(p, {c.cell * 0.01, 0.0, 0.0}), id});       // one id at two places
    }
    if (c.shuffled) std::shuffle(filed.begin(), filed.end(), random);
    PointGrid grid(c.cell);
    for (const auto& [p, id] : filed) grid.Add(p, id);
    grid.Seal();
    auto cellOf = [&](const GeoVector3& p) {
      return std::array<std::int64_t, 3>{static_cast<std::int64_t>(std::floor(p.x / c.cell)),
                                         static_cast<std::int64_t>(std::floor(p.y / c.cell)),
                                         static_cast<std::int64_t>(std::floor(p.z / c.cell))};
    };
    // The ids the oracle finds in the box's cells, in cell and id order.
    auto expectedIn = [&](const GeoVector3& low, const GeoVector3& high) {
      std::vector<std::pair<std::array<std::int64_t, 3>, std::uint32_t>> found;
      const auto from = cellOf(low), to = cellOf(high);
      for (const auto& [p, id] : filed) {
        const auto at = cellOf(p);
        bool within = true;
        for (int k = 0; k < 3; ++k) within = within && from[k] <= at[k] && at[k] <= to[k];
        if (within) found.push_back({at, id});
      }
      std::sort(found.begin(), found.end());
      std::vector<std::uint32_t> ids;
      for (const auto& e : found) ids.push_back(e.second);
      return ids;
    };
    std::size_t nonEmpty = 0;
    for (int q = 0; q < 60; ++q) {
      // Boxes from a filed point (most), or from anywhere.
      const double wide = q % 3 == 0 ? 0.0 : c.cell * (q % 4);
      const GeoVector3 low = q % 6 == 5 ? GeoVector3{along(random), along(random), along(random)}
                                        : Sub3(filed[static_cast<std::size_t>(q) * 11 % filed.size()].first,
                                               {0.5 * wide, 0.1 * wide, wide});
      const GeoVector3 high = Add3(low, {wide, wide * 0.5, wide * 2.0});
      std::vector<std::uint32_t> visited;
      grid.InBox(low, high, [&](std::uint32_t id) { visited.push_back(id); });
      EXPECT_EQ(visited, expectedIn(low, high)) << c.name << " box " << q;
      const double reach = 0.3 * c.cell * (q % 5);
      std::vector<std::uint32_t> near;
      grid.Near(low, reach, [&](std::uint32_t id) { near.push_back(id); });
      EXPECT_EQ(near, expectedIn(Sub3(low, {reach, reach, reach}), Add3(low, {reach, reach, reach})))
          << c.name << " round " << q;
      nonEmpty += !visited.empty();
    }
    EXPECT_GT(nonEmpty, 10u) << c.name;  // not a check over nothing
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
