// Ear cutting against the plain walk it stands for (plain_ear_walk.h). The
// cutting keeps corners it knows to be no ears, a grid, a pyramid over the
// grid and bit masks of occupied buckets, and takes out spikes only round the
// cut; none of that may change which ears are cut, in which order, or what is
// left uncut. Shapes are picked to reach every one of those paths: random
// polygons on a small lattice (crossing themselves, repeating and merging
// points, collinear runs), loops passing a point twice as bridges make them,
// and long combs whose late ears are long and thin, empty or holding one
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernel/geo_constants.h"
#include "plain_ear_walk.h"

namespace ov::faceter {
namespace {

using Points = std::vector<GeoVector2>;
using testing::kEarWalkMerge;

void ExpectSameCutting(const testing::Loops& loops, const std::string& name) {
  SCOPED_TRACE(name + " (" + std::to_string(loops.size()) + " loops)");
  const auto [cut, walked] = testing::CutBothWays(loops);
  ASSERT_EQ(cut.has_value(), walked.has_value());
  if (!cut) return;
  ASSERT_EQ(cut->ears.size(), walked->ears.size());
  for (std::size_t k = 0; k < walked->ears.size(); ++k) ASSERT_EQ(cut->ears[k], walked->ears[k]) << "ear " << k;
  EXPECT_EQ(cut->left, walked->left);
}

void ExpectSameCutting(const Points& loop, const std::string& name) { ExpectSameCutting(testing::Loops{loop}, name); }

// n points on a width x height lattice: repeated points, collinear runs and
// crossings everywhere.
Points LatticePolygon(std::mt19937& random, std::size_t n, int width, int height) {
  std::uniform_int_distribution<int> u(0, width), v(0, height);
  Points loop;
  for (std::size_t k = 0; k < n; ++k) loop.push_back({double(u(random)), double(v(random))});
  return loop;
}

// A simple polygon: n points round a centre at random radii and angles in
// order, some of them a hair off a neighbour so that merges happen.
Points RandomStar(std::mt19937& random, std::size_t n) {
  std::uniform_real_distribution<double> radius(0.2, 1.0), nudge(-0.5, 0.5);
  Points loop;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = kTwoPi * (double(k) + nudge(random) * 0.9) / double(n);
    loop.push_back({radius(random) * std::cos(t), radius(random) * std::sin(t)});
    if (k % 7 == 3) loop.push_back({loop.back().x + kEarWalkMerge / 4, loop.back().y});
  }
  return loop;
}

// A square with square holes joined to it the way bridges join them: the
// outer loop runs to a hole, round it the other way and back, so that both
// ends of each bridge are passed twice.
Points Keyholes(int holes) {
  Points loop{{0, 0}, {double(4 * holes + 1), 0}, {double(4 * holes + 1), 4}};
  for (int h = holes - 1; h >= 0; --h) {
    const double u = 4.0 * h + 1;
    loop.push_back({u + 2, 4});
    loop.push_back({u + 2, 3});
    loop.push_back({u + 3, 3});
    loop.push_back({u + 3, 1});
    loop.push_back({u + 1, 1});
    loop.push_back({u + 1, 3});
    loop.push_back({u + 2, 3});
    loop.push_back({u + 2, 4});
  }
  loop.push_back({0, 4});
  return loop;
}

// Teeth of [2k+1, 2k+2] x [1, 10] on a base whose far corner is cut off: the
// last ears fan from that corner along the base, long and thin. A notch of
// the given depth in the middle gap puts a point inside many of them.
Points Comb(int teeth, double notch = 0.0) {
  const double right = 2.0 * teeth + 1.0;
  Points loop{{0, 0}, {right, 0}, {right, 0.5}, {right - 0.5, 1}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double u0 = 2.0 * k + 1.0, u1 = u0 + 1.0;
    loop.push_back({u1, 1});
    loop.push_back({u1, 10});
    loop.push_back({u0, 10});
    loop.push_back({u0, 1});
    if (notch > 0.0 && k == teeth / 2) loop.push_back({u0 - 0.5, 1 - notch});
  }
  return loop;
}

TEST(EarWalkTest, RandomLatticePolygonsAreCutAsByTheWalk) {
  std::mt19937 random(20261215);
  for (const auto& [n, side] : {std::pair{6, 2}, {12, 3}, {40, 4}, {120, 6}, {300, 12}, {300, 40}})
    for (int round = 0; round < 8; ++round)
      ExpectSameCutting(LatticePolygon(random, std::size_t(n), side, side),
                        "lattice " + std::to_string(side) + " round " + std::to_string(round));
  // Wide and flat: ears reach across many buckets of one row.
  for (int round = 0; round < 3; ++round)
    ExpectSameCutting(LatticePolygon(random, 400, 4000, 10), "flat lattice round " + std::to_string(round));
}

TEST(EarWalkTest, SimpleAndBridgedShapesAreCutAsByTheWalk) {
  std::mt19937 random(7);
  for (int round = 0; round < 4; ++round) ExpectSameCutting(RandomStar(random, 400), "random star");
  ExpectSameCutting(Keyholes(1), "one keyhole");
  ExpectSameCutting(Keyholes(60), "60 keyholes");
}

TEST(EarWalkTest, LongThinLateEarsAreCutAsByTheWalk) {
  ExpectSameCutting(Comb(3), "comb of 3 teeth");
  ExpectSameCutting(Comb(400), "comb of 400 teeth");
  ExpectSameCutting(Comb(400, 0.2), "notched comb of 400 teeth");
}

// A square with unit square holes at random lattice places: holes that
// overlap, share sides or corners with each other or with the outer side, and
// holes level with each other, whose bridges end on one another.
TEST(EarWalkTest, SquaresWithHolesAreCutAsByTheWalk) {
  std::mt19937 random(31);
  for (const auto& [side, holes] : {std::pair{4, 2}, {6, 5}, {10, 12}, {20, 40}})
    for (int round = 0; round < 6; ++round) {
      std::uniform_int_distribution<int> at(0, side - 1);
      testing::Loops loops{{{0, 0}, {double(side), 0}, {double(side), double(side)}, {0, double(side)}}};
      for (int h = 0; h < holes; ++h) {
        const double u = at(random), v = at(random);
        loops.push_back({{u, v}, {u, v + 1}, {u + 1, v + 1}, {u + 1, v}});
      }
      ExpectSameCutting(loops, "square of " + std::to_string(side) + " round " + std::to_string(round));
    }
}

// Points on one line, some moved by a quarter of the merge tolerance: the
// corner (776, 2), (388, 6), (194, 8) turns left by rounding alone, and (0,
// 10) further along the same line has barycentric weights of rounding noise.
// Outside the ear's box, it is in the ear for neither search.
TEST(EarWalkTest, ASliverTurnedByRoundingAloneIsCutAsByTheWalk) {
  const double n = kEarWalkMerge / 4;
  ExpectSameCutting({{970, 10},    {970, 1},     {776 + n, 10}, {0, 0},       {n, 10},     {776 + n, 2}, {776 + n, 10},
                     {388 + n, 6}, {388, 0},     {n, 2},        {388 + n, 6}, {388 + n, 7}, {n, 10},     {776, 1},
                     {291 + n, 10}, {776, 2},    {776 + n, 10}, {0, 0},       {n, 10},     {776 + n, 2}, {388 + n, 6},
                     {388, 9},     {194 + n, 8}, {776 + n, 10}, {291, 0},     {0, 0},      {0, 5}},
                    "sliver");
}

}  // namespace
}  // namespace ov::faceter
