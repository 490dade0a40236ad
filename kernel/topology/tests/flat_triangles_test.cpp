// A face's drawing whose side is cut into pieces along a straight edge and
// fanned from a point of its own there: the fan's triangles have no width,
// and the drawing leaves them out, and their sides with them. Each is laid
// again with its neighbour across its long side, so that every triangle has
// width and the face's boundary and winding stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "flat_triangles.h"

namespace ov::topology {
namespace {

GeoVector3 Winding(const DrawnFace& face, const DrawnCorners& t) {
  const GeoVector3& a = face.vertices[t[0]].point;
  return Cross3(Sub3(face.vertices[t[1]].point, a), Sub3(face.vertices[t[2]].point, a));
}

// The sides used once and not the other way, by their ends' points.
std::map<std::pair<std::uint32_t, std::uint32_t>, int> Boundary(const DrawnFace& face) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> uses, boundary;
  for (const DrawnCorners& t : face.triangles)
    for (int k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
  for (const auto& [side, count] : uses)
    if (!uses.count({side.second, side.first})) boundary[side] = count;
  return boundary;
}

// A side from `start` along `way` for `length`, cut at `cuts`, fanned from
// its end, with one triangle from its start and end to an apex off it at
// `off` along `across`: vertex 0 the apex, 1 the start, then the cuts, the
// end last.
struct CutSide {
  std::string name;
  GeoVector3 start, way;
  double length;
  std::vector<double> cuts;
  GeoVector3 across;
};

DrawnFace FannedFromTheEnd(const CutSide& c) {
  DrawnFace face;
  const auto at = [&](double share) { return Add3(c.start, Scale3(c.way, share * c.length)); };
  face.vertices.push_back({Add3(at(0.5), Scale3(c.across, 100.0 * c.length)), {0, 0, 1}, {0.5, 1}});
  face.vertices.push_back({at(0.0), {0, 0, 1}, {0, 0}});
  for (double share : c.cuts) face.vertices.push_back({at(share), {0, 0, 1}, {share, 0}});
  face.vertices.push_back({at(1.0), {0, 0, 1}, {1, 0}});
  const auto end = static_cast<std::uint32_t>(face.vertices.size() - 1);
  face.triangles.push_back({0, 1, end});
  for (std::uint32_t k = 1; k + 1 < end; ++k) face.triangles.push_back({k, k + 1, end});
  return face;
}

TEST(FlatTriangles, ASideCutIntoPiecesAndFannedFromItsEndIsLaidWithWidth) {
  const std::vector<CutSide> cases = {
      {"along x", {0, 0, 0}, {1, 0, 0}, 1.0, {0.25, 0.5}, {0, -1, 0}},
      {"a thin box's short side (12 nm, far from the origin)",
       {-2.6439891877063165e-06, 3.4081158106703437e-05, 2.8679045369364594e-05},
       Normalized3({0.01, 1, 0.02}), 1.15e-8, {0.213, 0.448}, Normalized3({-1, 0.01, 0})},
      {"slanting, in four cuts", {12.345678901, -7.6543219, 3.3333337}, Normalized3({0.3, -0.7, 0.1}), 1.15e-5,
       {0.1, 0.3, 0.55, 0.8}, Normalized3(Cross3(Normalized3({0.3, -0.7, 0.1}), {0, 0, 1}))},
  };
  for (const CutSide& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnFace face = FannedFromTheEnd(c);
    const DrawnFace before = face;
    const GeoVector3 facing = Winding(before, before.triangles.front());
    double areaBefore = 0.0;
    for (const DrawnCorners& t : before.triangles) areaBefore += Length3(Winding(before, t));
    FlipFlatTriangles(face);
    EXPECT_EQ(face.triangles.size(), before.triangles.size());
    double area = 0.0;
    for (const DrawnCorners& t : face.triangles) {
      const GeoVector3 w = Winding(face, t);
      area += Length3(w);
      EXPECT_GT(Dot3(w, facing), 1e-6 * Dot3(facing, facing)) << "a triangle without width, or turned over";
    }
    EXPECT_NEAR(area, areaBefore, 1e-9 * areaBefore);
    // The cut side's pieces, and the apex's two sides, are the boundary still.
    const auto boundary = Boundary(face);
    EXPECT_EQ(boundary, Boundary(before));
    EXPECT_EQ(boundary.size(), c.cuts.size() + 3);
  }
}

// A triangle of no width folded over its neighbour's side (both run that
// side the same way), or with two corners at one point, has no neighbour
// across its long side to be laid with: it is left as it was.
TEST(FlatTriangles, AFoldOrANeedleIsLeftAsItWas) {
  DrawnFace face;
  for (const GeoVector3& p : std::vector<GeoVector3>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 0, 0}, {0, 0, 0}})
    face.vertices.push_back({p, {0, 0, 1}, {p.x, p.y}});
  face.triangles = {{0, 1, 2}, {0, 1, 3}, {4, 2, 0}};
  const DrawnFace before = face;
  FlipFlatTriangles(face);
  EXPECT_EQ(face.triangles, before.triangles);
}

}  // namespace
}  // namespace ov::topology
