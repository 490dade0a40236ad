// Polar angles with the stored constants, and lines of the XY plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "toolkit/angle_constants.h"
#include "toolkit/angle_utils.h"
#include "toolkit/line_2d.h"

namespace {

using namespace ov;

// The test pins the exact stored values instead of the library's pi. kToolkitPi must differ from
// acos(-1), and the two-pi and half-pi constants must equal these literals bit for bit, so any
// edit to the constants fails here.
TEST(AngleUtils, StoredConstantsAreTheTruncatedOnes) {
  EXPECT_NE(kToolkitPi, std::acos(-1.0));
  EXPECT_EQ(kToolkitTwoPi, 6.28318530717958);
  EXPECT_EQ(kToolkitHalfPi, 1.570796326794895);
}

TEST(AngleUtils, PolarAngles) {
  struct Case {
    double x, y, angle;
  };
  // Expected angles lie in (0, 2π]. The positive x axis gives kToolkitTwoPi, not 0, and the zero
  // vector gives three halves of pi, the same as straight down. Diagonals are built from atan(1)
  // so that quadrant placement is checked apart from the constants: (-1, -1) must give π + π/4.
  const Case two_pi_cases[] = {
      {1, 0, kToolkitTwoPi}, {0, 0, kToolkitThreeHalfPi}, {-1, 0, kToolkitPi},
      {0, 2, kToolkitHalfPi}, {0, -2, kToolkitThreeHalfPi}, {1, 1, std::atan(1.0)},
      {-1, 1, kToolkitPi - std::atan(1.0)}, {-1, -1, kToolkitPi + std::atan(1.0)},
      {1, -1, kToolkitTwoPi - std::atan(1.0)},
  };
  for (const Case& c : two_pi_cases) EXPECT_DOUBLE_EQ(angle_of_vector_2pi(c.x, c.y), c.angle) << c.x << "," << c.y;
  // The variant without the 2pi suffix keeps atan2's signed range in the third quadrant, so (-1,
  // -1) gives -3π/4. Yet the origin still maps to three halves of pi, and x = 1e-9 snaps to
  // exactly half pi, which is why EXPECT_EQ is used rather than a tolerance.
  EXPECT_DOUBLE_EQ(angle_of_vector(-1, -1), std::atan2(-1.0, -1.0));
  EXPECT_EQ(angle_of_vector(0, 0), kToolkitThreeHalfPi);
  EXPECT_EQ(angle_of_vector(1e-9, 1), kToolkitHalfPi);
}

TEST(AngleUtils, NormalizeSnapAndFmod) {
  // fmod_trunc keeps the sign of the dividend: -7.5 against 2 leaves -1.5, not 0.5.
  EXPECT_DOUBLE_EQ(fmod_trunc(7.5, 2), 1.5);
  EXPECT_DOUBLE_EQ(fmod_trunc(-7.5, 2), -1.5);
  // normalize_angle treats the two ends differently: -2π maps to 2π while 2π maps to 0. Values one
  // unit outside the range shift by one turn, so -1 becomes 2π - 1.
  EXPECT_EQ(normalize_angle(-kToolkitTwoPi), kToolkitTwoPi);
  EXPECT_EQ(normalize_angle(kToolkitTwoPi), 0.0);
  EXPECT_DOUBLE_EQ(normalize_angle(-1.0), kToolkitTwoPi - 1.0);
  EXPECT_DOUBLE_EQ(normalize_angle(kToolkitTwoPi + 1.0), 1.0);
  // snap_to_step rounds halves away from zero (2.5 to 3, -2.5 to -3) and returns 0 for a zero
  // step. It also yields a negative zero for 0 with step 1, which only signbit can tell apart.
  EXPECT_EQ(snap_to_step(2.5, 1), 3.0);
  EXPECT_EQ(snap_to_step(-2.5, 1), -3.0);
  EXPECT_EQ(snap_to_step(0.3, 0), 0.0);
  EXPECT_EQ(snap_to_step(2.4, 1), 2.0);
  EXPECT_TRUE(std::signbit(snap_to_step(0.0, 1)));
}

// The return code picks the line's form. It is 1 for a vertical line, with s receiving the shared
// x. It is 2 for a horizontal line, with o receiving the shared y. It is 0 otherwise: through
// (1,1) and (3,5) the slope is 4 / 2 = 2 and the offset is 1 - 2·1 = -1.
TEST(Line2d, Coefficients) {
  const double a[] = {1, 1}, b[] = {1, 5}, c[] = {3, 1}, d[] = {3, 5};
  double s = 0, o = 0;
  EXPECT_EQ(line_coefficients_2d(a, b, &s, &o), 1);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(line_coefficients_2d(a, c, &s, &o), 2);
  EXPECT_EQ(o, 1.0);
  EXPECT_EQ(line_coefficients_2d(a, d, &s, &o), 0);
  EXPECT_DOUBLE_EQ(s, 2.0);
  EXPECT_DOUBLE_EQ(o, -1.0);
}

TEST(Line2d, Intersections) {
  struct Case {
    double p1[2], p2[2], p3[2], p4[2];
    int code;
    double x, y;
  };
  // Each pairing of vertical, horizontal and general lines appears in both orders. Parallel pairs,
  // including two verticals and two horizontals, must return -1, and their x and y are then not
  // checked.
  const Case cases[] = {
      {{1, 0}, {1, 5}, {0, 2}, {4, 2}, 0, 1, 2},        // vertical, horizontal
      {{1, 0}, {1, 5}, {0, 0}, {2, 2}, 0, 1, 1},        // vertical, general
      {{0, 2}, {4, 2}, {3, 0}, {3, 1}, 0, 3, 2},        // horizontal, vertical
      {{0, 2}, {4, 2}, {0, 0}, {1, 1}, 0, 2, 2},        // horizontal, general
      {{0, 0}, {1, 1}, {5, 0}, {5, 1}, 0, 5, 5},        // general, vertical
      {{0, 0}, {1, 1}, {0, 3}, {1, 3}, 0, 3, 3},        // general, horizontal
      {{0, 0}, {1, 1}, {0, 2}, {2, 0}, 0, 1, 1},        // two general
      {{0, 0}, {1, 1}, {0, 1}, {1, 2}, -1, 0, 0},       // parallel
      {{1, 0}, {1, 1}, {2, 0}, {2, 1}, -1, 0, 0},       // two vertical
      {{0, 1}, {1, 1}, {0, 2}, {1, 2}, -1, 0, 0},       // two horizontal
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    EXPECT_EQ(intersect_lines_2d(&x, &y, c.p1, c.p2, c.p3, c.p4), c.code);
    if (c.code == 0) {
      EXPECT_NEAR(x, c.x, 1e-12);
      EXPECT_NEAR(y, c.y, 1e-12);
    }
  }
}

TEST(Line2d, DistancesAndSigns) {
  const double p1[] = {0, 1}, p2[] = {2, 5}, q[] = {0, 6};
  double a = 0, b = 0, c = 0;
  // Through (0,1) and (2,5) the line is 2x - y + 1 = 0. The distance of (0,6) is then |0 - 6 + 1|
  // / sqrt(4 + 1) = 5/√5.
  line_through_points_2d(p1, p2, &a, &b, &c);
  EXPECT_DOUBLE_EQ(a, 2.0);
  EXPECT_EQ(b, -1.0);
  EXPECT_DOUBLE_EQ(c, 1.0);
  EXPECT_NEAR(point_line_distance_2d(q, p1, p2), 5.0 / std::sqrt(5.0), 1e-12);
  const double o[] = {0, 0}, left[] = {-3, 4}, up[] = {0, 2}, down[] = {0, -2};
  // The signed distance has the length of the vector between the points. Its sign is negative from
  // the origin to (-3,4) and positive for the reverse, positive straight up and negative straight
  // down, and the result is zero for equal points.
  EXPECT_DOUBLE_EQ(signed_distance_2d(o, left), -5.0);
  EXPECT_DOUBLE_EQ(signed_distance_2d(left, o), 5.0);
  EXPECT_DOUBLE_EQ(signed_distance_2d(o, up), 2.0);
  EXPECT_DOUBLE_EQ(signed_distance_2d(o, down), -2.0);
  EXPECT_EQ(signed_distance_2d(o, o), 0.0);
}

TEST(Line2d, ArcCentreFromChordFindsTheCentreForAnyChord) {
  // A quarter arc of radius 5 about (1, 2) from angle 0 to 90 degrees would
  // lie on the left; the centre is on the right of p1 -> p2 for the reverse.
  const double p1[] = {1, 7}, p2[] = {6, 2};
  // The preset 9s show which coordinates the call writes; the third must come back as 0.
  double centre[3] = {9, 9, 9};
  // The function prints its result, so stdout is captured to check the radius text and keep it out
  // of the test log.
  testing::internal::CaptureStdout();
  EXPECT_EQ(arc_centre_from_chord(centre, p1, p2, 90.0), 0);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NEAR(centre[0], 1.0, 1e-12);
  EXPECT_NEAR(centre[1], 2.0, 1e-12);
  EXPECT_EQ(centre[2], 0.0);
  EXPECT_NE(printed.find("Cercle de centre "), std::string::npos);
  EXPECT_NE(printed.find("       de rayon  5"), std::string::npos);

  // An unequal chord (|dx| != |dy|) still gives an equidistant centre.
  const double q1[] = {0, 0}, q2[] = {4, 1};
  testing::internal::CaptureStdout();
  // At 60 degrees the chord and the two radii form an equilateral triangle, so the radius equals
  // the chord length √17. Only equidistance at that radius is checked, not which side the centre
  // falls on.
  EXPECT_EQ(arc_centre_from_chord(centre, q1, q2, 60.0), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(std::hypot(centre[0], centre[1]), std::hypot(centre[0] - 4, centre[1] - 1), 1e-12);
  EXPECT_NEAR(std::hypot(centre[0], centre[1]), std::hypot(4.0, 1.0), 1e-12);  // 60 degrees: r = chord

  const double h1[] = {0, 0}, h2[] = {4, 0};
  centre[0] = 42;
  // A chord along the x axis at 90 degrees returns 1 and writes nothing: centre[0] keeps the 42
  // set just before.
  EXPECT_EQ(arc_centre_from_chord(centre, h1, h2, 90.0), 1);
  EXPECT_EQ(centre[0], 42.0);
}

}  // namespace
