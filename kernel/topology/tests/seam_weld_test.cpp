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

// Face A lays a side short beside the gap, cut into pieces along a straight
// edge at `cuts`, by a fan from the side's far end (its triangles there have
// no width) and one triangle to its apex; face B lays the same side whole.
// The side runs from `start` along `way` for `length`, slanting through all
// three axes, so that its points lie on it only to their round-off.
struct CutSide {
  GeoVector3 start, way;
  double length;
  std::vector<double> cuts;
};

GeoVector3 Along(const CutSide& c, double share) { return Add3(c.start, Scale3(c.way, share * c.length)); }

DrawnFace PiecesFannedFromTheirEnd(const CutSide& c, const GeoVector3& apex) {
  DrawnFace face;
  face.border = 1e-3 * c.length;
  const GeoVector3 shown = Cross3(c.way, Sub3(apex, c.start));
  face.vertices.push_back({apex, shown, {0, 0}});
  face.vertices.push_back({Along(c, 0.0), shown, {0, 0}});
  for (double share : c.cuts) face.vertices.push_back({Along(c, share), shown, {share, 0}});
  const auto end = static_cast<std::uint32_t>(face.vertices.size());
  face.vertices.push_back({Along(c, 1.0), shown, {1, 0}});
  face.triangles.push_back({0, 1, end});
  for (std::uint32_t k = 1; k + 1 < end; ++k) face.triangles.push_back({k, k + 1, end});
  return face;
}

DrawnFace WholeSide(const CutSide& c, const GeoVector3& apex) {
  DrawnFace face;
  face.border = 1e-3 * c.length;
  const GeoVector3 shown = Cross3(Sub3(apex, c.start), c.way);
  face.vertices = {{apex, shown, {0, 0}}, {Along(c, 0.0), shown, {0, 0}}, {Along(c, 1.0), shown, {1, 0}}};
  face.triangles.push_back({0, 2, 1});
  return face;
}

// Each of a thin box's narrow faces along its short edge, one cut there into
// pieces (its drawing fans them from the edge's end, with no width), the
// other whole: the way into the cut face across a triangle of no width came
// from the round-off of its points, pointed anywhere, and took a cut that
// lies on the whole face's side for one across the cut face from it, kept
// out of the side (the box drawn open there). Both faces must lay every cut.
TEST(SeamWeld, ASideCutIntoPiecesFannedFromItsEndIsMetByItsNeighbour) {
  const GeoVector3 way = Normalized3({-0.0002, 0.0001, -0.00015});
  const std::vector<CutSide> cases = {
      {{-0.0046925132029726913, 0.00084946942326828744, -0.0070525998932571259}, way, 3.45e-7, {0.297, 0.55}},
      {{-0.0046925132029726913, 0.00084946942326828744, -0.0070525998932571259}, way, 3.45e-7, {0.21, 0.44}},
      {{12.345678901, -7.6543219, 3.3333337}, Normalized3({0.3, -0.7, 0.1}), 1.15e-5, {0.1, 0.3, 0.55, 0.8}},
      {{-2.6439891877063165e-06, 3.4081158106703437e-05, 2.8679045369364594e-05}, Normalized3({0.01, 1, 0.02}),
       1.15e-8, {0.213, 0.448}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const CutSide& c = cases[i];
    SCOPED_TRACE("case " + std::to_string(i) + ": the side " + std::to_string(c.length * 1e9) + " nm long");
    // Square to the side and to each other: a box's two narrow faces.
    const GeoVector3 across = Normalized3(Cross3(c.way, {0.3, 0.5, 0.8}));
    const GeoVector3 other = Cross3(c.way, across);
    const double reach = 300.0 * c.length;
    std::vector<DrawnFace> faces = {PiecesFannedFromTheirEnd(c, Add3(Along(c, 0.5), Scale3(across, reach))),
                                    WholeSide(c, Add3(Along(c, 0.5), Scale3(other, reach)))};
    CloseSeams(faces, 10.0 * c.length);
    // Every piece of the side drawn once each way, the whole face's included.
    std::map<std::pair<std::size_t, std::size_t>, int> uses;
    std::vector<GeoVector3> points;
    const auto number = [&](const GeoVector3& p) {
      for (std::size_t n = 0; n < points.size(); ++n)
        if (Length3(Sub3(points[n], p)) <= 1e-9 * c.length) return n;
      points.push_back(p);
      return points.size() - 1;
    };
    for (const DrawnFace& face : faces)
      for (const DrawnCorners& t : face.triangles)
        for (int k = 0; k < 3; ++k)
          ++uses[{number(face.vertices[t[k]].point), number(face.vertices[t[(k + 1) % 3]].point)}];
    std::size_t onSide = 0;
    for (const auto& [piece, count] : uses) {
      const GeoVector3 a = points[piece.first], b = points[piece.second];
      const double reachA = Length3(Sub3(a, c.start)), reachB = Length3(Sub3(b, c.start));
      const bool alongSide = Length3(Sub3(Sub3(a, c.start), Scale3(c.way, reachA))) < 1e-6 * c.length &&
                             Length3(Sub3(Sub3(b, c.start), Scale3(c.way, reachB))) < 1e-6 * c.length;
      if (!alongSide) continue;
      ++onSide;
      EXPECT_EQ(count, 1) << "a piece from " << reachA / c.length << " to " << reachB / c.length;
      EXPECT_EQ(uses.count({piece.second, piece.first}), 1u)
          << "a piece from " << reachA / c.length << " to " << reachB / c.length << " drawn one way";
    }
    // The cuts' pieces, each way, and the fan's sides from the end across them.
    EXPECT_GE(onSide, 2 * (c.cuts.size() + 1));
  }
}

}  // namespace
}  // namespace ov::topology
