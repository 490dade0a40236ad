// Edge ends gathered into vertices: ends of neighbouring edges within the
// tolerance share one, but never two corners of a face narrower than the
// tolerance, and no end moves farther than the tolerance.
#include "end_clusters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ov {
namespace {

constexpr double kTolerance = 1e-4;

// The edges of closed polygons, each from corner i to corner i + 1, with
// their corners given per face: neighbouring faces repeat the corners they
// share, as a file that was never sewn gives them.
struct Edges {
  std::vector<GeoVector3> ends;
  std::vector<bool> apart;
  std::vector<GeoVector3> inward;  // into the face, square to the edge
  EdgeLoops loops;                 // each polygon a face of one loop
  void Polygon(const std::vector<GeoVector3>& corners) {
    // Edges given loose before are faces of their own.
    while (loops.face.size() < apart.size()) {
      loops.face.push_back(loops.face.size());
      loops.loop.push_back(loops.loop.size());
    }
    Loop(corners, loops.face.size(), false);
  }
  // A hole in the face the last polygon made: another loop of that face.
  void Hole(const std::vector<GeoVector3>& corners) { Loop(corners, loops.face.back(), true); }

 private:
  void Loop(const std::vector<GeoVector3>& corners, std::size_t face, bool hole) {
    const std::size_t loop = loops.runs.size();
    std::vector<std::size_t>& run = loops.runs.emplace_back();
    loops.holes.push_back(hole);
    GeoVector3 middle{};
    for (const GeoVector3& c : corners) middle = Add3(middle, Scale3(c, 1.0 / static_cast<double>(corners.size())));
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const GeoVector3 &a = corners[i], &b = corners[(i + 1) % corners.size()];
      run.push_back(ends.size() / 2);
      ends.push_back(a);
      ends.push_back(b);
      apart.push_back(Length3(Sub3(a, b)) < kTolerance);  // a straight edge shorter than the tolerance
      const GeoVector3 in = Sub3(middle, a);
      inward.push_back(Normalized3(Sub3(in, ProjectOnto3(in, Sub3(b, a)))));
      loops.face.push_back(face);
      loops.loop.push_back(loop);
    }
  }
};

// How many vertices the ends make, and how far the farthest end lies from
// the point of its vertex (its gathering's first end).
struct Gathered {
  std::size_t vertices = 0;
  double farthest = 0.0;
};

Gathered Gather(const Edges& edges) {
  const EndClusters clusters(edges.ends, edges.apart, kTolerance, edges.inward, edges.loops);
  Gathered g;
  for (std::size_t i = 0; i < edges.ends.size(); ++i) {
    const std::size_t first = clusters.FirstOf(i);
    EXPECT_EQ(clusters.FirstOf(first), first) << "end " << i << " gathered under an end gathered elsewhere";
    if (first == i) ++g.vertices;
    g.farthest = std::max(g.farthest, Length3(Sub3(edges.ends[i], edges.ends[first])));
  }
  return g;
}

struct Case {
  std::string name;
  Edges edges;
  std::size_t vertices;
};

// A regular polygon of n corners round a circle of the given radius about
// (1, 1, 0) in the plane z = 0, as a small hole's circle cut into pieces.
std::vector<GeoVector3> Round(int n, double radius) {
  std::vector<GeoVector3> corners;
  for (int k = 0; k < n; ++k) {
    const double angle = 2 * 3.14159265358979323846 * k / n;
    corners.push_back({1 + radius * std::cos(angle), 1 + radius * std::sin(angle), 0});
  }
  return corners;
}

