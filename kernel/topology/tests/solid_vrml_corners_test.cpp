// A solid's drawing as a part writes it in VRML 2.0: every corner the faces
// draw comes back through coordIndex with its own point and normal (the face
// set has no normalIndex, so its normals are indexed by coordIndex too), each
// distinct (point, normal) pair is listed once, and the mesh read back still
// closes around the solid's volume with its normals pointing out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "drawn_solids.h"
#include "testing/solid_checker.h"

namespace ov::topology::testing {
namespace {

// One IndexedFaceSet as the text gives it.
struct FaceSet {
  std::vector<GeoVector3> points, normals;
  std::vector<int> coordIndex;
};

// The face sets of a VRML 2.0 text, read token by token: "point [" and
// "vector [" lists of triples and "coordIndex [" lists of integers, each
// belonging to the IndexedFaceSet named before it. Commas are blanks.
std::vector<FaceSet> FaceSetsOf(std::string text) {
  for (char& c : text)
    if (c == ',') c = ' ';
  std::vector<FaceSet> sets;
  std::istringstream in(text);
  const auto numbers = [&in] {
    std::vector<double> values;
    std::string token;
    in >> token;
    EXPECT_EQ(token, "[");
    while (in >> token && token != "]") values.push_back(std::strtod(token.c_str(), nullptr));
    return values;
  };
  const auto triples = [](const std::vector<double>& values) {
    EXPECT_EQ(values.size() % 3, 0u);
    std::vector<GeoVector3> result;
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) result.push_back({values[i], values[i + 1], values[i + 2]});
    return result;
  };
  for (std::string token; in >> token;) {
    if (token == "IndexedFaceSet") sets.emplace_back();
    if (sets.empty()) continue;
    if (token == "point") sets.back().points = triples(numbers());
    if (token == "vector") sets.back().normals = triples(numbers());
    if (token == "coordIndex")
      for (double i : numbers()) sets.back().coordIndex.push_back(static_cast<int>(i));
  }
  return sets;
}

// The triangles of the face sets, each corner with the point and the normal
// its index names.
std::vector<DrawnTriangle> TrianglesThroughCoordIndex(const std::vector<FaceSet>& sets) {
  std::vector<DrawnTriangle> triangles;
  for (const FaceSet& set : sets) {
    EXPECT_EQ(set.normals.size(), set.points.size()) << "a normal for every point";
    std::vector<std::size_t> run;
    for (const int i : set.coordIndex) {
      if (i >= 0) {
        run.push_back(static_cast<std::size_t>(i));
        continue;
      }
      EXPECT_EQ(run.size(), 3u) << "a polygon that is not a triangle";
      if (run.size() == 3) {
        DrawnTriangle& t = triangles.emplace_back();
        for (std::size_t k = 0; k < 3; ++k) {
          t.points[k] = set.points.at(run[k]);
          t.normals[k] = set.normals.at(run[k]);
        }
      }
      run.clear();
    }
  }
  return triangles;
}

std::size_t DistinctPairs(const FaceSet& set) {
  std::set<std::tuple<double, double, double, double, double, double>> pairs;
  for (std::size_t i = 0; i < set.points.size(); ++i) {
    const GeoVector3 &p = set.points[i], &n = set.normals.at(i);
    pairs.insert({p.x, p.y, p.z, n.x, n.y, n.z});
  }
  return pairs.size();
}

using SolidVrmlCornersTest = DrawnSolidTest;

TEST_F(SolidVrmlCornersTest, CornersComeBackThroughCoordIndexEachPairListedOnce) {
  struct Case {
    SolidSpec spec;
    double volumeTolerance;  // relative
  };
  const std::vector<Case> cases = {
      {Box({0.01, -0.02, 0.005}, {0.03, 0.02, 0.01}), 1e-9},
      {Revolved("disc-capped cylinder", {0.05, 0.04}, 0.02, 0.02, 0.04, 1), 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec.name);
    const ComPtr<IOVSolid> solid = Build(c.spec);
    ASSERT_EQ(solid->Reorientate(), S_OK);
    const std::vector<DrawnTriangle> drawn = DrawShaded(solid);
    ASSERT_FALSE(drawn.empty());

    const std::string written = PartVrmlOf(solid);

    const std::vector<FaceSet> sets = FaceSetsOf(written);
    ASSERT_FALSE(sets.empty());
    std::size_t listed = 0;
    for (const FaceSet& set : sets) {
      EXPECT_EQ(DistinctPairs(set), set.points.size()) << "a (point, normal) pair listed twice";
      listed += set.points.size();
    }
    EXPECT_LT(listed, 3 * drawn.size()) << "corners that meet share their point";

    const std::vector<DrawnTriangle> read = TrianglesThroughCoordIndex(sets);
    ASSERT_EQ(read.size(), drawn.size());
    for (std::size_t t = 0; t < read.size(); ++t)
      for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("triangle " + std::to_string(t) + " corner " + std::to_string(k));
        const GeoVector3 &p = read[t].points[k], &q = drawn[t].points[k];
        EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z);
        EXPECT_NEAR(Length3(Sub3(read[t].normals[k], Normalized3(drawn[t].normals[k]))), 0.0, 1e-12);
      }
    const MeshShape shape = ShapeOf(read, c.spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, c.spec.volume, c.volumeTolerance * c.spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    EXPECT_EQ(shape.normalsInward, 0u);
  }
}

}  // namespace
}  // namespace ov::topology::testing
