// The drawing's seam pass over faces made by hand: two faces meeting along a
// side shorter than the gap, each with points of its own along it. The pass
// welds points of different faces within the gap; no point may be welded
// past one of its face's next points along the side, which would turn a
// triangle of that face over (the face folds back over itself there).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "drawing_seams.h"

namespace ov::topology {
namespace {

// A fan from `apex` over the points of the side, in order; `against` winds it
// the other way, as the face across the side is. Its normals are the side
// its triangles are wound to, as a drawn face's are.
DrawnFace Fan(const GeoVector3& apex, const std::vector<double>& along, bool against) {
  DrawnFace face;
  face.border = 1e-3;
  const GeoVector3 side = Sub3(GeoVector3{along.back(), 0, 0}, GeoVector3{along.front(), 0, 0});
  const GeoVector3 shown = Normalized3(Cross3(against ? Negate3(side) : side, Sub3(apex, {along.front(), 0, 0})));
  face.vertices.push_back({apex, shown, {0, 0}});
  for (double x : along) face.vertices.push_back({{x, 0, 0}, shown, {x, 0}});
  for (std::uint32_t k = 1; k + 1 < face.vertices.size(); ++k)
    face.triangles.push_back(against ? DrawnCorners{k + 1, k, 0} : DrawnCorners{k, k + 1, 0});
  return face;
}

GeoVector3 Winding(const DrawnFace& face, const DrawnCorners& t) {
  const GeoVector3& a = face.vertices[t[0]].point;
  return Cross3(Sub3(face.vertices[t[1]].point, a), Sub3(face.vertices[t[2]].point, a));
}

double Area(const DrawnFace& face) {
  double area = 0.0;
  for (const DrawnCorners& t : face.triangles) area += Length3(Winding(face, t)) / 2;
  return area;
}

// Face A (z = 0, below the side) has points at 0.4 and 0.6 along it; face C
// (y = 0, above) at 0.35 and 0.4. C's point at 0.35 may join neither A's
// 0.4 (C has a point there) nor the corner; welded onto A's 0.6 it would lie
// past C's own 0.4.
TEST(SeamWeld, APointIsNotWeldedPastItsFacesNextPoint) {
  std::vector<DrawnFace> faces = {Fan({0.5, -10, 0}, {0, 0.4, 0.6, 1}, false),
                                  Fan({0.5, 0, 10}, {0, 0.35, 0.4, 1}, true)};
  const std::vector<DrawnFace> before = faces;
  CloseSeams(faces, 2.0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const GeoVector3 normal = Winding(before[f], before[f].triangles.front());
    for (const DrawnCorners& t : faces[f].triangles)
      EXPECT_GT(Dot3(Winding(faces[f], t), normal), 0.0) << "a triangle turned over or drawn flat";
    EXPECT_NEAR(Area(faces[f]), Area(before[f]), 1e-12);
  }
  // Both faces lay the same points along the side: each of its pieces is
  // drawn once each way.
  std::map<std::pair<double, double>, int> uses;
  for (const DrawnFace& face : faces)
    for (const DrawnCorners& t : face.triangles)
      for (int k = 0; k < 3; ++k) {
        const GeoVector3 &a = face.vertices[t[k]].point, &b = face.vertices[t[(k + 1) % 3]].point;
        if (a.y == 0.0 && a.z == 0.0 && b.y == 0.0 && b.z == 0.0) uses[{a.x, b.x}] += 1;
      }
  ASSERT_FALSE(uses.empty());
  for (const auto& [piece, count] : uses) {
    EXPECT_EQ(count, 1) << piece.first << " to " << piece.second;
    EXPECT_EQ(uses.count({piece.second, piece.first}), 1u) << piece.first << " to " << piece.second << " drawn one way";
  }
}

}  // namespace
}  // namespace ov::topology