std::vector<Case> Cases() {
  const double d = 4e-6 / std::sqrt(2.0);  // a chamfer 0.004 mm across
  std::vector<Case> cases;
  {
    Edges e;  // two squares sharing a side, their copies 3e-5 apart
    e.Polygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    e.Polygon({{1 + 3e-5, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1 + 3e-5, 1, 0}});
    cases.push_back({"two squares a little apart", e, 6});
  }
  {
    Edges e;  // a chamfer strip and the two faces beside it, x from 0 to 0.04
    const GeoVector3 a0{0, d, 0.02}, a1{0.04, d, 0.02}, b0{0, 0, 0.02 - d}, b1{0.04, 0, 0.02 - d};
    e.Polygon({a0, a1, {0.04, 0.03, 0.02}, {0, 0.03, 0.02}});  // top
    e.Polygon({b0, {0, 0, 0}, {0.04, 0, 0}, b1});              // front
    e.Polygon({b0, b1, a1, a0});                               // the chamfer
    cases.push_back({"a chamfer narrower than the tolerance", e, 8});
  }
  {
    Edges e;  // the chamfer's faces in the other order
    const GeoVector3 a0{0, d, 0.02}, a1{0.04, d, 0.02}, b0{0, 0, 0.02 - d}, b1{0.04, 0, 0.02 - d};
    e.Polygon({b0, b1, a1, a0});
    e.Polygon({b0, {0, 0, 0}, {0.04, 0, 0}, b1});
    e.Polygon({a0, a1, {0.04, 0.03, 0.02}, {0, 0.03, 0.02}});
    cases.push_back({"a chamfer, the strip first", e, 8});
  }
  {
    Edges e;  // a chain of ends 6e-5 apart: no gathering is wider than the tolerance
    for (int k = 0; k < 3; ++k) {
      e.ends.push_back({k * 6e-5, 0, 0});
      e.ends.push_back({k * 6e-5, 1, 0});
      e.apart.push_back(false);
    }
    cases.push_back({"a chain of ends each within the tolerance of the next", e, 4});
  }
  {
    Edges e;  // a whole circle: one edge whose ends are one point
    e.ends = {{1, 0, 0}, {1, 0, 1e-12}};
    e.apart = {false};
    cases.push_back({"a closed edge", e, 1});
  }
  {
    Edges e;  // a degenerate edge at an apex: its ends are one point even when short
    e.ends = {{0, 0, 1}, {0, 0, 1}};
    e.apart = {true};
    cases.push_back({"an edge that is one point", e, 1});
  }
  {
    // A hole a little wider than the tolerance, its circle in 16 pieces each
    // shorter than it: two pieces together are shorter still, but their far
    // corners, gathered, would fold the loop back along them.
    Edges e;
    e.Polygon(Round(16, 1.13 * kTolerance));
    cases.push_back({"a circle a little wider than the tolerance in short pieces", e, 16});
  }
  {
    // A plate 2e-6 thick between x = 0 and x = w: its two large faces each
    // split their edge along the narrow front face, at z = 0.5 and a little
    // past it; the narrow front and back faces hold their corners. Ten
    // vertices: the large faces' five each.
    Edges e;
    const double w = 2e-6;
    e.Polygon({{0, 0, 0}, {0, 0, 0.5}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});          // x = 0
    e.Polygon({{w, 0, 0}, {w, 1, 0}, {w, 1, 1}, {w, 0, 1}, {w, 0, 0.5 + 6e-5}});  // x = w
    e.Polygon({{0, 0, 0}, {w, 0, 0}, {w, 0, 1}, {0, 0, 1}});               // front
    e.Polygon({{0, 1, 0}, {0, 1, 1}, {w, 1, 1}, {w, 1, 0}});               // back
    cases.push_back({"a plate thinner than the tolerance, its large faces split side by side", e, 10});
  }
  {
    // A face 5e-6 wide and 1 long, both long sides cut at y = 0.4: its six
    // corners stay apart, the cuts facing each other across it too.
    Edges e;
    const double w = 5e-6;
    e.Polygon({{0, 0, 0}, {w, 0, 0}, {w, 0.4, 0}, {w, 1, 0}, {0, 1, 0}, {0, 0.4, 0}});
    cases.push_back({"a face narrower than the tolerance, its long sides cut side by side", e, 6});
  }
  {
    // Two faces 5e-6 wide meeting along a short side, one cutting it at a
    // quarter, a half and three quarters, the other at 0.6: the other's cut
    // joins the half; the quarters keep their places, none gathered past
    // another. The six corners and three cuts.
    Edges e;
    const double w = 5e-6;
    e.Polygon({{0, 0, 0}, {0.25 * w, 0, 0}, {0.5 * w, 0, 0}, {0.75 * w, 0, 0}, {w, 0, 0}, {w, 1, 0}, {0, 1, 0}});
    e.Polygon({{0, 0, 0}, {0, 0, 1}, {w, 0, 1}, {w, 0, 0}, {0.6 * w, 0, 0}});
    cases.push_back({"a short side cut into pieces, its copy cut elsewhere", e, 9});
  }
  {
    // A pin of radius 0.85 of the tolerance, its disc's circle cut at 0,
    // 35, 90, 180 and 270 degrees, and its side, whose rim is in two halves
    // from its seam at 0 to 122 degrees and on round: the side's cut lies
    // on the disc's circle 32 degrees (0.47 of the tolerance) past the
    // disc's corner at 90, and keeps its place. The disc's five corners,
    // the side's cut and its seam's top.
    const double r = 0.85 * kTolerance;
    const auto at = [&](double degrees, double z) {
      const double a = degrees * 3.14159265358979323846 / 180;
      return GeoVector3{r * std::cos(a), r * std::sin(a), z};
    };
    Edges e;
    e.Polygon({at(0, 0), at(270, 0), at(180, 0), at(90, 0), at(35, 0)});  // seen from below
    e.Polygon({at(0, 0), at(122, 0), at(360, 0), at(360, 0.3), at(0, 0.3)});
    cases.push_back({"a pin's side cut on its disc's circle beside a corner of the disc", e, 7});
  }
  for (const bool discFirst : {true, false}) {
    // A turned side of radius 2.6 tolerances, its rim cut at 75 and 104
    // degrees, its disc's circle at 90 and 104: the side's cut at 75 lies
    // within the tolerance of the disc's corner at 90, but that is past the
    // middle of the side's short edge from 75 to 104, and keeps its place:
    // the disc's five corners, the side's cut and its seam's top. The
    // disc's corner gathered first is moved onto the side's cut instead, a
    // sixth of the way along the disc's edge from 90 to 0: six vertices.
    const double r = 2.6 * kTolerance;
    const auto at = [&](double degrees, double z) {
      const double a = degrees * 3.14159265358979323846 / 180;
      return GeoVector3{r * std::cos(a), r * std::sin(a), z};
    };
    const std::vector<GeoVector3> disc = {at(0, 0), at(270, 0), at(180, 0), at(104, 0), at(90, 0)};
    const std::vector<GeoVector3> side = {at(0, 0), at(75, 0), at(104, 0), at(360, 0), at(360, 0.3), at(0, 0.3)};
    Edges e;
    e.Polygon(discFirst ? disc : side);
    e.Polygon(discFirst ? side : disc);
    cases.push_back({std::string("a side's cut before a disc's corner past its short edge's middle, ") +
                         (discFirst ? "the disc first" : "the side first"),
                     e, discFirst ? 7u : 6u});
  }
  return cases;
}

// The ends of a face 9e-6 thick (y = 0, z from 0 to t) whose top side is
// cut at x = 0.5 and bottom side at 0.50002, and of the face on top (z = t)
// whose copy of that top side is cut at 0.50004: the top face's cut is
// nearer the bottom cut, across the thin face, than the top cut.
Edges ThinFaceUnderTop() {
  const double t = 9e-6;
  Edges e;
  e.Polygon({{0, 0, 0}, {0.50002, 0, 0}, {1, 0, 0}, {1, 0, t}, {0.5, 0, t}, {0, 0, t}});
  e.Polygon({{0, 0, t}, {0.50004, 0, t}, {1, 0, t}, {1, 1, t}, {0, 1, t}});
  return e;
}

