// The rotation of a placement as an axis and an angle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "axis_angle.h"

namespace ov::part {
namespace {

using Matrix = std::array<double, 9>;  // column by column: R(r, c) = m[3c + r]

// Shorthand used by the expected angles below.
constexpr double pi = std::numbers::pi;

// The rotation by angle about the unit axis u (Rodrigues), stored as m.
Matrix Rotation(const GeoVector3& u, double angle) {
  // Rodrigues' formula, R = cI + s[u]x + t u u^T with t = 1 - c, written as rows. The loop below
  // stores R(row, col) at m[3col + row].
  const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  const double r[3][3] = {{t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
                          {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x},
                          {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c}};
  Matrix m{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m[3 * col + row] = r[row][col];
  return m;
}

void ExpectSameMatrix(const Matrix& a, const Matrix& b, double tolerance) {
  // Compares element by element, with the failing index in the message.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

TEST(Determinant3, RotationsReflectionsAndDegenerateRows) {
  struct Case {
    const char* name;
    Matrix m;
    double expected;
  };
  // Matrices are given column by column. In the general case the determinant is 2(2*2 - 1) +
  // 1(-1*2 - 0) = 6 - 2 = 4. Swapped or mirrored axes give -1, and a zero row gives 0.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, 1.0},
      {"90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1.0},
      {"mirror in z", {1, 0, 0, 0, 1, 0, 0, 0, -1}, -1.0},
      {"rows exchanged", {0, 1, 0, 1, 0, 0, 0, 0, 1}, -1.0},
      {"scaled", {2, 0, 0, 0, 3, 0, 0, 0, 4}, 24.0},
      {"zero row", {1, 2, 3, 0, 0, 0, 4, 5, 6}, 0.0},
      {"general", {2, -1, 0, -1, 2, -1, 0, -1, 2}, 4.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Determinant3(c.m.data()), c.expected, 1e-12) << c.name;
}

// Arguments need not be unit length: (1, 1) gives pi/4. The result lies in [0, 2pi), so sin -1
// gives 3pi/2 rather than -pi/2.
TEST(AngleFromCosSin, QuadrantsAndAxes) {
  EXPECT_DOUBLE_EQ(AngleFromCosSin(0.0, 1.0), pi / 2);
  EXPECT_DOUBLE_EQ(AngleFromCosSin(0.0, -1.0), 3 * pi / 2);
  EXPECT_DOUBLE_EQ(AngleFromCosSin(1.0, 1.0), pi / 4);
  EXPECT_DOUBLE_EQ(AngleFromCosSin(1.0, -1.0), 7 * pi / 4);
  EXPECT_DOUBLE_EQ(AngleFromCosSin(-1.0, 1.0), 3 * pi / 4);
  EXPECT_DOUBLE_EQ(AngleFromCosSin(-1.0, 0.0), pi);
}

TEST(MatrixToAxisAngle, KnownRotations) {
  const double r = std::sqrt(0.5);
  struct Case {
    const char* name;
    Matrix m;
    RotationKind kind;
    GeoVector3 axis;
    double angle;
  };
  // A +90 degree turn about z comes back as axis (0, 0, -1) with angle -pi/2, the same rotation.
  // Half turns report the angle pi with kind HalfTurn.
  const Case cases[] = {
      {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1}, RotationKind::None, {}, 0.0},
      {"c just above 1 is clamped", {1 + 1e-9, 0, 0, 0, 1, 0, 0, 0, 1}, RotationKind::None, {}, 0.0},
      {"+90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, RotationKind::Axis, {0, 0, -1}, -pi / 2},
      {"180 degrees about x", {1, 0, 0, 0, -1, 0, 0, 0, -1}, RotationKind::HalfTurn, {1, 0, 0}, pi},
      {"mirror in z takes D = -1", {1, 0, 0, 0, 1, 0, 0, 0, -1}, RotationKind::HalfTurn, {0, 0, -1}, pi},
      // D = -1 turns c from -1 to 0, and the sign test keeps the angle positive.
      {"quarter turn about z mirrored in z", {0, 1, 0, -1, 0, 0, 0, 0, -1}, RotationKind::Axis, {0, 0, -1}, pi / 2},
      // Rows of R + I are multiples of (1, -1, 0) that cancel in their sum;
      // the longest row gives the axis.
      {"half turn about (1, -1, 0)", {0, -1, 0, -1, 0, 0, 0, 0, -1}, RotationKind::HalfTurn, {r, -r, 0}, pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AxisAngle result = MatrixToAxisAngle(c.m.data());
    EXPECT_EQ(result.kind, c.kind);
    // With no rotation, the axis and angle carry nothing to check.
    if (c.kind == RotationKind::None) continue;
    EXPECT_NEAR(result.axis.x, c.axis.x, 1e-12);
    EXPECT_NEAR(result.axis.y, c.axis.y, 1e-12);
    EXPECT_NEAR(result.axis.z, c.axis.z, 1e-12);
    EXPECT_NEAR(result.angle, c.angle, 1e-12);
  }
}

// Whatever the rotation, the axis and angle found rebuild it.
TEST(MatrixToAxisAngle, AxisAndAngleRebuildTheRotation) {
  // The seed is fixed so that a failing case number repeats. Every fifth case is an exact half
  // turn. Other angles stay 0.01 away from 0 and pi, where the kind would change.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> coordinate(-1.0, 1.0);
  std::uniform_real_distribution<double> turn(0.01, pi - 0.01);
  for (int k = 0; k < 500; ++k) {
    const GeoVector3 axis = Normalized3({coordinate(random), coordinate(random), coordinate(random)});
    const bool halfTurn = k % 5 == 0;
    const Matrix m = Rotation(axis, halfTurn ? pi : turn(random));
    const AxisAngle found = MatrixToAxisAngle(m.data());
    ASSERT_EQ(found.kind, halfTurn ? RotationKind::HalfTurn : RotationKind::Axis) << "case " << k;
    EXPECT_NEAR(Length3(found.axis), 1.0, 1e-12);
    // The matrices are compared rather than the axis and angle, since (u, a) and (-u, -a) rebuild
    // the same rotation.
    ExpectSameMatrix(Rotation(found.axis, found.angle), m, 1e-9);
  }
}

TEST(MatrixToAxisAngle, HalfTurnsWhoseAxisSumsToZeroKeepAFiniteAxis) {
  const GeoVector3 axes[] = {{1, -1, 0}, {1, 1, -2}, {0, 3, -3}, {-2, 1, 1}};
  for (const GeoVector3& raw : axes) {
    const GeoVector3 axis = Normalized3(raw);
    const Matrix m = Rotation(axis, pi);
    const AxisAngle found = MatrixToAxisAngle(m.data());
    ASSERT_EQ(found.kind, RotationKind::HalfTurn);
    ASSERT_TRUE(std::isfinite(found.axis.x) && std::isfinite(found.axis.y) && std::isfinite(found.axis.z));
    ExpectSameMatrix(Rotation(found.axis, found.angle), m, 1e-9);
  }
}

}  // namespace
}  // namespace ov::part
