/*
 * Checks the 2D and 3D matrix helpers: column-by-column storage, products that multiply on the
 * right, inversion by pivoted LU factoring, transform composition and inversion, and the box and
 * vector helpers writers add.
 */
#include "writer/geo_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "writer/vector2_ops.h"

namespace ov {
namespace {

// A tolerance of 0.0 demands exact equality.
void ExpectMatrixNear(const GeoMatrix2& actual, const GeoMatrix2& expected, double tolerance = 1e-12) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// Builds (a b; c d) from its rows; Mat2SetElement takes the column before the row.
GeoMatrix2 Rows(double a, double b, double c, double d) {
  GeoMatrix2 m;
  Mat2SetElement(m, 0, 0, a);
  Mat2SetElement(m, 1, 0, b);
  Mat2SetElement(m, 0, 1, c);
  Mat2SetElement(m, 1, 1, d);
  return m;
}

TEST(GeoMatrixTest, NewValuesAreZeroAndNewTransformsTheIdentity) {
  const GeoMatrix2 m2;
  const GeoMatrix3 m3;
  for (double v : m2.m) EXPECT_EQ(v, 0.0);
  for (double v : m3.m) EXPECT_EQ(v, 0.0);
  const GeoTransform2 t2;
  ExpectMatrixNear(t2.matrix, Mat2Identity(), 0.0);
  EXPECT_EQ(t2.translation.x, 0.0);
  const GeoTransform3 t3;
  const GeoVector3 p{1.5, -2.0, 7.0};
  const GeoVector3 q = Xform3Apply(t3, p);
  EXPECT_EQ(q.x, p.x);
  EXPECT_EQ(q.y, p.y);
  EXPECT_EQ(q.z, p.z);
}

TEST(GeoMatrixTest, ElementsAreStoredColumnByColumn) {
  GeoMatrix2 m;
  Mat2SetColumn(m, 1, MakeVector2(3.0, 4.0));
  Mat2SetElement(m, 0, 1, 2.0);  // column 0, row 1
  EXPECT_EQ(m.m[0], 0.0);
  EXPECT_EQ(m.m[1], 2.0);
  EXPECT_EQ(m.m[2], 3.0);
  EXPECT_EQ(m.m[3], 4.0);
  // m is (0 3; 2 4), so m (1, 1) = (3, 6).
  const GeoVector2 v = Mat2MulVec2(m, {1.0, 1.0});
  EXPECT_EQ(v.x, 3.0);
  EXPECT_EQ(v.y, 6.0);
}

TEST(GeoMatrixTest, ThirdColumnScalesZBeforeTheTranslation) {
  GeoTransform3 t;
  t.matrix.m[8] = 2.0;
  t.translation = {1.0, 2.0, 3.0};
  // m[8] is element (2, 2), so z becomes 5 × 2 + 3 = 13; Xform3Rotate leaves the translation out,
  // so d.z is 2.
  const GeoVector3 q = Xform3Apply(t, {1.0, 1.0, 5.0});
  EXPECT_EQ(q.x, 2.0);
  EXPECT_EQ(q.y, 3.0);
  EXPECT_EQ(q.z, 13.0);
  const GeoVector3 d = Xform3Rotate(t, {0.0, 0.0, 1.0});
  EXPECT_EQ(d.z, 2.0);
}

TEST(GeoMatrixTest, ProductMultipliesOnTheRight) {
  GeoMatrix2 a = Rows(1, 2, 3, 4);
  // Mat2MulInPlace sets a to a times the second operand; passing b as both operands still gives b
  // squared, (7 10; 15 22).
  Mat2MulInPlace(a, Rows(0, 1, 1, 0));  // swaps a's columns
  ExpectMatrixNear(a, Rows(2, 1, 4, 3), 0.0);
  GeoMatrix2 b = Rows(1, 2, 3, 4);
  Mat2MulInPlace(b, b);
  ExpectMatrixNear(b, Rows(7, 10, 15, 22), 0.0);
}

struct InverseCase {
  const char* name;
  GeoMatrix2 matrix;
  GeoMatrix2 inverse;
};

TEST(GeoMatrixTest, InverseOfRegularMatrices) {
  // In the general case det = 4 × 6 - 7 × 2 = 10, so the inverse is (6 -7; -2 4) / 10.
  const InverseCase cases[] = {
      {"identity", Mat2Identity(), Mat2Identity()},
      {"swap needs a pivot exchange", Rows(0, 1, 1, 0), Rows(0, 1, 1, 0)},
      {"diagonal", Rows(2, 0, 0, 4), Rows(0.5, 0, 0, 0.25)},
      {"general", Rows(4, 7, 2, 6), Rows(0.6, -0.7, -0.2, 0.4)},
      {"rotation", Rows(0.6, -0.8, 0.8, 0.6), Rows(0.6, 0.8, -0.8, 0.6)},
      // Without pivoting the tiny leading element would wreck the result.
      {"tiny leading element", Rows(1e-14, 1, 1, 1), Rows(-1 / (1 - 1e-14), 1 / (1 - 1e-14), 1 / (1 - 1e-14), -1e-14 / (1 - 1e-14))},
  };
  for (const InverseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Mat2Inverse factors the transpose; in the tiny case its column 0 weighs 1e-14 against 1, so
    // the second row becomes the pivot.
    const GeoMatrix2 inverse = Mat2Inverse(c.matrix);
    ExpectMatrixNear(inverse, c.inverse);
    GeoMatrix2 product = c.matrix;
    Mat2MulInPlace(product, inverse);
    ExpectMatrixNear(product, Mat2Identity(), 1e-9);
    GeoMatrix2 other = inverse;
    Mat2MulInPlace(other, c.matrix);
    ExpectMatrixNear(other, Mat2Identity(), 1e-9);
  }
}

TEST(GeoMatrixTest, SingularMatricesGiveFiniteValues) {
  // All five are exactly singular, so factoring meets a zero pivot and puts 1e-20 there; the test
  // asks only for finite values, not an inverse.
  const GeoMatrix2 cases[] = {Rows(1, 2, 2, 4), Rows(0, 0, 0, 0), Rows(0, 0, 1, 2), Rows(0, 1, 0, 2),
                              Rows(3, 0, 0, 0)};
  for (const GeoMatrix2& m : cases) {
    const GeoMatrix2 inverse = Mat2Inverse(m);
    for (double v : inverse.m) EXPECT_TRUE(std::isfinite(v)) << m.m[0] << " " << m.m[1] << " " << m.m[2] << " " << m.m[3];
  }
}

TEST(GeoMatrixTest, BackSubstitutionSolvesTheFactoredSystem) {
  const double rows[2][2] = {{0.0, 2.0}, {3.0, 1.0}};
  // The zero leading element forces a row exchange; the system 2y = 4, 3x + y = 5 has solution (1,
  // 2), which LUBackSubstitute2 writes back into b.
  const Lu2 lu = LUDecompose2(rows);
  double b[2] = {4.0, 5.0};
  LUBackSubstitute2(lu, b);
  EXPECT_NEAR(rows[0][0] * b[0] + rows[0][1] * b[1], 4.0, 1e-12);
  EXPECT_NEAR(rows[1][0] * b[0] + rows[1][1] * b[1], 5.0, 1e-12);
}

TEST(GeoTransformTest, ComposeAppliesTheRightOperandFirst) {
  const GeoTransform2 a = MakeTransform2(Rows(2, 1, 0, 3), {5.0, -1.0});
  const GeoTransform2 b = MakeTransform2(Rows(0, -1, 1, 0), {0.5, 2.0});
  // Xform2Compose(a, b) applies b first, then a, checked point by point.
  const GeoTransform2 ab = Xform2Compose(a, b);
  const GeoVector2 points[] = {{0, 0}, {1, 0}, {0, 1}, {-3.5, 2.25}};
  for (const GeoVector2& p : points) {
    const GeoVector2 expected = Xform2Apply(a, Xform2Apply(b, p));
    const GeoVector2 actual = Xform2Apply(ab, p);
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
  }
}

TEST(GeoTransformTest, ComposingWithTheInverseGivesTheIdentity) {
  const GeoTransform2 transforms[] = {
      MakeTransform2(Rows(2, 1, 0, 3), {5.0, -1.0}),
      MakeTransform2(Rows(0, 1, 1, 0), {3.14159, 0.0}),
      MakeTransform2(Rows(-6.28318, 0, 0, 0.02), {6.28318, -4.0}),
  };
  for (const GeoTransform2& t : transforms) {
    // Inversion maps the translation through the inverse matrix and negates it; both orders must
    // give the identity and a zero translation.
    for (const GeoTransform2& product : {Xform2Compose(t, Xform2Inverse(t)), Xform2Compose(Xform2Inverse(t), t)}) {
      ExpectMatrixNear(product.matrix, Mat2Identity(), 1e-12);
      EXPECT_NEAR(product.translation.x, 0.0, 1e-12);
      EXPECT_NEAR(product.translation.y, 0.0, 1e-12);
    }
  }
}

TEST(Vector2OpsTest, BoxesFromPointsExtendAndSize) {
  // Corners (3, 1) and (1, 5) give min (1, 1) and max (3, 5); extending by (0, 2) lowers only min
  // x, so the size is (3, 4).
  GeoBox2 box = Box2FromPoints({3, 1}, {1, 5});
  EXPECT_EQ(box.Min().x, 1.0);
  EXPECT_EQ(box.Min().y, 1.0);
  EXPECT_EQ(box.Max().x, 3.0);
  EXPECT_EQ(box.Max().y, 5.0);
  Box2Extend(box, {0, 2});
  EXPECT_EQ(box.Min().x, 0.0);
  EXPECT_EQ(box.Min().y, 1.0);
  EXPECT_EQ(box.Max().x, 3.0);
  EXPECT_EQ(box.Max().y, 5.0);
  const GeoVector2 size = Box2Size(Box2Copy(box));
  EXPECT_EQ(size.x, 3.0);
  EXPECT_EQ(size.y, 4.0);

  GeoBox2 empty;
  // A default box is empty; extending it makes the box of that single point.
  Box2Extend(empty, {2, -1});
  EXPECT_EQ(empty.Min().x, 2.0);
  EXPECT_EQ(empty.Max().y, -1.0);
}

TEST(Vector2OpsTest, MakeNegateAndAddInPlace) {
  GeoVector2 v = MakeVector2(1.5, -2.0);
  // 1.5 - 0.5 = 1 and -2 - 1 = -3.
  AddInPlace2(v, Negate2(MakeVector2(0.5, 1.0)));
  EXPECT_EQ(v.x, 1.0);
  EXPECT_EQ(v.y, -3.0);
}

}  // namespace
}  // namespace ov
