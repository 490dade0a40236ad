#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "kernel/geo_vector.h"

namespace {

using ov::GeoVector2;
using ov::GeoVector3;

TEST(HugeExtent, HasTheBitPatternEveryModuleComparesWith) {
  const double expected = 100000000001.76813;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ov::HUGE_EXTENT), std::bit_cast<std::uint64_t>(expected));
  // Computing it again (as another module's initialisation does) gives the same bits.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(ov::InitHugeExtent()), std::bit_cast<std::uint64_t>(expected));
}

struct EqualityCase {
  GeoVector3 a, b;
  bool equal;
};

TEST(VectorEquality, ToleranceIsAbsolutePerCoordinateAndInclusive) {
  const EqualityCase cases[] = {
      {{0, 0, 0}, {1e-6, 0, 0}, true},   // exactly the tolerance counts as equal
      {{0, 0, 0}, {1.5e-6, 0, 0}, false},
      {{0, 0, 0}, {0, -1e-6, 0}, true},
      {{0, 0, 0}, {0, 0, -1.5e-6}, false},
      {{5, 5, 5}, {5 + 9e-7, 5 - 9e-7, 5 + 9e-7}, true},
      {{1e9, 0, 0}, {1e9 + 1e-3, 0, 0}, false},  // absolute, not relative
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ") vs (" << c.b.x << ","
                                    << c.b.y << "," << c.b.z << ")");
    EXPECT_EQ(ov::Equal3(c.a, c.b), c.equal);
    EXPECT_EQ(ov::Equal3(c.b, c.a), c.equal);
    // The same per-coordinate rule in 2D, on each coordinate pair the 3D case offsets.
    if (c.a.z == c.b.z) {
      EXPECT_EQ(ov::Equal2({c.a.x, c.a.y}, {c.b.x, c.b.y}), c.equal);
    }
  }
}

struct AngleCase {
  GeoVector2 v;
  double angle;
};

TEST(AngleOfVector2, LiesInZeroToTwoPiAndIsZeroForANullVector) {
  const double pi = ov::kPi;
  const AngleCase cases[] = {
      {{1, 0}, 0},           {{0, 1}, pi / 2},      {{-1, 0}, pi},           {{-1, -0.0}, pi},
      {{0, -1}, 3 * pi / 2}, {{1, -1}, 7 * pi / 4}, {{1e-7, -1e-7}, 0},      {{0, 0}, 0},
      {{-3, 3}, 3 * pi / 4}, {{2e-6, 0}, 0},        {{0, 2e-6}, pi / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.v.x << ", " << c.v.y << ")");
    EXPECT_DOUBLE_EQ(ov::AngleOfVector2(c.v), c.angle);
  }
}

TEST(Normalized3, ScalesToUnitLengthAndLeavesAZeroVectorUnchanged) {
  const GeoVector3 unit = ov::Normalized3({3, 0, 4});
  EXPECT_DOUBLE_EQ(unit.x, 0.6);
  EXPECT_DOUBLE_EQ(unit.z, 0.8);
  // No length, no direction: the zero vector stays the zero vector, not NaN.
  const GeoVector3 zero = ov::Normalized3({0, 0, 0});
  EXPECT_EQ(zero.x, 0.0);
  EXPECT_EQ(zero.y, 0.0);
  EXPECT_EQ(zero.z, 0.0);
  // A tiny vector still has a direction; one whose squared length underflows
  // to zero is left as it is rather than divided into infinity.
  EXPECT_DOUBLE_EQ(ov::Normalized3({0, 1e-150, 0}).y, 1.0);
  EXPECT_EQ(ov::Normalized3({0, 1e-300, 0}).y, 1e-300);
}

TEST(ProjectOnto3, KeepsThePartAlongBAndIsZeroOntoAZeroVector) {
  const GeoVector3 p = ov::ProjectOnto3({3, 4, 5}, {0, 2, 0});
  EXPECT_TRUE(ov::Equal3(p, {0, 4, 0}));
  const GeoVector3 z = ov::ProjectOnto3({3, 4, 5}, {0, 0, 0});
  EXPECT_FALSE(std::isnan(z.x) || std::isnan(z.y) || std::isnan(z.z));
  EXPECT_TRUE(ov::Equal3(z, {0, 0, 0}));
}

TEST(Cross3, IsRightHanded) {
  EXPECT_TRUE(ov::Equal3(ov::Cross3(ov::UnitAxis3(0), ov::UnitAxis3(1)), ov::UnitAxis3(2)));
  EXPECT_TRUE(ov::Equal3(ov::Cross3(ov::UnitAxis3(1), ov::UnitAxis3(2)), ov::UnitAxis3(0)));
  EXPECT_TRUE(ov::Equal3(ov::Cross3(ov::UnitAxis3(2), ov::UnitAxis3(0)), ov::UnitAxis3(1)));
  EXPECT_TRUE(ov::Equal3(ov::UnitAxis3(3), {0, 0, 0}));
}

TEST(Lerp, HitsBothEndsExactlyAndTheMiddle) {
  const GeoVector3 p0{1, -2, 0.1}, p1{7, 4, 0.3};
  EXPECT_EQ(ov::Lerp3(p0, p1, 0.0).z, p0.z);
  EXPECT_EQ(ov::Lerp3(p0, p1, 1.0).z, p1.z);
  EXPECT_TRUE(ov::Equal3(ov::Lerp3(p0, p1, 0.5), {4, 1, 0.2}));
  const GeoVector2 q = ov::Lerp2({0, 10}, {10, 0}, 0.25);
  EXPECT_DOUBLE_EQ(q.x, 2.5);
  EXPECT_DOUBLE_EQ(q.y, 7.5);
}

}  // namespace
