/*
 * Checks the 2D and 3D bounding boxes. An empty box stores HUGE_EXTENT as its minimum and its
 * negation as its maximum, so the plain per-coordinate min and max of Extend let the first point
 * set both corners. FromPoints orders each coordinate separately, BoxUnion skips empty boxes, and
 * the six-double array form holds the minimum first.
 */
#include <gtest/gtest.h>

#include "kernel/geo_box.h"

namespace {

using ov::GeoBox2;
using ov::GeoBox3;
using ov::GeoVector3;

// Compares exactly rather than with a tolerance, because boxes only pick coordinates from their
// inputs and compute nothing new.
void ExpectVector(const GeoVector3& actual, const GeoVector3& expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

TEST(GeoBox, EmptyBoxHoldsHugeExtentInsideOut) {
  const double h = ov::HUGE_EXTENT;
  const GeoBox3 box = GeoBox3::Empty();
  EXPECT_TRUE(box.IsEmpty());
  double out[6];
  box.CopyTo(out);
  // Inside out: every minimum is +h and every maximum is -h, so any real point lies below the
  // minimum and above the maximum.
  const double expected[6] = {h, h, h, -h, -h, -h};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  // A default-constructed box is as empty as Empty().
  const GeoBox2 box2;
  EXPECT_TRUE(box2.IsEmpty());
  EXPECT_EQ(box2.Max().y, -h);
}

TEST(GeoBox, FirstPointSetsBothCorners) {
  const GeoVector3 p{-1, 2, -7.5};
  GeoBox3 box;
  box.Extend(p);
  ExpectVector(box.Min(), p);
  ExpectVector(box.Max(), p);
  EXPECT_FALSE(box.IsEmpty());

  GeoBox2 flat;
  flat.Extend({3, 4});
  EXPECT_EQ(flat.Min().x, 3);
  EXPECT_EQ(flat.Max().y, 4);
}

TEST(GeoBox, ExtendMovesOnlyTheCoordinatesOutside) {
  GeoBox3 box = GeoBox3::FromPoints({0, 0, 0}, {1, 1, 1});
  box.Extend({0.5, 0.5, 0.5});
  ExpectVector(box.Min(), {0, 0, 0});
  ExpectVector(box.Max(), {1, 1, 1});
  // (2, 0.5, -3) moves only max x from 1 to 2 and min z from 0 to -3; y is inside 0..1 and stays
  // put.
  box.Extend({2, 0.5, -3});
  ExpectVector(box.Min(), {0, 0, -3});
  ExpectVector(box.Max(), {2, 1, 1});
}

TEST(GeoBox, FromPointsOrdersEachCoordinateOnItsOwn) {
  const GeoBox3 box = GeoBox3::FromPoints({5, -1, 2}, {1, 3, 2});
  ExpectVector(box.Min(), {1, -1, 2});
  ExpectVector(box.Max(), {5, 3, 2});
  const GeoBox2 box2 = GeoBox2::FromPoints({0, 9}, {4, -9});
  EXPECT_EQ(box2.Min().x, 0);
  EXPECT_EQ(box2.Min().y, -9);
  EXPECT_EQ(box2.Max().x, 4);
  EXPECT_EQ(box2.Max().y, 9);
}

TEST(BoxUnion, SkipsEmptyBoxesAndWidensByBothCorners) {
  GeoBox3 total;
  ov::BoxUnion(total, GeoBox3::Empty());
  EXPECT_TRUE(total.IsEmpty());  // an empty child must not pull the union out to HUGE_EXTENT
  ov::BoxUnion(total, GeoBox3::FromPoints({0, 0, 0}, {1, 2, 3}));
  ov::BoxUnion(total, GeoBox3::Empty());
  ov::BoxUnion(total, GeoBox3::FromPoints({-1, 1, 1}, {0, 1, 4}));
  // Min x -1 and max z 4 come from the second box; min y 0, min z 0 and max x 1 come from the
  // first.
  ExpectVector(total.Min(), {-1, 0, 0});
  ExpectVector(total.Max(), {1, 2, 4});
}

TEST(GeoBox, ArrayFormIsMinimumThenMaximum) {
  const double data[6] = {1, 2, 3, 4, 5, 6};
  const GeoBox3 box = GeoBox3::FromArray(data);
  ExpectVector(box.Min(), {1, 2, 3});
  ExpectVector(box.Max(), {4, 5, 6});
  double out[6] = {};
  box.CopyTo(out);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], data[i]);
}

}  // namespace
