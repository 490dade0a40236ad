// Solids whose faces carry the edges between them each in a way of their own,
// as a file that was never sewn hands them over: every face with its own copy
// of each edge, split at other parameters, running the other way, as a
// spline where the neighbour has a line or a circle, or a little apart. The
// drawing must close all the same, enclose the solid's volume and keep to its
// box. The faces are turned by hand (normals into the material), so that
// only the drawing is under test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "drawing_seams.h"
#include "drawn_solids.h"
#include "kernel/dm_render.h"
#include "testing/recording_renderer.h"

namespace ov::topology::testing {
namespace {

constexpr double kPi = std::numbers::pi;

using SpecChange = std::function<void(SolidSpec&)>;

GeoVector3 PointOn(DMCurve3Eval& curve, double t) {
  double p[3];
  EXPECT_EQ(curve.ParamsToPoints(1, &t, p), S_OK);
  return {p[0], p[1], p[2]};
}

// Every use of an edge gets an edge of its own, with the same curve and range.
void Unsew(SolidSpec& spec) {
  std::vector<EdgeSpec> edges;
  const auto own = [&](std::vector<CoedgeSpec>& loop) {
    for (CoedgeSpec& c : loop) {
      edges.push_back(spec.edges[c.edge]);
      c.edge = static_cast<int>(edges.size() - 1);
    }
  };
  for (FaceSpec& f : spec.faces) {
    own(f.loop);
    for (std::vector<CoedgeSpec>& hole : f.holes) own(hole);
  }
  spec.edges = std::move(edges);
}

// Coedge k of face f split where its edge's parameter is the given fraction
// of the way along the coedge, into two coedges on two new edges that meet at
// a new vertex. Both the edge and the (u, v) curve must move evenly with
// their parameters (lines, circles).
void Split(SolidSpec& spec, int f, int k, double fraction) {
  FaceSpec& face = spec.faces[f];
  const CoedgeSpec c = face.loop[k];
  const EdgeSpec e = spec.edges[c.edge];
  const double tm = c.reversed ? e.t1 - fraction * (e.t1 - e.t0) : e.t0 + fraction * (e.t1 - e.t0);
  const double sm = c.s0 + fraction * (c.s1 - c.s0);
  const int middle = static_cast<int>(spec.vertices.size());
  spec.vertices.push_back(PointOn(*e.curve.get(), tm));
  const EdgeSpec low{e.start, middle, e.curve, e.t0, tm}, high{middle, e.end, e.curve, tm, e.t1};
  spec.edges[c.edge] = c.reversed ? high : low;
  spec.edges.push_back(c.reversed ? low : high);
  const int second = static_cast<int>(spec.edges.size() - 1);
  face.loop[k] = {c.edge, c.reversed, c.curve, c.s0, sm};
  face.loop.insert(face.loop.begin() + k + 1, CoedgeSpec{second, c.reversed, c.curve, sm, c.s1});
}

// The straight edge of coedge k of face f turned round: a line from its end
// to its start, the coedge running against it.
void Reverse(SolidSpec& spec, int f, int k) {
  CoedgeSpec& c = spec.faces[f].loop[k];
  EdgeSpec& e = spec.edges[c.edge];
  e = DrawnSolidTest::LineEdge(spec.vertices, e.end, e.start);
  c.reversed = !c.reversed;
}

// The straight edge of coedge k of face f as a cubic spline on the same
// line, its parameter over [0, 1] and its speed uneven along it.
void AsSpline(SolidSpec& spec, int f, int k) {
  EdgeSpec& e = spec.edges[spec.faces[f].loop[k].edge];
  const GeoVector3 a = spec.vertices[e.start], b = spec.vertices[e.end];
  std::vector<GeoVector3> poles;
  for (double s : {0.0, 0.1, 0.6, 1.0}) poles.push_back(Lerp3(a, b, s));
  e.curve = DrawnSolidTest::Spline3(poles, {0, 0, 0, 0, 1, 1, 1, 1}, {}, 4);
  e.t0 = 0.0, e.t1 = 1.0;
}

// Face f's copies of its edges and their vertices moved by offset: the
// face meets its neighbours across a gap.
void MoveEdges(SolidSpec& spec, int f, GeoVector3 offset) {
  for (CoedgeSpec& c : spec.faces[f].loop) {
    EdgeSpec& e = spec.edges[c.edge];
    for (int* v : {&e.start, &e.end}) {
      spec.vertices.push_back(Add3(spec.vertices[*v], offset));
      *v = static_cast<int>(spec.vertices.size() - 1);
    }
    e = DrawnSolidTest::LineEdge(spec.vertices, e.start, e.end);
  }
}

// The whole circle of face f's single coedge as a rational quadratic spline
// on the same circle (nine poles, parameter over [0, 1]), starting where the
// circle does.
void RimAsSpline(SolidSpec& spec, int f, GeoVector3 centre, double r) {
  EdgeSpec& e = spec.edges[spec.faces[f].loop[0].edge];
  const double w = std::sqrt(0.5);
  std::vector<GeoVector3> poles;
  std::vector<double> weights;
  for (int k = 0; k < 9; ++k) {
    const double angle = kPi / 4 * k;
    const double reach = k % 2 ? r / w : r;  // the square's corners
    poles.push_back(Add3(centre, {reach * std::cos(angle), reach * std::sin(angle), 0.0}));
    weights.push_back(k % 2 ? w : 1.0);
  }
  e.curve = DrawnSolidTest::Spline3(poles, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, weights, 3);
  e.t0 = 0.0, e.t1 = 1.0;
}

// The vertex last added moved round the circle of radius r about the z axis
// through centre to the given angle: a vertex the knit gathered with a
// corner a little way along the edges it joins, which keep their curves and
// ranges.
void MoveLastVertexRound(SolidSpec& spec, GeoVector2 centre, double r, double angle) {
  GeoVector3& v = spec.vertices.back();
  v = {centre.x + r * std::cos(angle), centre.y + r * std::sin(angle), v.z};
}

struct Case {
  std::string name;
  SolidSpec spec;
  std::vector<SpecChange> changes;
  double volumeTolerance;  // relative
};

class DrawingSeamsTest : public DrawnSolidTest {
 protected:
  // The case's solid, each face with its own copies of its edges, changed as
  // the case says and its faces turned inward: drawn closed, outward, of its
  // volume and within boxShare of its box.
  void ExpectDrawnWhole(const Case& c, double boxShare) {
    SCOPED_TRACE(c.name);
    SolidSpec spec = c.spec;
    Unsew(spec);
    for (const SpecChange& change : c.changes) change(spec);
    TurnFacesInward(spec);
    const std::vector<DrawnTriangle> triangles = DrawShaded(Build(spec));
    ASSERT_FALSE(triangles.empty());
    const MeshShape shape = ShapeOf(triangles, spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, spec.volume, c.volumeTolerance * spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    ExpectWithinBox(triangles, spec, boxShare);
  }
};

TEST_F(DrawingSeamsTest, FacesThatCarryTheirEdgesDifferentlyDrawClosed) {
  const GeoVector3 corner{0.01, -0.02, 0.005}, size{0.03, 0.02, 0.01};
  const GeoVector3 rimCentre{0.05, 0.04, 0.0};
  // Box faces (kCubeFaces): 0 bottom, 1 top, 2 front, 3 right, 4 back, 5 left.
  const std::vector<Case> cases = {
      {"box, each face with its own copies", Box(corner, size), {}, 1e-9},
      {"box, an edge split at 0.37 on one face",
       Box(corner, size),
       {[](SolidSpec& s) { Split(s, 1, 0, 0.37); }},
       1e-9},
      {"box, edges split on both faces at other parameters",
       Box(corner, size),
       {[](SolidSpec& s) { Split(s, 1, 0, 0.37); },
        [](SolidSpec& s) { Split(s, 2, 2, 0.61); },
        [](SolidSpec& s) { Split(s, 0, 1, 0.25); }, [](SolidSpec& s) { Split(s, 0, 1, 0.5); }},
       1e-9},
      {"box, edges reversed and split",
       Box(corner, size),
       {[](SolidSpec& s) { Reverse(s, 1, 0); }, [](SolidSpec& s) { Split(s, 1, 0, 0.37); },
        [](SolidSpec& s) { Reverse(s, 3, 1); }, [](SolidSpec& s) { Split(s, 5, 3, 0.8); }},
       1e-9},
      {"box, a line against a spline split elsewhere",
       Box(corner, size),
       {[](SolidSpec& s) { Split(s, 1, 0, 0.37); }, [](SolidSpec& s) { AsSpline(s, 1, 0); },
        [](SolidSpec& s) { AsSpline(s, 1, 1); }, [](SolidSpec& s) { AsSpline(s, 2, 0); }},
       1e-9},
      {"box, a face's edges a little apart from its neighbours'",
       Box(corner, size),
       {[](SolidSpec& s) { MoveEdges(s, 1, {2e-6, -3e-6, 1e-6}); }, [](SolidSpec& s) { Split(s, 1, 2, 0.45); }},
       1e-3},
      {"cylinder, the rim split at 0.3 by the disc",
       Revolved("cylinder", {rimCentre.x, rimCentre.y}, 0.02, 0.02, 0.04, 1),
       {[](SolidSpec& s) { Split(s, 1, 0, 0.3); }},
       0.01},
      {"cylinder, both rims split at other parameters by the side and the discs",
       Revolved("cylinder", {rimCentre.x, rimCentre.y}, 0.02, 0.02, 0.04, 2),
       {[](SolidSpec& s) { Split(s, 2, 0, 0.3); }, [](SolidSpec& s) { Split(s, 3, 1, 0.77); },
        [](SolidSpec& s) { Split(s, 0, 0, 0.5); }},
       0.01},
      {"cylinder, the rim a spline on the disc and a circle on the side",
       Revolved("cylinder", {rimCentre.x, rimCentre.y}, 0.02, 0.02, 0.04, 1),
       {[&](SolidSpec& s) { RimAsSpline(s, 2, Add3(rimCentre, {0, 0, 0.04}), 0.02); }},
       0.01},
      {"cone frustum, the rim split by the disc",
       Revolved("cone frustum", {-0.01, 0.02}, 0.015, 0.03, 0.025, 1),
       {[](SolidSpec& s) { Split(s, 2, 0, 0.71); }},
       0.01},
      // The side's points along its rim each take the (u, v) where they lie:
      // the first point of the rim's second piece, taken at the piece's
      // start, stood off its vertex by the move, and the side's triangles
      // beside it were turned over (on a micro pin, refined towards it up to
      // the vertex cap, folded over one another).
      {"cylinder, the side's rim split at 0.3, its vertex moved along the rim to 0.315",
       Revolved("cylinder", {rimCentre.x, rimCentre.y}, 0.02, 0.02, 0.04, 1),
       {[](SolidSpec& s) { Split(s, 0, 0, 0.3); },
        [&](SolidSpec& s) { MoveLastVertexRound(s, {rimCentre.x, rimCentre.y}, 0.02, 2 * kPi * 0.315); }},
       0.01},
  };
  for (const Case& c : cases) ExpectDrawnWhole(c, 1e-3);
}

// The area of the triangles whose winding faces within a degree of `normal`.
double AreaFacing(const std::vector<DrawnTriangle>& triangles, const GeoVector3& normal) {
  double area = 0.0;
  for (const DrawnTriangle& t : triangles) {
    const GeoVector3 winding = Cross3(Sub3(t.points[1], t.points[0]), Sub3(t.points[2], t.points[0]));
    const double twice = Length3(winding);
    if (twice > 0.0 && Dot3(winding, Normalized3(normal)) > std::cos(kPi / 180) * twice) area += twice / 2;
  }
  return area;
}

// Features narrower than the gap the drawing closes between faces (0.1 mm
// here): a small circle's points lie within the gap of one another, and so do
// the two long sides of a thin face. Each face must keep its own boundary,
// and the faces still meet.
struct ThinCase {
  std::string name;
  SolidSpec spec;
  bool unsewn;
  double volumeTolerance;  // relative
  // A face narrower than the gap: its outward normal and area, drawn as such.
  GeoVector3 narrowNormal{};
  double narrowArea = 0.0;
  std::vector<SpecChange> changes = {};
};

TEST_F(DrawingSeamsTest, FeaturesNarrowerThanTheGapKeepTheirShape) {
  const double chamfer = 4e-6;  // across
  const double leg = chamfer / std::numbers::sqrt2;
  // A 30 x 20 section, its corner at (30, 20) cut at 45 degrees, 40 long.
  const SolidSpec chamfered = Prism(
      "chamfered box", {{0, 0}, {0.03, 0}, {0.03, 0.02 - leg}, {0.03 - leg, 0.02}, {0, 0.02}}, 0.04);
  // Box faces (kCubeFaces): 0 bottom, 1 top, 2 front (y = 0), 3 back, 4 left
  // (x = 0), 5 right. The large faces are the front and the back.
  const std::vector<SpecChange> thinPlateSplits = {
      [](SolidSpec& s) { Split(s, 3, 0, 0.4); },   // back, along the left
      [](SolidSpec& s) { Split(s, 2, 3, 0.65); },  // front, along the left
      [](SolidSpec& s) { Split(s, 3, 1, 0.3); },   // back, along the top
      [](SolidSpec& s) { Split(s, 2, 2, 0.55); },  // front, along the top
      [](SolidSpec& s) { Split(s, 1, 0, 0.2); },   // top, along the front
      [](SolidSpec& s) { Split(s, 5, 1, 0.5); },   // right, along the back
  };
  const std::vector<ThinCase> cases = {
      {"a circle of 0.5 mm in a 10 cm shell", Revolved("pin", {0.01, -0.02}, 5e-4, 5e-4, 0.1, 1), true, 0.01},
      {"a pin of 0.5 mm, sewn", Revolved("pin", {0.01, -0.02}, 5e-4, 5e-4, 0.1, 1), false, 0.01},
      {"a pin of 0.5 mm in quarters", Revolved("pin", {0.01, -0.02}, 5e-4, 5e-4, 0.1, 4), true, 0.01},
      {"a pin of 2 mm", Revolved("pin", {0, 0}, 2e-3, 2e-3, 0.1, 1), true, 0.01},
      {"a pin of 5 mm", Revolved("pin", {0, 0}, 5e-3, 5e-3, 0.1, 1), true, 0.01},
      {"a cone of 0.3 to 0.6 mm", Revolved("cone", {0, 0}, 3e-4, 6e-4, 0.1, 2), true, 0.01},
      {"a box with a chamfer 0.004 mm across", chamfered, true, 1e-9, {1, 1, 0}, 0.04 * chamfer},
      {"a box with a chamfer 0.004 mm across, sewn", chamfered, false, 1e-9, {1, 1, 0}, 0.04 * chamfer},
      // Two large faces a little farther apart than the gap and the border
      // tolerance of a side, which their narrow neighbours join: the points
      // of each large face's edges lie near the other's sides.
      {"a plate 4 um thick, its edges split elsewhere on each face", Box({0.001, 0.002, -0.001}, {2e-3, 4e-6, 1.3e-3}),
       true, 1e-9, {-1, 0, 0}, 4e-6 * 1.3e-3, thinPlateSplits},
      {"a plate 0.01 mm thick, its edges split elsewhere on each face", Box({0.001, 0.002, -0.001}, {0.03, 1e-5, 0.02}),
       true, 1e-9, {-1, 0, 0}, 1e-5 * 0.02, thinPlateSplits},
      // A plate thinner than the gap whose two large faces split their edges
      // along a narrow face at one place, straight across it, the narrow
      // face's own edges whole: the large faces' points were welded across
      // the narrow face, one carried off its side, which was left open.
      {"a plate 1.2 um thick, its large faces split straight across the narrow face",
       Box({0.001, 0.002, -0.001}, {2e-3, 1.2e-6, 1.3e-3}), true, 1e-9, {-1, 0, 0}, 1.2e-6 * 1.3e-3,
       {[](SolidSpec& s) { Split(s, 3, 0, 0.4); }, [](SolidSpec& s) { Split(s, 2, 3, 0.6); }}},
      // The same 1 um thick, the large faces' points twice as far apart along
      // the narrow face as across it (as round a hole through a plate), each
      // nearer the other's side than half the way between them.
      {"a plate 1 um thick, its large faces split 2 um apart along the narrow face",
       Box({0.001, 0.002, -0.001}, {2e-3, 1e-6, 1.3e-3}), true, 1e-9, {-1, 0, 0}, 1e-6 * 1.3e-3,
       {[](SolidSpec& s) { Split(s, 3, 0, 0.4 + 2e-6 / 1.3e-3); }, [](SolidSpec& s) { Split(s, 2, 3, 0.6); }}},
  };
  for (const ThinCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolidSpec spec = c.spec;
    if (c.unsewn) Unsew(spec);
    for (const SpecChange& change : c.changes) change(spec);
    TurnFacesInward(spec);
    const ComPtr<IOVSolid> solid = Build(spec);
    const std::vector<DrawnTriangle> triangles = DrawShaded(solid);
    if (triangles.empty()) {
      ADD_FAILURE() << "nothing drawn";
      continue;
    }
    const MeshShape shape = ShapeOf(triangles, spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, spec.volume, c.volumeTolerance * spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    ExpectWithinBox(triangles, spec, c.volumeTolerance < 1e-6 ? 1e-9 : 1e-4);
    if (c.narrowArea > 0.0) {
      EXPECT_NEAR(AreaFacing(triangles, c.narrowNormal), c.narrowArea, 1e-6 * c.narrowArea);
    }
  }
}

// A round hole through a plate thinner than the drawing's gap, the rim cut
// at other angles by each face (the large faces' rims in pieces, the side's
// whole but for its seam). Laid to its length alone, each rim's chords
// bulged farther from the circle than the plate is thick: the side's points
// at the top lay nearer the side's chords at the bottom than their own, and
// the large faces' points were welded across the side or put into its far
// rim (drawn open, off the solid's volume by up to a third). With the side
// laid finer alone, the points of its far rim were still put into the large
// faces' chords, which bulged past it.
TEST_F(DrawingSeamsTest, AHoleThroughAPlateThinnerThanItsRimsBulgeDrawsClosed) {
  const std::array<std::vector<double>, 4> cuts = {
      {{0.3, 1.1, 2.0, 2.9, 3.7, 4.6, 5.5}, {0.8, 2.3, 3.9, 5.2}, {0.0}, {0.0, 2.1, 4.2}}};
  const std::vector<Case> cases = {
      {"a hole of 4 mm radius through a plate 3 um thick",
       HoledPlate({0.01, -0.02, 0.004}, {0.022, 0.02, 3e-6}, 4e-3, cuts), {}, 1e-2},
      {"a hole of 1 mm radius through a plate 1 um thick",
       HoledPlate({0.01, -0.02, 0.004}, {0.022, 0.02, 1e-6}, 1e-3, cuts), {}, 1e-2},
      {"a hole of 1 mm radius through a plate 0.5 um thick",
       HoledPlate({0.01, -0.02, 0.004}, {0.022, 0.02, 5e-7}, 1e-3, cuts), {}, 1e-2},
      {"a hole of 5 mm radius through a plate 2 um thick",
       HoledPlate({0.01, -0.02, 0.004}, {0.022, 0.02, 2e-6}, 5e-3, cuts), {}, 1e-2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolidSpec spec = c.spec;
    Unsew(spec);
    TurnFacesInward(spec);
    const std::vector<DrawnTriangle> triangles = DrawShaded(Build(spec));
    ASSERT_FALSE(triangles.empty());
    // Not convex about any point: the winding is told by the volume's sign.
    const MeshShape shape = ShapeOf(triangles, spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, spec.volume, c.volumeTolerance * spec.volume);
    ExpectWithinBox(triangles, spec, 1e-9);
  }
}

// A pin far longer than round (its radius a thousandth of its length): its
// drawing keeps to its bend, not to its length, which is the larger by far.
// Drawn to a deviation of its length, the side was a few flat triangles
// across each quarter, and the border tolerance (wider than the pin) had the
// seams put one quarter's points into another's sides: open, and off its
// volume. A point part way along a seam (where the neighbour's edge ends)
// must not spoil the rest.
TEST_F(DrawingSeamsTest, APinFarLongerThanRoundIsDrawnToItsBend) {
  const double r = 1e-4, h = 0.1;
  const std::vector<Case> cases = {
      {"a pin in quarters, a seam split at 0.37",
       Revolved("pin", {0.01, -0.02}, r, r, h, 4),
       {[](SolidSpec& s) { Split(s, 0, 1, 0.37); }},
       0.01},
      {"a pin in quarters, seams split on both faces at other parameters",
       Revolved("pin", {0.01, -0.02}, r, r, h, 4),
       {[](SolidSpec& s) { Split(s, 0, 1, 0.37); }, [](SolidSpec& s) { Split(s, 1, 3, 0.8); },
        [](SolidSpec& s) { Split(s, 2, 1, 0.15); }},
       0.01},
      {"a pin of one face, its seam split at 0.37", Revolved("pin", {0, 0}, r, r, h, 1),
       {[](SolidSpec& s) { Split(s, 0, 1, 0.37); }},
       0.01},
      {"a cone of 0.1 to 0.06 mm in quarters, a seam split at 0.6",
       Revolved("cone", {0, 0}, r, 0.6 * r, h, 4),
       {[](SolidSpec& s) { Split(s, 3, 3, 0.6); }},
       0.01},
  };
  // Across the pin as well as along it: within a hundredth of its radius.
  for (const Case& c : cases) ExpectDrawnWhole(c, 1e-2 * r / h);
}

// A pin thinner than the drawing's gap (0.08 mm across, the gap 0.1 mm):
// each seam between its quarters lies within the gap of the others. A
// point part way along a seam, where one copy of it is split, lies on the
// seam's other copy and within the gap of the seams across the quarters
// too: put into those as well, it folded the quarters over the pin, which
// was drawn open. It goes into its own seam, the nearest.
TEST_F(DrawingSeamsTest, APinThinnerThanTheGapTakesEachSeamPointIntoItsOwnSeam) {
  const double r = 4e-5, h = 0.3;
  const std::vector<Case> cases = {
      {"a pin in quarters, seams split on both faces at other parameters",
       Revolved("pin", {0.01, -0.02}, r, r, h, 4),
       {[](SolidSpec& s) { Split(s, 0, 1, 0.37); }, [](SolidSpec& s) { Split(s, 1, 3, 0.8); },
        [](SolidSpec& s) { Split(s, 2, 1, 0.15); }},
       0.01},
      {"a cone of 0.08 to 0.05 mm in quarters, two seams split",
       Revolved("cone", {0, 0}, r, 0.6 * r, h, 4),
       {[](SolidSpec& s) { Split(s, 3, 3, 0.6); }, [](SolidSpec& s) { Split(s, 1, 1, 0.42); }},
       0.01},
  };
  for (const Case& c : cases) ExpectDrawnWhole(c, 1e-2 * r / h);
}

// Two faces split an edge near one another at points closer together than
// the gap, each face's points apart from the other's: the pair nearest to
// each other is joined first, and a point of one face must not then be
// joined to a point of the other beyond that pair (the nearest of its face
// lies between), which would put the two in the opposite order on the two
// faces and fold one. The points are put along the edge in units of the
// drawing's gap (a thousandth of the box's diagonal).
TEST_F(DrawingSeamsTest, PointsOfTwoFacesAlongAnEdgeAreJoinedInOrder) {
  const GeoVector3 corner{0.01, -0.02, 0.005}, size{0.03, 0.02, 0.01};
  // The gap as a share of the top's first edge, which runs along x.
  const double gap = 1e-3 * Length3(size) / size.x;
  // Splits a coedge at two fractions of its whole length.
  const auto splitTwice = [](SolidSpec& s, int f, int k, double a, double b) {
    Split(s, f, k, a);
    Split(s, f, k + 1, (b - a) / (1 - a));
  };
  const std::vector<Case> cases = {
      {"the top's points before the front's",
       Box(corner, size),
       {[&](SolidSpec& s) { splitTwice(s, 1, 0, 0.5, 0.5 + 0.5 * gap); },
        [&](SolidSpec& s) { splitTwice(s, 2, 2, 0.5 - 0.95 * gap, 0.5 - 0.55 * gap); }},
       1e-9},
      {"the front's points before the top's",
       Box(corner, size),
       {[&](SolidSpec& s) { splitTwice(s, 1, 0, 0.5 + 0.55 * gap, 0.5 + 0.95 * gap); },
        [&](SolidSpec& s) { splitTwice(s, 2, 2, 0.5 - 0.5 * gap, 0.5); }},
       1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolidSpec spec = c.spec;
    Unsew(spec);
    for (const SpecChange& change : c.changes) change(spec);
    TurnFacesInward(spec);
    const ComPtr<IOVSolid> solid = Build(spec);
    const std::vector<DrawnTriangle> triangles = DrawShaded(solid);
    ASSERT_FALSE(triangles.empty());
    const MeshShape shape = ShapeOf(triangles, spec.inside);
    EXPECT_EQ(shape.sidesNotPaired, 0u);
    EXPECT_NEAR(shape.volume, spec.volume, c.volumeTolerance * spec.volume);
    EXPECT_EQ(shape.windingInward, 0u);
    ExpectWithinBox(triangles, spec, 1e-9);
  }
}


// Two faces of the plane z = 0 that meet along a quarter circle of radius 1,
// each with its own points along it, unevenly spaced and closer together
// than the gap (a small hole's circle on a large part): an inner sector
// fanned from the centre and a ring round it. Welded, no point moves past
// its neighbour along its own face's boundary, so no triangle of either
// face is turned over.
double Jittered(int k, int points, unsigned seed) {
  if (k == 0 || k == points) return kPi / 2 * k / points;
  std::mt19937 draw(seed * 1000u + static_cast<unsigned>(k));
  return kPi / 2 * (k + 0.9 * (static_cast<double>(draw()) / 4294967296.0 - 0.5)) / points;
}

DrawnFace Sector(int points, unsigned seed) {
  DrawnFace face;
  face.vertices.push_back({{0, 0, 0}, {0, 0, 1}, {}});
  for (int k = 0; k <= points; ++k) {
    const double angle = Jittered(k, points, seed);
    face.vertices.push_back({{std::cos(angle), std::sin(angle), 0}, {0, 0, 1}, {}});
  }
  for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(points); ++k) face.triangles.push_back({0, k, k + 1});
  return face;
}

DrawnFace Ring(int points, unsigned seed) {
  DrawnFace face;
  for (int k = 0; k <= points; ++k) {
    const double angle = Jittered(k, points, seed);
    for (const double r : {1.0, 2.0}) face.vertices.push_back({{r * std::cos(angle), r * std::sin(angle), 0}, {0, 0, 1}, {}});
  }
  for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(points); ++k) {
    face.triangles.push_back({2 * k, 2 * k + 1, 2 * k + 3});
    face.triangles.push_back({2 * k, 2 * k + 3, 2 * k + 2});
  }
  return face;
}

TEST(DrawingSeamsWeld, PointsCloserThanTheGapAreNotCarriedPastTheirNeighbours) {
  // Points of each face along the arc, the gap (the arc is 1.57 long), and
  // the seeds of their spacing: each of these folded a face before.
  const struct {
    int sector, ring;
    double gap;
    unsigned sectorSeed, ringSeed;
  } cases[] = {{62, 56, 0.12, 4, 11}, {62, 56, 0.05, 2, 9}, {41, 38, 0.12, 3, 10}, {41, 38, 0.08, 1, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sector) + " and " + std::to_string(c.ring) + " points, gap " + std::to_string(c.gap));
    std::vector<DrawnFace> faces = {Sector(c.sector, c.sectorSeed), Ring(c.ring, c.ringSeed)};
    CloseSeams(faces, c.gap);
    std::size_t triangles = 0;
    for (const DrawnFace& face : faces)
      for (const DrawnCorners& t : face.triangles) {
        const GeoVector3 &a = face.vertices[t[0]].point, &b = face.vertices[t[1]].point, &d = face.vertices[t[2]].point;
        EXPECT_GT((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x), 0.0)
            << "a triangle turned over at (" << a.x << ", " << a.y << ")";
        ++triangles;
      }
    EXPECT_GE(triangles, static_cast<std::size_t>(c.sector + 2 * c.ring));
  }
}

// Two quarters of a pin of radius 1 thinner than the gap (2), each drawn
// from the seam between them (at 90 degrees, split at z = 7 on both) round
// to its other seam, with a column of points at 10 degrees from the shared
// seam: each quarter runs from the split point round to its far seam, its
// way in at the split point leaning 45 degrees off the chord across. The
// split point is a corner of both quarters and goes into neither far seam,
// which would fold the quarter across the pin.
DrawnFace Quarter(double far, double inner) {
  const double z[] = {0.0, 7.0, 20.0};
  DrawnFace face;
  const auto add = [&](double degrees, double height) {
    const double a = degrees * kPi / 180;
    face.vertices.push_back({{std::cos(a), std::sin(a), height}, {std::cos(a), std::sin(a), 0}, {}});
  };
  for (const double height : z) add(90.0, height);  // 0, 1, 2: the shared seam
  for (const double height : z) add(inner, height);  // 3, 4, 5
  add(far, z[0]), add(far, z[2]);                   // 6, 7: the far seam
  face.triangles = {{0, 3, 4}, {0, 4, 1}, {1, 4, 5}, {1, 5, 2}, {3, 6, 4}, {4, 6, 7}, {4, 7, 5}};
  if (far > 90.0)
    for (DrawnCorners& t : face.triangles) std::swap(t[1], t[2]);
  return face;
}

TEST(DrawingSeamsWeld, APointOfAThinQuarterGoesIntoNoSeamItsQuarterRunsRoundTo) {
  std::vector<DrawnFace> faces = {Quarter(0.0, 80.0), Quarter(180.0, 100.0)};
  CloseSeams(faces, 2.0);
  for (const DrawnFace& face : faces) {
    EXPECT_EQ(face.vertices.size(), 8u) << "a point put into the far seam";
    EXPECT_EQ(face.triangles.size(), 7u);
  }
}

}  // namespace
}  // namespace ov::topology::testing
