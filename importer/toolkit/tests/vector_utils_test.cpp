// Vector and point arithmetic over direction and point records.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry_builders.h"
#include "toolkit/angle_constants.h"
#include "toolkit/vector_utils.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// The first member is left empty; only the three ratios matter here.
direction Dir(double x, double y, double z) { return direction{{}, x, y, z}; }

TEST(VectorUtils, LengthsAndProductsUseTheFirstNRatios) {
  const direction a = Dir(3, 4, 12);
  const direction b = Dir(1, 2, 3);
  // With n = 2 only x and y count: sqrt(9+16) = 5; with n = 3, sqrt(9+16+144) = 13.
  EXPECT_DOUBLE_EQ(vector_length(&a, 2), 5.0);
  EXPECT_DOUBLE_EQ(vector_length(&a, 3), 13.0);
  // 3·1 + 4·2 = 11 over two ratios, plus 12·3 gives 47 over three.
  EXPECT_DOUBLE_EQ(dot_product(&a, &b, 2), 11.0);
  EXPECT_DOUBLE_EQ(dot_product(&a, &b, 3), 47.0);
  const double u[] = {1, 2, 3, 4};
  EXPECT_DOUBLE_EQ(dot_product_array(u, u, 4), 30.0);
  direction c;
  cross_product(Dir(1, 0, 0), Dir(0, 1, 0), &c);
  EXPECT_DOUBLE_EQ(c.z, 1.0);
  cross_product(Dir(0, 1, 0), Dir(0, 0, 1), &c);
  EXPECT_DOUBLE_EQ(c.x, 1.0);
}

TEST(VectorUtils, NormalizeRefusesShortVectorsAndLeavesTheTarget) {
  direction d = Dir(0, 3, 4);
  EXPECT_EQ(normalize_vector(&d, &d, 3), 1);  // in place
  EXPECT_DOUBLE_EQ(d.y, 0.6);
  EXPECT_DOUBLE_EQ(d.z, 0.8);
  const direction tiny = Dir(1e-9, 0, 0);
  direction target = Dir(7, 8, 9);
  // A length of 1e-9 is refused: the result is 0 and the target keeps its values.
  EXPECT_EQ(normalize_vector(&tiny, &target, 3), 0);
  EXPECT_DOUBLE_EQ(target.x, 7.0);
  const direction flat = Dir(3, 4, 100);
  // Only x and y are scaled, by their length 5, so x = 3/5 = 0.6.
  EXPECT_EQ(normalize_vector(&flat, &target, 2), 1);
  EXPECT_DOUBLE_EQ(target.x, 0.6);
  EXPECT_DOUBLE_EQ(target.z, 9.0);  // beyond n: untouched
}

TEST(VectorUtils, PointsFollowTheFirstPointsDimension) {
  // The second field is the dimension; a has 2, so its z of 100 plays no part.
  cartesian_point a{{}, 2, 1, 1, 100};
  cartesian_point b{{}, 3, 4, 5, -100};
  // Over x and y, b − a = (3, 4), distance 5; d's z stays 42.
  EXPECT_DOUBLE_EQ(point_distance(&a, &b), 5.0);
  direction d = Dir(0, 0, 42);
  point_difference(&a, &b, &d);
  EXPECT_DOUBLE_EQ(d.x, 3.0);
  EXPECT_DOUBLE_EQ(d.y, 4.0);
  EXPECT_DOUBLE_EQ(d.z, 42.0);
  // The tolerance bounds each coordinate difference, not the distance: the larger is 4, so 4.0
  // passes and 3.9 fails.
  EXPECT_EQ(points_within_tolerance(&a, &b, 4.0), 1);
  EXPECT_EQ(points_within_tolerance(&a, &b, 3.9), 0);
  a.dimension = 0;
  // Dimension 0 compares no coordinate, so even a zero tolerance holds.
  EXPECT_EQ(points_within_tolerance(&a, &b, 0.0), 1);
  a.dimension = 1000;  // a hostile dimension never reads past z
  EXPECT_NEAR(point_distance(&a, &b), std::sqrt(9 + 16 + 200.0 * 200.0), 1e-9);
  cartesian_point c{{}, 3, 4, 5, -100 + 1e-9};
  // 1e-9 apart counts as coinciding; 1e-7 more does not.
  EXPECT_EQ(points_coincide(&b, &c), 1);
  c.z += 1e-7;
  EXPECT_EQ(points_coincide(&b, &c), 0);
}

TEST(VectorUtils, PointLineDistance) {
  cartesian_point o{{}, 3, 0, 0, 0};
  cartesian_point q{{}, 3, 10, 0, 0};
  cartesian_point p{{}, 3, 5, 3, 4};
  // p lies 3 and 4 off the x axis through o and q, so 9 + 16 = 25.
  EXPECT_NEAR(point_line_distance_squared(&p, &o, &q), 25.0, 1e-12);
  EXPECT_NEAR(point_line_distance(&p, &o, &q), 5.0, 1e-12);
}

TEST(VectorUtils, UnitDirections) {
  double x = 9, y = 9, z = 9;
  unit_direction_2d(1, 1, 4, 5, &x, &y);
  EXPECT_DOUBLE_EQ(x, 0.6);
  EXPECT_DOUBLE_EQ(y, 0.8);
  // Coincident ends give the zero vector rather than a division by zero.
  unit_direction_2d(1, 1, 1, 1, &x, &y);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  unit_direction_3d(0, 0, 0, 0, 3, 4, &x, &y, &z);
  EXPECT_DOUBLE_EQ(y, 0.6);
  EXPECT_DOUBLE_EQ(z, 0.8);
}

TEST(VectorUtils, AngleBetweenVectors) {
  struct Case {
    std::array<double, 3> a, b;
    int code;
    double angle;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 2, 0}, 1, kToolkitHalfPi},
      {{1, 1, 0}, {1, 0, 0}, 1, std::acos(1 / std::sqrt(2.0))},
      // Rounding puts the cosine of these just past 1 or -1: clamped, no NaN.
      {{0.1, 0.7, 0.3}, {0.3, 2.1, 0.9}, 1, 0.0},
      {{0.1, 0.7, 0.3}, {-0.3, -2.1, -0.9}, 1, std::acos(-1.0)},
      {{0, 0, 0}, {1, 0, 0}, 0, -7.0},
  };
  for (const Case& c : cases) {
    // Starting at −7 lets the zero-vector case check that a refused call leaves the result
    // untouched.
    double result = -7.0;
    EXPECT_EQ(angle_between_vectors(&result, c.a.data(), c.b.data()), c.code);
    EXPECT_FALSE(std::isnan(result));
    EXPECT_NEAR(result, c.angle, 1e-7);
  }
}

}  // namespace