TEST(EndClusters, NeighboursShareAVertexAndAThinFaceKeepsItsCorners) {
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Gathered g = Gather(c.edges);
    EXPECT_EQ(g.vertices, c.vertices);
    EXPECT_LT(g.farthest, kTolerance);
  }
}

// However the ends gather, every edge whose ends stay apart runs its own way
// (a side is not folded back over itself) and starts and ends short of its
// middle, and no two corners of one face that lie apart share a vertex where
// they were joined only by short edges.
TEST(EndClusters, EdgesKeepTheirWayAndLoopsDoNotFold) {
  std::vector<Case> cases = Cases();
  cases.push_back({"a thin face under a top face cut elsewhere", ThinFaceUnderTop(), 8});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Edges& e = c.edges;
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    for (std::size_t k = 0; 2 * k + 1 < e.ends.size(); ++k) {
      const std::size_t a = clusters.FirstOf(2 * k), b = clusters.FirstOf(2 * k + 1);
      const GeoVector3 own = Sub3(e.ends[2 * k + 1], e.ends[2 * k]);
      if (a == b || !(Length3(own) > 1e-12)) continue;
      EXPECT_GT(Dot3(own, Sub3(e.ends[b], e.ends[a])), 0.0) << "edge " << k << " turned round";
      EXPECT_LT(Dot3(own, Sub3(e.ends[a], e.ends[2 * k])), 0.5 * Dot3(own, own)) << "edge " << k << " starts past its middle";
      EXPECT_LT(Dot3(own, Sub3(e.ends[2 * k + 1], e.ends[b])), 0.5 * Dot3(own, own)) << "edge " << k << " ends before its middle";
    }
  }
}

// The top face's cut joins the thin face's top cut, its own copy, and not
// the bottom cut across the thin face, which it lies nearer.
TEST(EndClusters, AnEndIsNotGatheredAcrossAThinFace) {
  const Edges e = ThinFaceUnderTop();
  const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
  // Thin face: edges 0-5, (0,0,0) -> bottom cut -> ... -> top cut (end 8, edge 4's start) -> ...
  // Top face: edge 6 from (0,0,t) to its cut (end 13).
  ASSERT_LT(Length3(Sub3(e.ends[8], GeoVector3{0.5, 0, 9e-6})), 1e-12);
  ASSERT_LT(Length3(Sub3(e.ends[2], GeoVector3{0.50002, 0, 0})), 1e-12);
  ASSERT_LT(Length3(Sub3(e.ends[13], GeoVector3{0.50004, 0, 9e-6})), 1e-12);
  EXPECT_EQ(clusters.FirstOf(13), clusters.FirstOf(8));
  EXPECT_NE(clusters.FirstOf(13), clusters.FirstOf(2));
  EXPECT_NE(clusters.FirstOf(8), clusters.FirstOf(2));
}

// A circle of short pieces far smaller than the tolerance that no side
// longer than it comes in at (a hole through a plate as thin) bounds
// nothing the gap can keep: its corners gather as they would with no loop
// known.
TEST(EndClusters, ACircleThinnerThanTheToleranceGathersAsWithoutItsLoop) {
  for (const double radius : {0.2 * kTolerance, 0.45 * kTolerance}) {
    SCOPED_TRACE(radius);
    Edges e;
    e.Polygon(Round(12, radius));
    const EndClusters known(e.ends, e.apart, kTolerance, e.inward, e.loops);
    const EndClusters plain(e.ends, e.apart, kTolerance, e.inward);
    std::size_t vertices = 0;
    for (std::size_t i = 0; i < e.ends.size(); ++i) {
      EXPECT_EQ(known.FirstOf(i), plain.FirstOf(i)) << "end " << i;
      if (known.FirstOf(i) == i) ++vertices;
    }
    EXPECT_LT(vertices, 12u) << "the circle's corners gather";
  }
}

// A pin thinner than the tolerance, radius r about the z axis and 0.3 long:
// its side in four quarters whose rims run straight from one corner of its
// discs to the next, the third quarter's bottom rim cut at `sideCut` of its
// way round, the bottom disc's circle at `discCut` of the first quarter's
// (the disc has no corner against the side's cut, nor the side against the
// disc's). Opposite quarters lie side by side as a thin plate's
// large faces do.
Edges PinInQuarters(double r, double sideCut, double discCut) {
  constexpr double kLength = 0.3, kQuarter = 3.14159265358979323846 / 2;
  const auto at = [&](double quarters, double z) {
    return GeoVector3{r * std::cos(kQuarter * quarters), r * std::sin(kQuarter * quarters), z};
  };
  Edges e;
  for (int k = 0; k < 4; ++k) {
    if (k == 2)
      e.Polygon({at(k, 0), at(k + sideCut, 0), at(k + 1, 0), at(k + 1, kLength), at(k, kLength)});
    else
      e.Polygon({at(k, 0), at(k + 1, 0), at(k + 1, kLength), at(k, kLength)});
  }
  e.Polygon({at(0, 0), at(3, 0), at(2, 0), at(1, 0), at(discCut, 0)});  // seen from below
  e.Polygon({at(0, kLength), at(1, kLength), at(2, kLength), at(3, kLength)});
  return e;
}

// Whether a loop's corners, gathered, come round again to a vertex they
// left before: the face pinched in two.
bool Pinched(const EndClusters& clusters, const std::vector<std::size_t>& run) {
  std::vector<std::size_t> visited;
  for (const std::size_t edge : run) {
    const std::size_t vertex = clusters.FirstOf(2 * edge);
    if (!visited.empty() && visited.back() == vertex) continue;
    if (std::find(visited.begin(), visited.end(), vertex) != visited.end() && vertex != visited.front()) return true;
    visited.push_back(vertex);
  }
  return false;
}

