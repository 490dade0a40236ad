/*
 * Checks how an axis and an optional x direction become a right-handed unit frame.
 * OrthonormalizeFrame does the work, falling back to AnyPerpendicular when no usable x is given.
 * AngleInFrame and CirclePointAt3 convert between angles in [0, 2π) and points on a circle around
 * the axis. Every frame here is built by the Frame helper through OrthonormalizeFrame, so the
 * angle and circle checks depend on it being correct.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/geo_frame.h"

namespace {

using ov::GeoFrame3;
using ov::GeoVector3;

// yDirection is left default for OrthonormalizeFrame to compute; with useGivenX false the x passed
// in is expected to play no part.
GeoFrame3 Frame(GeoVector3 axis, GeoVector3 x = {}, bool useGivenX = false) {
  GeoFrame3 frame;
  frame.axis = axis;
  frame.xDirection = x;
  ov::OrthonormalizeFrame(frame, useGivenX);
  return frame;
}

bool HasNaN(const GeoVector3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

::testing::AssertionResult IsOrthonormalRightHanded(const GeoFrame3& f) {
  // Seven deviations that are zero only for an orthonormal right-handed frame: three lengths minus
  // one, three pairwise dot products, and (axis × x)·y minus one, which is zero only when y equals
  // axis × x.
  const double checks[] = {ov::Length3(f.axis) - 1,          ov::Length3(f.xDirection) - 1,
                           ov::Length3(f.yDirection) - 1,    ov::Dot3(f.axis, f.xDirection),
                           ov::Dot3(f.axis, f.yDirection),   ov::Dot3(f.xDirection, f.yDirection),
                           ov::Dot3(ov::Cross3(f.axis, f.xDirection), f.yDirection) - 1};
  // One absolute bound for every check; all seven quantities are of order one once the vectors are
  // unit length.
  for (double c : checks)
    if (std::fabs(c) > 1e-12) return ::testing::AssertionFailure() << "deviation " << c;
  return ::testing::AssertionSuccess();
}

TEST(OrthonormalizeFrame, GramSchmidtOnTheGivenX) {
  // Axis (0, 0, 2) normalises to z. x (1, 0, 1) loses its axial part (0, 0, 1) and becomes (1, 0,
  // 0), and y = z × x = (0, 1, 0).
  const GeoFrame3 f = Frame({0, 0, 2}, {1, 0, 1}, true);
  EXPECT_TRUE(ov::Equal3(f.axis, {0, 0, 1}));
  EXPECT_TRUE(ov::Equal3(f.xDirection, {1, 0, 0}));
  EXPECT_TRUE(ov::Equal3(f.yDirection, {0, 1, 0}));
}

TEST(OrthonormalizeFrame, WithoutXTakesAnyPerpendicularWhateverXHeld) {
  const GeoFrame3 f = Frame({0, 0, 1}, {0, 5, 0}, false);
  EXPECT_TRUE(ov::Equal3(f.xDirection, {1, 0, 0}));
  EXPECT_TRUE(ov::Equal3(f.yDirection, {0, 1, 0}));
}

TEST(OrthonormalizeFrame, GivesOrthonormalRightHandedFramesKeepingTheSideOfX) {
  const GeoVector3 axes[] = {{1, 2, 3}, {-4, 0.5, 0}, {0, 0, -1}, {1e-3, 1e-3, 7}, {1e5, -3e5, 2e5}};
  const GeoVector3 xs[] = {{1, 0, 0}, {0, 1, 1}, {-2, 3, -1}};
  for (const auto& axis : axes) {
    for (const auto& x : xs) {
      SCOPED_TRACE(testing::Message() << "axis (" << axis.x << "," << axis.y << "," << axis.z << ") x (" << x.x
                                      << "," << x.y << "," << x.z << ")");
      const GeoFrame3 given = Frame(axis, x, true);
      EXPECT_TRUE(IsOrthonormalRightHanded(given));
      // A positive dot product with the given x shows it was orthogonalised, neither flipped nor
      // swapped for a fallback.
      EXPECT_GT(ov::Dot3(given.xDirection, x), 0.0);  // x is kept, not replaced
      EXPECT_TRUE(IsOrthonormalRightHanded(Frame(axis, x, false)));
    }
  }
}

TEST(OrthonormalizeFrame, DegenerateInputGivesNoNaNAndAProperFallbackX) {
  struct Case {
    const char* what;
    GeoVector3 axis, x;
    bool useGivenX;
  };
  const Case cases[] = {
      {"zero axis, given x", {0, 0, 0}, {1, 0, 0}, true},
      {"zero axis, no x", {0, 0, 0}, {0, 0, 0}, false},
      {"zero axis, zero x", {0, 0, 0}, {0, 0, 0}, true},
      {"x parallel to the axis", {0, 0, 3}, {0, 0, 1}, true},
      {"x antiparallel to a skew axis", {1, 2, 3}, {-2, -4, -6}, true},
      // Parallel, but Gram-Schmidt leaves a rounding residue of about 1e-16
      // that points anywhere (even along the axis) once normalised.
      {"x parallel to (1, 1, 1)", {1, 1, 1}, {7, 7, 7}, true},
      {"x parallel to a skew axis", {0.3, -0.7, 0.11}, {0.9, -2.1, 0.33}, true},
      {"x zero", {0, 1, 0}, {0, 0, 0}, true},
      {"axis within the tolerance along z", {0, 0, 1e-7}, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const GeoFrame3 f = Frame(c.axis, c.x, c.useGivenX);
    // Every case must avoid NaN, including a zero axis, where normalising would otherwise divide
    // by zero.
    EXPECT_FALSE(HasNaN(f.axis) || HasNaN(f.xDirection) || HasNaN(f.yDirection));
    if (c.axis.x != 0 || c.axis.y != 0 || c.axis.z != 0) {
      // What can be normalised is: the fallback x is a proper perpendicular.
      EXPECT_TRUE(IsOrthonormalRightHanded(f));
    } else {
      // A zero axis has no direction, so it stays zero and only x is required to be a unit vector.
      EXPECT_TRUE(ov::Equal3(f.axis, {0, 0, 0}));
      EXPECT_NEAR(ov::Length3(f.xDirection), 1.0, 1e-12);
    }
  }
}

struct PerpendicularCase {
  GeoVector3 a, expected;
};

TEST(AnyPerpendicular, BranchesOnTheZToleranceAndNormalises) {
  // l is the length of (-2, 1e-7), the (-y, x, 0) that the small-z branch normalises. The other
  // cases fit (z, 0, -x) normalised, for example (3, 0, 4) giving (4, 0, -3)/5 = (0.8, 0, -0.6).
  const double l = std::sqrt(4 + 1e-14);
  const PerpendicularCase cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {-1, 0, 0}},
      {{1e-7, 2, 1e-7}, {-2 / l, 1e-7 / l, 0}},  // |z| within the tolerance: second branch
      {{3, 0, 4}, {0.8, 0, -0.6}},
      {{0, 0, 0}, {1, 0, 0}},  // nothing to be perpendicular to: any unit vector, never NaN
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.a.x << "," << c.a.y << "," << c.a.z << ")");
    const GeoVector3 p = ov::AnyPerpendicular(c.a);
    EXPECT_NEAR(p.x, c.expected.x, 1e-15);
    EXPECT_NEAR(p.y, c.expected.y, 1e-15);
    EXPECT_NEAR(p.z, c.expected.z, 1e-15);
  }
}

TEST(AngleInFrame, IgnoresTheAxialComponentAndWrapsIntoZeroToTwoPi) {
  // A z axis with no x gives x (1, 0, 0) and y (0, 1, 0), as AnyPerpendicular yields for (0, 0,
  // 1).
  const GeoFrame3 f = Frame({0, 0, 1});
  const double pi = ov::kPi;
  const struct {
    GeoVector3 v;
    double angle;
  } cases[] = {
      {{1, 0, 0}, 0},       {{0, 1, 0}, pi / 2}, {{0, -1, 0}, 3 * pi / 2}, {{1, 0, 5}, 0},
      {{0, 1, 5}, pi / 2},  {{0, -1, 5}, 3 * pi / 2},
      {{-1, 0, 0}, pi},     {{0, 0, 0}, 0},      {{0, 0, 2}, 0},  // along the axis: atan2(0, 0)
      {{1e-7, -1e-7, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.v.x << "," << c.v.y << "," << c.v.z << ")");
    // Case (1e-7, -1e-7, 0) would be 7π/4 by atan2, yet 0 is expected, so components this small
    // must count as zero.
    EXPECT_DOUBLE_EQ(ov::AngleInFrame(f, c.v), c.angle);
  }
}

TEST(CirclePointAt3, RunsFromXDirectionTowardsYDirection) {
  const GeoFrame3 f = Frame({1, 0, 0});  // x (0, 1, 0), y (0, 0, 1)
  EXPECT_TRUE(ov::Equal3(ov::PointOnCircleInFrame(f, 0), {0, 1, 0}));
  // Radius 2 at π/2 from centre (1, 2, 3) moves 2 along y = (0, 0, 1), giving (1, 2, 5).
  EXPECT_TRUE(ov::Equal3(ov::CirclePointAt3({1, 2, 3}, f, 2, ov::kPi / 2), {1, 2, 5}));
  // Round trip through the angle of the offset.
  for (double t : {0.0, 0.3, 2.0, 4.0, 6.2}) {
    const GeoVector3 p = ov::CirclePointAt3({1, 2, 3}, f, 2, t);
    // Sub3 recovers the offset from the centre. Every t here is below 2π (6.2 < 6.283), so no wrap
    // changes the angle.
    EXPECT_NEAR(ov::AngleInFrame(f, ov::Sub3(p, {1, 2, 3})), t, 1e-12);
  }
}

}  // namespace
