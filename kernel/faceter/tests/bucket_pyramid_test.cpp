// The pyramid over a grid's buckets answers what a look at every point
// would: it passes over a block only when no point in it lies in the ear,
// points on an ear's sides and a hair outside included, as points leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "bucket_pyramid.h"
#include "ear_test.h"

namespace ov::faceter {
namespace {

// Points on a few lines and a few at random in [0, 16) x [0, 4), in a grid
// of 16 x 4 unit buckets, as the ear cycle lays them.
class PyramidFixture : public ::testing::Test {
 protected:
  static constexpr std::size_t kColumns = 16, kRows = 4;

  void SetUp() override {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 16.0), y(0.0, 4.0);
    for (int k = 0; k < 160; ++k) points_.push_back({k / 10.0, 1.0});  // a comb's base
    for (int k = 0; k < 40; ++k) points_.push_back({k / 2.5, k / 10.0});  // a diagonal
    for (int k = 0; k < 100; ++k) points_.push_back({x(random), y(random)});
    live_.assign(points_.size(), true);
    buckets_.resize(kColumns * kRows);
    for (std::size_t i = 0; i < points_.size(); ++i) buckets_[BucketOf(points_[i])].push_back(i);
    pyramid_.Build(
        kColumns, kRows,
        [&](std::size_t k) {
          std::pair<GeoVector2, GeoVector2> box{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}};
          for (const std::size_t i : buckets_[k]) {
            box.first = {std::min(box.first.x, points_[i].x), std::min(box.first.y, points_[i].y)};
            box.second = {std::max(box.second.x, points_[i].x), std::max(box.second.y, points_[i].y)};
          }
          return box;
        },
        [&](std::size_t k) { return buckets_[k].size(); });
  }

  static std::size_t Clamped(double v, std::size_t last) {
    return v >= 1.0 ? std::min(static_cast<std::size_t>(v), last) : 0;
  }
  static std::size_t BucketOf(const GeoVector2& p) {
    return Clamped(p.y, kRows - 1) * kColumns + Clamped(p.x, kColumns - 1);
  }

  void Leave(std::size_t i) {
    live_[i] = false;
    pyramid_.Leave(BucketOf(points_[i]));
  }

  // The points (still there) that lie in the ear. Vertices are the points'
  // numbers; corners of an ear that are none of the points have numbers of
  // their own, past them.
  std::vector<std::size_t> PointsIn(const EarTest& ear) const {
    std::vector<std::size_t> in;
    for (std::size_t i = 0; i < points_.size(); ++i)
      if (live_[i] && ear.Holds(points_[i], static_cast<USHORT>(i))) in.push_back(i);
    return in;
  }
  // The points the pyramid's search meets in the buckets it looks into, when
  // every bucket answers none, so that it looks into all it would. With
  // holdCorners the buckets of the ear's corners that are points still there
  // are handed in as held, as the ear cycle does with its corners.
  std::vector<std::size_t> PyramidMeets(EarTest ear, bool holdCorners = false) const {
    ear.SetLimits();
    std::vector<std::pair<std::size_t, std::size_t>> held;
    for (const auto& [p, v] : {std::pair{ear.pa, ear.va}, {ear.pb, ear.vb}, {ear.pc, ear.vc}})
      if (holdCorners && v < points_.size() && live_[v])
        held.emplace_back(Clamped(p.x, kColumns - 1), Clamped(p.y, kRows - 1));
    std::vector<std::size_t> met;
    const auto scan = [&](std::size_t k) -> USHORT {
      for (const std::size_t i : buckets_[k])
        if (live_[i] && ear.Holds(points_[i], static_cast<USHORT>(i))) met.push_back(i);
      return kNone;
    };
    EXPECT_EQ(pyramid_.Find(ear, Clamped(ear.lo.x, kColumns - 1), Clamped(ear.hi.x, kColumns - 1),
                            Clamped(ear.lo.y, kRows - 1), Clamped(ear.hi.y, kRows - 1), scan, held),
              kNone);
    std::sort(met.begin(), met.end());
    return met;
  }

  std::vector<GeoVector2> points_;
  std::vector<bool> live_;
  std::vector<std::vector<std::size_t>> buckets_;
  BucketPyramid pyramid_;
};

constexpr USHORT kCornerA = 1000, kCornerB = 1001, kCornerC = 1002;

TEST_F(PyramidFixture, FindsAPointOnASideAndNoneJustOutsideALongThinEar) {
  struct Case {
    const char* name;
    GeoVector2 a, b, c;
    bool holds;
  };
  const Case cases[] = {
      {"base points on the ear's top side", {0.05, 1.0}, {0.0, 0.5}, {15.95, 1.0}, true},
      {"base points a hair above its sloping side", {0.29, 1.0}, {0.21, 1.0}, {15.9, 0.5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EarTest ear(c.a, c.b, c.c, kCornerA, kCornerB, kCornerC);
    ASSERT_GT(ear.d, 0.0);
    EXPECT_EQ(!PointsIn(ear).empty(), c.holds);
    EXPECT_EQ(PyramidMeets(ear), PointsIn(ear));
  }
}

TEST_F(PyramidFixture, AgreesWithEveryPointLookedAtForRandomEarsAsPointsLeave) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> x(-1.0, 17.0), y(-1.0, 5.0);
  std::uniform_int_distribution<std::size_t> pick(0, points_.size() - 1);
  for (int round = 0; round < 6; ++round) {
    for (int k = 0; k < 300; ++k) {
      GeoVector2 a{x(random), y(random)}, b{x(random), y(random)}, c{x(random), y(random)};
      USHORT va = kCornerA, vb = kCornerB, vc = kCornerC;
      // Every third an ear whose corners are three of the points.
      if (k % 3 == 1) {
        const std::size_t i = pick(random), j = pick(random), l = pick(random);
        a = points_[i], b = points_[j], c = points_[l];
        va = static_cast<USHORT>(i), vb = static_cast<USHORT>(j), vc = static_cast<USHORT>(l);
      }
      // Every third ear is a sliver between two of the points, its corners
      // those points' vertices, lying along the points of a line.
      if (k % 3 == 0) {
        const std::size_t i = pick(random), j = pick(random);
        a = points_[i], c = points_[j], va = static_cast<USHORT>(i), vc = static_cast<USHORT>(j);
        b = {(a.x + c.x) / 2, (a.y + c.y) / 2 - 1e-3};
      }
      EarTest ear(a, b, c, va, vb, vc);
      if (!(ear.d > 0.0)) ear = EarTest(c, b, a, vc, vb, va);
      if (!(ear.d > 0.0)) continue;
      const std::vector<std::size_t> in = PointsIn(ear);
      for (const bool holdCorners : {false, true})
        ASSERT_EQ(PyramidMeets(ear, holdCorners), in)
            << "ear (" << a.x << ", " << a.y << ") (" << b.x << ", " << b.y << ") (" << c.x << ", " << c.y
            << ") in round " << round << (holdCorners ? ", corners held" : "");
    }
    for (int k = 0; k < 40; ++k) {
      const std::size_t i = pick(random);
      if (live_[i]) Leave(i);
    }
  }
}

}  // namespace
}  // namespace ov::faceter