// A pin thinner than the tolerance keeps the corners of its discs, as each
// short edge keeps its two ends: the corners across a disc were gathered
// where those beside each other, across a quarter, could not be, and the
// quarters were twisted round the pin. Its quarters keep theirs too: a cut
// in a quarter's rim was gathered with a corner across the disc, its rim
// turned back. Every end keeps its own point, gathered only with the ends
// that lie on it.
TEST(EndClusters, APinThinnerThanTheToleranceKeepsTheCornersOfItsDiscsAndSides) {
  const struct {
    double radius, sideCut, discCut;
  } cases[] = {{0.42 * kTolerance, 0.5, 0.3}, {0.42 * kTolerance, 0.7, 0.5}, {0.2 * kTolerance, 0.4, 0.6},
               {0.3 * kTolerance, 0.25, 0.8}};
  for (const auto& c : cases) {
    SCOPED_TRACE("radius " + std::to_string(c.radius) + ", cuts " + std::to_string(c.sideCut) + " and " +
                 std::to_string(c.discCut));
    const Edges e = PinInQuarters(c.radius, c.sideCut, c.discCut);
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    const Gathered g = Gather(e);
    EXPECT_EQ(g.vertices, 10u) << "the discs' four corners each, the two cuts";
    EXPECT_LT(g.farthest, 1e-12) << "an end gathered with another corner";
    for (std::size_t f = 0; f < e.loops.runs.size(); ++f)
      EXPECT_FALSE(Pinched(clusters, e.loops.runs[f])) << "face " << f;
  }
}

// The solid the gathered ends bound, each loop a polygon through the
// vertices its edges start at (the fixtures lay each loop's edges one after
// another along it): whether every side between two vertices is met once
// each way, the volume the polygons enclose (a fan from each loop's first
// vertex) and their box.
struct Bounded {
  bool closed = true;
  double volume = 0.0;
  GeoVector3 min{HUGE_VAL, HUGE_VAL, HUGE_VAL}, max{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
};

Bounded BoundedBy(const Edges& e, const EndClusters& clusters) {
  Bounded b;
  std::map<std::pair<std::size_t, std::size_t>, int> met;  // by (from, to) vertex
  for (const std::vector<std::size_t>& run : e.loops.runs) {
    std::vector<GeoVector3> polygon;
    for (const std::size_t edge : run) {
      const std::size_t from = clusters.FirstOf(2 * edge), to = clusters.FirstOf(2 * edge + 1);
      if (from != to) ++met[{from, to}];
      const GeoVector3& p = e.ends[from];
      polygon.push_back(p);
      b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
      b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    for (std::size_t k = 1; k + 1 < polygon.size(); ++k)
      b.volume += Dot3(polygon[0], Cross3(polygon[k], polygon[k + 1])) / 6;
  }
  for (const auto& [side, times] : met) {
    const auto back = met.find({side.second, side.first});
    if (times != 1 || back == met.end() || back->second != 1) b.closed = false;
  }
  return b;
}

// Where the four seams of a turned side narrower than the tolerance are
// cut: seam s, at s quarters round, at height cuts[s][0] on the quarter
// before it and cuts[s][1] on the quarter after it.
using SeamCuts = std::array<std::array<double, 2>, 4>;

// A pin of radius r about the z axis and `length` long, its side in four
// quarters running straight from one corner of its discs to the next (a
// square prism), each quarter's seams cut.
Edges PinWithCutSeams(double r, double length, const SeamCuts& cuts) {
  constexpr double kQuarter = 3.14159265358979323846 / 2;
  const auto at = [&](int quarters, double z) {
    return GeoVector3{r * std::cos(kQuarter * quarters), r * std::sin(kQuarter * quarters), z};
  };
  Edges e;
  for (int k = 0; k < 4; ++k) {
    const auto& before = cuts[static_cast<std::size_t>(k)];
    const auto& after = cuts[static_cast<std::size_t>((k + 1) % 4)];
    e.Polygon({at(k, 0), at(k + 1, 0), at(k + 1, after[0]), at(k + 1, length), at(k, length), at(k, before[1])});
  }
  e.Polygon({at(0, 0), at(3, 0), at(2, 0), at(1, 0)});  // seen from below
  e.Polygon({at(0, length), at(1, length), at(2, length), at(3, length)});
  return e;
}

// A plate 2 x 2 and `thickness` thick with a hole of radius r through its
// middle, the hole's side in four quarters as the pin's, its seams cut.
Edges HoleWithCutSeams(double r, double thickness, const SeamCuts& cuts) {
  constexpr double kQuarter = 3.14159265358979323846 / 2;
  const double t = thickness;
  const auto at = [&](int quarters, double z) {
    return GeoVector3{1 + r * std::cos(kQuarter * quarters), 1 + r * std::sin(kQuarter * quarters), z};
  };
  Edges e;
  e.Polygon({{0, 0, t}, {2, 0, t}, {2, 2, t}, {0, 2, t}});  // top
  e.Hole({at(0, t), at(3, t), at(2, t), at(1, t)});
  e.Polygon({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});  // bottom
  e.Hole({at(0, 0), at(1, 0), at(2, 0), at(3, 0)});
  e.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 0, t}, {0, 0, t}});
  e.Polygon({{2, 0, 0}, {2, 2, 0}, {2, 2, t}, {2, 0, t}});
  e.Polygon({{2, 2, 0}, {0, 2, 0}, {0, 2, t}, {2, 2, t}});
  e.Polygon({{0, 2, 0}, {0, 0, 0}, {0, 0, t}, {0, 2, t}});
  for (int k = 0; k < 4; ++k) {  // facing the hole's axis
    const auto& before = cuts[static_cast<std::size_t>(k)];
    const auto& after = cuts[static_cast<std::size_t>((k + 1) % 4)];
    e.Polygon({at(k, 0), at(k, before[1]), at(k, t), at(k + 1, t), at(k + 1, after[0]), at(k + 1, 0)});
  }
  return e;
}

