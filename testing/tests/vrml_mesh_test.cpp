// The VRML reader the drawing checks stand on, fed text written by hand from
// the format: each polygon's corners and the normals written for them, turned
// with their points by the enclosing transforms.
#include "testing/vrml_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <numbers>
#include <string>
#include <vector>

namespace ov::testing {
namespace {

// Coordinates must match to 1e-12, so the quarter-turn case below needs its angle printed at full
// precision.
void ExpectNear(const VrmlPoint& got, const VrmlPoint& want) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << "coordinate " << k;
}

TEST(VrmlMesh, NormalsAreReadPerCornerAndTurnedWithTheirPoints) {
  char quarter[32];
  // Seventeen significant digits let the reader parse back the same double as pi / 2, which keeps
  // the rotated coordinates within the tolerance.
  std::snprintf(quarter, sizeof quarter, "%.17g", std::numbers::pi / 2);
  struct Case {
    std::string name, faceSet, transform;
    std::vector<VrmlPoint> points, normals;  // of the one triangle, corner by corner
  };
  // Points come in the order coordIndex names them. The second case reads each corner's normal
  // through normalIndex instead. The third turns (1, 0, 0) to (0, 1, 0) and then moves it by 5
  // along x, while its normals are only turned.
  const std::vector<Case> cases = {
      {"by the points' indexes",
       "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } normal Normal { vector [ 0 0 1, 1 0 0, 0 1 0 ] }"
       " coordIndex [ 0, 1, 2, -1 ]",
       "",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
       {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
      {"by an index list of their own",
       "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } normal Normal { vector [ 0 0 1, 0 0 -1 ] }"
       " coordIndex [ 2, 0, 1, -1 ] normalIndex [ 1, 0, 0, -1 ]",
       "",
       {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
       {{0, 0, -1}, {0, 0, 1}, {0, 0, 1}}},
      {"turned a quarter about z and moved",
       "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } normal Normal { vector [ 1 0 0, 0 1 0, 0 0 1 ] }"
       " coordIndex [ 0, 1, 2, -1 ]",
       "translation 5 0 0 rotation 0 0 1 " + std::string(quarter),
       {{5, 0, 0}, {5, 1, 0}, {4, 0, 0}},
       {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
      {"without normals", "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0, 1, 2, -1 ]", "",
       {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The face set sits under a Transform inside the root Group, so the reader makes one body of
    // it, with the transform applied.
    const std::string text = "#VRML V2.0 utf8\nGroup { children [ Transform { " + c.transform +
                             " children [ Shape { geometry IndexedFaceSet { " + c.faceSet + " } } ] } ] }\n";
    const std::vector<VrmlBody> bodies = ReadVrmlBodies(text);
    ASSERT_EQ(bodies.size(), 1u);
    ASSERT_EQ(bodies[0].polygons.size(), 1u);
    // A face set without normals still yields one normals entry per polygon, left empty, which the
    // last case checks.
    ASSERT_EQ(bodies[0].normals.size(), 1u);
    ASSERT_EQ(bodies[0].polygons[0].size(), c.points.size());
    for (std::size_t k = 0; k < c.points.size(); ++k) ExpectNear(bodies[0].polygons[0][k], c.points[k]);
    ASSERT_EQ(bodies[0].normals[0].size(), c.normals.size());
    for (std::size_t k = 0; k < c.normals.size(); ++k) ExpectNear(bodies[0].normals[0][k], c.normals[k]);
  }
}

TEST(VrmlMesh, NormalsThatDoNotFollowThePointsAreRefused) {
  // The first set names point indexes up to 2 but gives only one normal vector. The second has a
  // normalIndex of three entries against a coordIndex of four.
  const std::string sets[] = {
      "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } normal Normal { vector [ 0 0 1 ] } coordIndex [ 0, 1, 2, -1 ]",
      "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } normal Normal { vector [ 0 0 1 ] }"
      " coordIndex [ 0, 1, 2, -1 ] normalIndex [ 0, 0, -1 ]",
  };
  for (const std::string& set : sets) {
    SCOPED_TRACE(set);
    const std::string text = "#VRML V2.0 utf8\nGroup { children [ Transform { children [ Shape { geometry IndexedFaceSet { " +
                             set + " } } ] } ] }\n";
    EXPECT_THROW(ReadVrmlBodies(text), std::runtime_error);
  }
}

}  // namespace
}  // namespace ov::testing
