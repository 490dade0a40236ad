// The size of a part and the tolerances that follow it, at every size the
// importer meets (a 10 um part to a 10 km one) and at the sizes where a
// tolerance stops following the part: the values are written out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kernel/geo_box.h"
#include "kernel/part_size.h"

namespace {

using ov::GeoBox3;
using ov::GeoVector3;
using ov::PartSize;

TEST(PartSize, IsTheDiagonalOfTheBoxOfTheBoundaryPoints) {
  GeoBox3 box;
  EXPECT_FALSE(PartSize(box).Known()) << "no point";
  box.Extend({1, 2, 3});
  EXPECT_FALSE(PartSize(box).Known()) << "one point";
  box.Extend({4, -2, 15});
  EXPECT_DOUBLE_EQ(PartSize(box).Diagonal(), 13.0);  // 3, 4, 12
  box.Extend({2, 0, std::numeric_limits<double>::infinity()});
  EXPECT_FALSE(PartSize(box).Known()) << "a box that is not a number tells no size";
  for (const double diagonal : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_FALSE(PartSize::OfDiagonal(diagonal).Known()) << diagonal;
}

TEST(PartSize, EveryToleranceFollowsTheSameSize) {
  struct Case {
    double diagonal;  // 0: not known
    double sew;
    double shrink;
    double ray;
    double knit;  // of the default gap
    double seam;
  };
  const Case cases[] = {
      {0.0, 2e-4, 1.0, 1e4, 1e-4, 1e-4},         // unknown: the values for ordinary parts
      {1e-5, 1e-7, 1e-3, 1e4, 1e-7, 1e-8},       // 10 um
      {1e-3, 1e-5, 0.1, 1e4, 1e-5, 1e-6},        // 1 mm
      {1e-2, 1e-4, 1.0, 1e4, 1e-4, 1e-5},        // 1 cm: reorientation and the knit take their fixed values
      {2e-2, 2e-4, 1.0, 1e4, 1e-4, 2e-5},        // 2 cm: so does sewing
      {0.1, 2e-4, 1.0, 1e4, 1e-4, 1e-4},         // 10 cm: so does the drawing
      {1.0, 2e-4, 1.0, 1e4, 1e-4, 1e-4},
      {100.0, 2e-4, 1.0, 1e4, 1e-4, 1e-4},       // the drawing's last fixed size
      {1e4, 2e-4, 1.0, 1e5, 1e-4, 1e-2},         // 10 km: the ray crosses it, the seams grow with it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.diagonal);
    const PartSize size = PartSize::OfDiagonal(c.diagonal);
    EXPECT_DOUBLE_EQ(size.Diagonal(), c.diagonal);
    EXPECT_DOUBLE_EQ(size.SewTolerance(), c.sew);
    EXPECT_DOUBLE_EQ(size.ReorientShrink(), c.shrink);
    EXPECT_DOUBLE_EQ(size.ReorientRayLength(), c.ray);
    EXPECT_DOUBLE_EQ(size.KnitGap(ov::kOrdinaryKnitGap), c.knit);
    EXPECT_DOUBLE_EQ(size.SeamGap(), c.seam);
    // A knit gap other than the default is taken as it is, at any size.
    for (const double set : {5e-5, 2e-4, 0.01, 0.0, -1.0}) EXPECT_EQ(size.KnitGap(set), set) << set;
  }
}

}  // namespace