// A turned side narrower than the tolerance, in quarters whose seams are
// cut, a pin or a hole through a plate thicker than the tolerance: a seam's
// cut lies within the tolerance of the cut in the seam across the side, and
// was gathered with it, the seam bent across the side there (the drawing
// open, off its volume). Each cut keeps to its own seam, gathered only with
// its copy on the quarter beside it: the square prism or the plate with its
// square hole bound closed with their volume and box.
TEST(EndClusters, ASeamOfANarrowTurnedSideKeepsItsCutsFromTheSeamAcrossIt) {
  const double r = 0.4 * kTolerance;  // across it 0.8 of the tolerance
  // A cut's copy 0.4 of the tolerance along its seam; a cut across the side
  // 0.85 of the tolerance from the cut it is level with, or 0.81 to 0.94
  // from the cuts 0.1 of the tolerance beside it.
  const double up = 3e-5, beside = 1e-5, along = 4e-5;
  // A plate 1.9 of the tolerance thick: its seams' pieces are shorter than
  // the tolerance; a cut 0.12 of it along from the cut across the hole.
  const double thin = 1.9e-4, low = 0.93e-4, high = 1.05e-4;
  const struct {
    const char* name;
    bool hole;
    double height;  // the pin's length, the plate's thickness
    SeamCuts cuts;
  } cases[] = {
      {"a pin, each cut with its copy", false, 0.3, {{{0.1, 0.1}, {0.15, 0.15}, {0.2, 0.2}, {0.15 + up, 0.15 + up}}}},
      {"a pin, each copy cut a little along", false, 0.3,
       {{{0.1, 0.1}, {0.15, 0.15 + along}, {0.2, 0.2}, {0.15 + beside, 0.15 + beside + along}}}},
      {"a pin, both seams across cut level", false, 0.3,
       {{{0.1, 0.1}, {0.2, 0.2}, {0.1 + up, 0.1 + up}, {0.2 - up, 0.2 - up}}}},
      {"a hole", true, 0.04, {{{0.01, 0.01}, {0.02, 0.02}, {0.03, 0.03}, {0.02 + up, 0.02 + up}}}},
      {"a hole, each copy cut a little along", true, 0.04,
       {{{0.01, 0.01 + along}, {0.02, 0.02 + along}, {0.03, 0.03}, {0.02 + beside, 0.02 + beside + along}}}},
      {"a hole through a plate twice the tolerance thick, seams in pieces shorter than it", true, thin,
       {{{low, low}, {0.5e-4, 0.5e-4}, {high, high}, {1.5e-4, 1.5e-4}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Edges e = c.hole ? HoleWithCutSeams(r, c.height, c.cuts) : PinWithCutSeams(r, c.height, c.cuts);
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    const Bounded b = BoundedBy(e, clusters);
    EXPECT_TRUE(b.closed);
    // The prism's cross-section; a seam bent across the side takes a share
    // of the prism or hole from the volume, far more than its round-off.
    const double square = 2 * r * r, height = c.height;
    const double volume = c.hole ? (4 - square) * height : square * height;
    EXPECT_NEAR(b.volume, volume, 1e-4 * square * height);
    const GeoVector3 min = c.hole ? GeoVector3{0, 0, 0} : GeoVector3{-r, -r, 0};
    const GeoVector3 max = c.hole ? GeoVector3{2, 2, height} : GeoVector3{r, r, height};
    EXPECT_LT(Length3(Sub3(b.min, min)), 1e-12);
    EXPECT_LT(Length3(Sub3(b.max, max)), 1e-12);
  }
}

// A hole far narrower than the tolerance in a wide face, its circle in four
// pieces, and the seamed side through it, whose rims are cut in five other
// places: the hole keeps its four corners, and each end of the side's rim
// is gathered with the hole's corner nearest it or with none, never across
// the hole. Gathered as a pin's circle is, the hole's corners and the
// rim's went into two vertices on either side of it, every edge of both
// faces ending far from where its curve ends (the drawing spiked and open).
TEST(EndClusters, ANarrowHoleKeepsItsCornersAndTheSideRoundItGathersToThem) {
  for (const double radius : {0.12 * kTolerance, 0.3 * kTolerance}) {
    SCOPED_TRACE(radius);
    const auto at = [&](double degrees, double z) {
      const double a = degrees * 3.14159265358979323846 / 180;
      return GeoVector3{1 + radius * std::cos(a), 1 + radius * std::sin(a), z};
    };
    Edges e;
    e.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    e.Hole({at(0, 0), at(270, 0), at(180, 0), at(90, 0)});
    const std::vector<double> cuts = {0, 70, 150, 220, 290};
    std::vector<GeoVector3> side;
    for (const double c : cuts) side.push_back(at(c, 0));
    side.push_back(at(0, 0));
    side.push_back(at(0, -0.04));
    for (std::size_t k = cuts.size(); k-- > 1;) side.push_back(at(cuts[k], -0.04));
    side.push_back(at(0, -0.04));
    e.Polygon(side);
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    const std::vector<std::size_t>& hole = e.loops.runs[1];
    for (const std::size_t a : hole)
      for (const std::size_t b : hole)
        if (a != b) {
          EXPECT_NE(clusters.FirstOf(2 * a), clusters.FirstOf(2 * b)) << "hole corners " << a << ", " << b;
        }
    for (const std::size_t edge : e.loops.runs[2])
      for (const std::size_t end : {2 * edge, 2 * edge + 1}) {
        double nearest = HUGE_VAL;
        for (const std::size_t h : hole) nearest = std::min(nearest, Length3(Sub3(e.ends[end], e.ends[2 * h])));
        const double moved = Length3(Sub3(e.ends[end], e.ends[clusters.FirstOf(end)]));
        EXPECT_TRUE(moved == 0.0 || moved <= nearest + 1e-15) << "end " << end << " moved " << moved;
      }
  }
}

// A hole a little wider than twice the tolerance, or three times it, in a
// wide face, its circle cut into arcs of 90 or 36 degrees, and the seamed
// side through it, its rims cut in the middle of each arc, a hair nearer
// one end: each cut lies within the tolerance of both ends of its arc, yet
// half the arc's chord away or farther. Gathered with the nearer end (short
// of halfway along the arc's chord, measured along it), the cut was moved
// halfway round the arc, off the chord, past where the drawing follows a
// vertex along its edge, and the boundary was drawn spiked back along the
// rim. No end moves on along its edge half the edge's chord or farther: the
// cuts keep their points, and the hole its corners.
struct RimCutMidArc {
  std::string name;
  double radius;  // of the tolerance
  int arcs;       // the hole's circle cut into this many
  double cut;     // degrees: the side's first cut, short of the middle of the first arc
};

TEST(EndClusters, ARimCutInTheMiddleOfAnArcIsNotMovedHalfwayRoundIt) {
  const RimCutMidArc cases[] = {
      {"a hole 2.5 times the tolerance across, in quarters", 1.26, 4, 44.6},
      {"a hole 6 times the tolerance across, in tenths", 3.0, 10, 17.9},
  };
  for (const RimCutMidArc& c : cases) {
    SCOPED_TRACE(c.name);
    const double r = c.radius * kTolerance, step = 360.0 / c.arcs;
    const auto at = [&](double degrees, double z) {
      const double a = degrees * 3.14159265358979323846 / 180;
      return GeoVector3{1 + r * std::cos(a), 1 + r * std::sin(a), z};
    };
    ASSERT_LT(Length3(Sub3(at(c.cut, 0), at(0, 0))), kTolerance) << "the cut lies within the tolerance of the arc's end";
    ASSERT_GE(Length3(Sub3(at(c.cut, 0), at(0, 0))), 0.5 * Length3(Sub3(at(c.cut, 0), at(c.cut - step, 0))));
    Edges e;
    e.Polygon({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
    std::vector<GeoVector3> hole;
    for (int k = c.arcs; k-- > 0;) hole.push_back(at(step * k, 0));
    e.Hole(hole);
    std::vector<GeoVector3> side;  // its seam at the first cut
    for (int k = 0; k < c.arcs; ++k) side.push_back(at(c.cut + step * k, 0));
    side.push_back(at(c.cut + 360, 0));
    side.push_back(at(c.cut + 360, -0.04));
    for (int k = c.arcs; k-- > 1;) side.push_back(at(c.cut + step * k, -0.04));
    side.push_back(at(c.cut, -0.04));
    e.Polygon(side);
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    for (std::size_t k = 0; 2 * k + 1 < e.ends.size(); ++k)
      for (const std::size_t end : {2 * k, 2 * k + 1}) {
        const GeoVector3 own = Sub3(e.ends[end ^ 1], e.ends[end]);
        const GeoVector3 moved = Sub3(e.ends[clusters.FirstOf(end)], e.ends[end]);
        if (Dot3(moved, own) > 0.0) {
          EXPECT_LT(Length3(moved), 0.5 * Length3(own)) << "end " << end << " moved on along its edge";
        }
      }
    for (const std::size_t edge : e.loops.runs[2])
      for (const std::size_t end : {2 * edge, 2 * edge + 1})
        if (std::abs(e.ends[end].z) < 1e-12) {
          EXPECT_EQ(Length3(Sub3(e.ends[clusters.FirstOf(end)], e.ends[end])), 0.0) << "rim cut " << end << " moved";
        }
    const std::vector<std::size_t>& corners = e.loops.runs[1];
    for (const std::size_t a : corners)
      for (const std::size_t b : corners)
        if (a != b) {
          EXPECT_NE(clusters.FirstOf(2 * a), clusters.FirstOf(2 * b)) << "hole corners " << a << ", " << b;
        }
  }
}

// A hole through a plate thinner than the tolerance, its side in quarters:
// each face of the plate has its own cuts round the hole, the first
// quarter's far rim is cut above a corner of the near face's hole, and its
// first seam is cut part way. A hole narrower than the tolerance, gathered
// as the faces round a face smaller than it are, had the holes' corners and
// the side's go into a few points across the hole and the plate, each
// face's edges ending on the other face (drawn spiked and open); a hole
// wider than it through a plate of a fiftieth of it had a corner of one
// face's hole gathered with the other's a few degrees along the rim, more
// along the rim than across the plate, and so had a hole a little narrower
// through a plate of a seventh of it, 17 degrees along. A hole 15 times the
// tolerance across through a plate of a tenth of it, its side seamed (the
// near rim cut at the quarters, the far rim one whole turn), its holes'
// cuts inside the quarters off the circle by as much as a cubic quarter
// turn strays (2.7e-4 of the radius, past a thousandth of the tolerance),
// had its corners taken for none on a circle, and the corners of both
// faces' holes at 90 degrees, where no edge of the side runs across the
// plate, were gathered straight across it. Every end stays on its own face
// of the plate, no hole gives up a corner, and no loop is pinched.
struct HoleThroughPlate {
  std::string name;
  double radius, thickness;  // of the tolerance
  double rimCut, holeCorner;  // degrees: the far rim's cut, the near hole's corner below it
  double offCircle = 0.0;     // of the radius: how far out a corner between quarter points lies
  bool seamed = false;        // the side one face seamed at 0 degrees, not four quarters
};

Edges PlateWithHole(const HoleThroughPlate& c) {
  const double r = c.radius * kTolerance, t = c.thickness * kTolerance;
  const auto at = [&](double degrees, double z) {
    const double a = degrees * 3.14159265358979323846 / 180;
    const double out = r * (std::fmod(degrees, 90.0) == 0.0 ? 1.0 : 1.0 + c.offCircle);
    return GeoVector3{1 + out * std::cos(a), 1 + out * std::sin(a), z};
  };
  const auto hole = [&](std::vector<double> angles, double z) {
    std::vector<GeoVector3> corners;
    for (const double a : angles) corners.push_back(at(a, z));
    return corners;
  };
  Edges e;
  e.Polygon({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});  // the near face, z = 0
  e.Hole(hole({0, c.holeCorner, 90, 180, 270}, 0));
  e.Polygon({{0, 0, t}, {2, 0, t}, {2, 2, t}, {0, 2, t}});  // the far face
  if (c.seamed) {
    // Its hole's edges from 90 degrees not alongside any edge from the near
    // face's corner there (the near hole's, the side's rim's).
    e.Hole(hole({90, 120, 200, 270, 300}, t));
    // The near rim in quarters to 360, the seam up, the far rim round the
    // whole turn (its ends one point), the seam down.
    e.Polygon({at(0, 0), at(90, 0), at(180, 0), at(270, 0), at(360, 0), at(360, t), at(0, t)});
    e.apart[e.apart.size() - 2] = false;
    return e;
  }
  e.Hole(hole({0, 40, 90, 130, 180, 270, 300}, t));
  e.Polygon({at(0, 0), at(90, 0), at(90, t), at(c.rimCut, t), at(0, t), at(0, 0.4 * t)});
  for (const double k : {1.0, 2.0, 3.0}) e.Polygon({at(90 * k, 0), at(90 * k + 90, 0), at(90 * k + 90, t), at(90 * k, t)});
  return e;
}

TEST(EndClusters, AHoleThroughAPlateThinnerThanTheToleranceKeepsEachFaceOfThePlate) {
  const HoleThroughPlate cases[] = {
      {"a hole 0.66 of the tolerance across, the plate 0.19 thick", 0.33, 0.19, 50, 55},
      {"a hole 0.37 across, the plate 0.01 thick", 0.18, 0.0104, 62, 65},
      {"a hole 2.2 across, the plate 0.02 thick", 1.1, 0.02, 42, 45},
      {"a hole 1.7 across, the plate 0.135 thick", 0.85, 0.135, 75, 57},
      {"a hole 14.6 across, the plate 0.1 thick, seamed, its cuts off the circle", 7.3, 0.1, 0, 57, 2.7e-4, true},
  };
  for (const HoleThroughPlate& c : cases) {
    SCOPED_TRACE(c.name);
    const Edges e = PlateWithHole(c);
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    const double t = c.thickness * kTolerance;
    for (std::size_t i = 0; i < e.ends.size(); ++i) {
      const double moved = std::abs(e.ends[clusters.FirstOf(i)].z - e.ends[i].z);
      EXPECT_LT(moved, 0.5 * t) << "end " << i << " gathered across the plate";
    }
    for (const std::size_t run : {1u, 3u}) {
      const std::vector<std::size_t>& corners = e.loops.runs[run];
      for (const std::size_t a : corners)
        for (const std::size_t b : corners)
          if (a != b) {
            EXPECT_NE(clusters.FirstOf(2 * a), clusters.FirstOf(2 * b)) << "hole corners " << a << ", " << b;
          }
    }
    for (std::size_t f = 0; f < e.loops.runs.size(); ++f)
      EXPECT_FALSE(Pinched(clusters, e.loops.runs[f])) << "loop " << f;
  }
}

// A hole a ninth of the tolerance wide through a plate a hundredth of it
// thick, its side given first and seamed at 90 degrees, each rim cut in the
// middle of the quarter below 0 degrees a fraction of a degree from the
// other's cut; the far face's hole has a corner at 0 degrees, where the far
// rim has none. The side's loop, of short edges alone, kept its corners by
// those edges alone: its two cuts were gathered across the plate, the side
// folded flat there; kept apart, the far cut was gathered with the far
// hole's corner at 0 degrees, 43 degrees round, and the corner moved there,
// past halfway along the hole's edge (both drawn open). Every end stays on
// its own face, no hole's corner moves half its edge's chord along it, and
// no hole gives up a corner or loop is pinched.
TEST(EndClusters, ASideCutMidArcOnBothFacesOfAThinPlateKeepsEachCutOnItsFace) {
  const struct {
    const char* name;
    double nearCut, farCut;  // degrees
  } cases[] = {
      {"the far cut 0.28 degrees past the near", 316.73, 317.01},
      {"the far cut 0.5 degrees before the near", 316.73, 316.23},
  };
  const double r = 0.11 * kTolerance, t = 0.0104 * kTolerance;
  const auto at = [&](double degrees, double z) {
    const double a = degrees * 3.14159265358979323846 / 180;
    return GeoVector3{1 + r * std::cos(a), 1 + r * std::sin(a), z};
  };
  const auto round = [&](std::vector<double> angles, double z) {
    std::vector<GeoVector3> corners;
    for (const double a : angles) corners.push_back(at(a, z));
    return corners;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edges e;
    std::vector<GeoVector3> side = round({90, 180, 270, c.nearCut, 360, 450}, 0);
    for (const GeoVector3& p : round({450, c.farCut, 270, 221.5, 90}, t)) side.push_back(p);
    e.Polygon(side);  // the near rim, the seam up, the far rim back; the seam down closes it
    e.Polygon({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
    e.Hole(round({0, 34.64, 90, 180, 270}, 0));
    e.Polygon({{0, 0, t}, {2, 0, t}, {2, 2, t}, {0, 2, t}});
    e.Hole(round({0, 90, 125, 146, 180, 224, 270}, t));
    const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
    for (std::size_t i = 0; i < e.ends.size(); ++i) {
      EXPECT_LT(std::abs(e.ends[clusters.FirstOf(i)].z - e.ends[i].z), 0.5 * t) << "end " << i << " across the plate";
    }
    for (const std::size_t run : {2u, 4u}) {
      const std::vector<std::size_t>& hole = e.loops.runs[run];
      for (const std::size_t edge : hole)
        for (const std::size_t end : {2 * edge, 2 * edge + 1}) {
          const GeoVector3 own = Sub3(e.ends[end ^ 1], e.ends[end]);
          const GeoVector3 moved = Sub3(e.ends[clusters.FirstOf(end)], e.ends[end]);
          if (Dot3(moved, own) > 0.0) {
            EXPECT_LT(Length3(moved), 0.5 * Length3(own)) << "hole corner " << end << " moved along its edge";
          }
        }
      for (const std::size_t a : hole)
        for (const std::size_t b : hole)
          if (a != b) {
            EXPECT_NE(clusters.FirstOf(2 * a), clusters.FirstOf(2 * b)) << "hole corners " << a << ", " << b;
          }
    }
    // The side's loop comes round to each seam's vertex twice by itself.
    for (std::size_t f = 1; f < e.loops.runs.size(); ++f)
      EXPECT_FALSE(Pinched(clusters, e.loops.runs[f])) << "loop " << f;
  }
}

// A body of many ends is searched through cells rather than end by end: the
// same ends gather the same way among many others far from them.
// A part placed far from the origin: a cylinder's side about the z axis
// through `centre`, radius 0.5 and 570 long, seamed at angle 0, its rims in
// quarters and both discs beside it. The seam's two copies come through the
// placement differing by its round-off, `offBy` of the centre's distance
// from the origin, the far one leaning into the face across from it.
Edges SeamedSideFarOut(const GeoVector3& centre, double offBy) {
  constexpr double kRadius = 0.5, kLength = 570, kQuarter = 3.14159265358979323846 / 2;
  const auto at = [&](int quarters, double z) {
    return Add3(centre, {kRadius * std::cos(kQuarter * quarters), kRadius * std::sin(kQuarter * quarters), z});
  };
  const double off = offBy * Length3(centre);
  const GeoVector3 s = at(0, 0), t = at(0, kLength);
  const GeoVector3 sCopy = Add3(s, {0, 0.3 * off, off}), tCopy = Add3(t, {0, 0.1 * off, -0.1 * off});
  Edges e;
  // The side: bottom rim, the seam up at angle 2 pi, top rim back, the seam down at 0.
  e.Polygon({s, at(1, 0), at(2, 0), at(3, 0), sCopy, tCopy, at(3, kLength), at(2, kLength), at(1, kLength), t});
  // The seam's ways into the side: round the side away from each copy.
  e.inward[4] = {0, -1, 0};
  e.inward[9] = {0, 1, 0};
  e.Polygon({at(0, 0), at(3, 0), at(2, 0), at(1, 0)});  // seen from below
  e.Polygon({at(0, kLength), at(1, kLength), at(2, kLength), at(3, kLength)});
  return e;
}

// The copies of one point that differ by the round-off of coordinates far
// from the origin are one point: a kilometre part's seam copies were kept
// apart as the far sides of a strip narrower than the tolerance, leaving
// the side open along its seam. What is narrower than the tolerance but
// wider than that round-off keeps its corners out there as near the origin.
TEST(EndClusters, FarFromTheOriginCopiesApartByRoundOffAreOnePoint) {
  const GeoVector3 centres[] = {{89, 367, 160}, {700, 300, 160}, {-2500, 4000, 1000}};
  for (const GeoVector3& centre : centres) {
    SCOPED_TRACE("at " + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ", " + std::to_string(centre.z));
    for (const double offBy : {0.0, 1.2e-12, 2.5e-12}) {
      SCOPED_TRACE("copies off by " + std::to_string(offBy * 1e12) + "e-12 of the distance");
      const Edges e = SeamedSideFarOut(centre, offBy);
      const EndClusters clusters(e.ends, e.apart, kTolerance, e.inward, e.loops);
      EXPECT_EQ(clusters.FirstOf(8), clusters.FirstOf(0)) << "the seam's bottom copies";
      EXPECT_EQ(clusters.FirstOf(10), clusters.FirstOf(18)) << "the seam's top copies";
      const Gathered g = Gather(e);
      EXPECT_EQ(g.vertices, 8u) << "each rim's four corners";
      EXPECT_LE(g.farthest, 1.1 * offBy * Length3(centre) + 1e-12) << "an end moved past its copies' round-off";
    }
    for (Case c : Cases()) {
      SCOPED_TRACE(c.name);
      for (GeoVector3& end : c.edges.ends) end = Add3(end, centre);
      EXPECT_EQ(Gather(c.edges).vertices, c.vertices);
    }
  }
}

TEST(EndClusters, AmongManyOtherEndsTheSameEndsGatherTheSameWay) {
  constexpr int kSquares = 20;  // 160 more ends, 80 more vertices
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    Edges many = c.edges;
    for (int k = 0; k < kSquares; ++k) {
      const double x = 10.0 + 3.0 * k;
      many.Polygon({{x, 5, 0}, {x + 1, 5, 0}, {x + 1, 6, 0}, {x, 6, 0}});
    }
    ASSERT_GT(many.ends.size(), 64u);
    const Gathered g = Gather(many);
    EXPECT_EQ(g.vertices, c.vertices + 4 * kSquares);
    EXPECT_LT(g.farthest, kTolerance);
    const EndClusters few(c.edges.ends, c.edges.apart, kTolerance);
    const EndClusters among(many.ends, many.apart, kTolerance);
    for (std::size_t i = 0; i < c.edges.ends.size(); ++i) EXPECT_EQ(among.FirstOf(i), few.FirstOf(i)) << "end " << i;
  }
}

}  // namespace
}  // namespace ov
