// Ear clipping of plane polygons with holes: the exact ear order on small
// polygons, hole bridges, spikes, the corner and ear tests, invariants on
// larger polygons, and degenerate input that must end rather than hang.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plane_ops.h"
#include "platform/com_error.h"
#include "mesh_view.h"
#include "polygon_triangulation.h"
#include "testing/mesh_check.h"

namespace ov::faceter {
namespace {

using Points = std::vector<GeoVector2>;

// The tolerances both callers use: the store's merge tolerance and the
// bridge search's band.
constexpr double kMerge = 1e-7;
constexpr double kTolerance = 1e-7;

Points Square(double u, double v, double side) {
  return {{u, v}, {u + side, v}, {u + side, v + side}, {u, v + side}};
}
Points ClockwiseSquare(double u, double v, double side) {
  return {{u, v}, {u, v + side}, {u + side, v + side}, {u + side, v}};
}
// A regular n-gon, counter-clockwise unless clockwise is set.
Points Circle(GeoVector2 centre, double radius, int n, bool clockwise = false) {
  Points points;
  for (int k = 0; k < n; ++k) {
    const double t = (clockwise ? -kTwoPi : kTwoPi) * k / n;
    points.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
  }
  return points;
}

double SignedArea(const Points& loop) {
  double twice = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) twice += Cross2(loop[k], loop[(k + 1) % loop.size()]);
  return twice / 2.0;
}

// A mesh with its vertex store and loop list, as the tessellator and the
// cell triangulation set them up; contour points are threaded into the
// store's ring, so that bridge ends can merge with them.
struct PolygonFixture {
  explicit PolygonFixture(double merge = kMerge) {
    mesh.store = std::make_unique<VertexStore>(2000);
    mesh.store->SetMergeTolerance(merge);
    mesh.loops = std::make_unique<LoopList>(*mesh.store, 4000);
    mesh.ResetTriangles(3000);
  }
  VertexStore& Store() { return *mesh.store; }
  LoopList& List() { return *mesh.loops; }

  void AddLoop(const Points& loop) {
    List().StartLoop(Store().AddOrFindVertex(loop.front(), kTagBoundary));
    for (std::size_t k = 1; k < loop.size(); ++k)
      List().AppendLoopItem(Store().AddOrFindVertex(loop[k], kTagBoundary));
  }
  void Triangulate(USHORT replaced = 0) { TriangulatePolygon(List(), mesh, replaced, kTolerance); }

  std::vector<Points> TrianglePoints() {
    std::vector<Points> triangles;
    for (const FacetTriangle& t : mesh.Triangles())
      triangles.push_back({Store().VertexUV(t.vertices[0]), Store().VertexUV(t.vertices[1]),
                           Store().VertexUV(t.vertices[2])});
    return triangles;
  }

  // The items left on loop 0's cycle (bounded, so a damaged cycle fails the
  // test instead of hanging it).
  std::size_t ItemsLeft() {
    std::size_t n = 0;
    USHORT i = List().Head(0);
    do {
      ++n;
      i = List().Item(i).next;
    } while (i != List().Head(0) && n <= List().ItemCount());
    return n;
  }

  // The shared mesh checks (every vertex index names a vertex of the store,
  // every triangle turns counter-clockwise, no side used twice the same way)
  // and the area. Degenerate input is held only to the first two.
  double CheckedArea(bool sound = true) {
    ov::testing::MeshChecks checks;
    checks.sidesPairedOnce = sound;
    return ov::testing::CheckMesh(testing::ViewOf(mesh), checks).area;
  }

  USHORT FindVertex(GeoVector2 uv) {
    for (USHORT v = 0; v < Store().Count(); ++v)
      if (Equal2Within(Store().VertexUV(v), uv, 1e-12)) return v;
    return kNone;
  }

  MeshHolder mesh;
};

void ExpectTriangles(const std::vector<Points>& actual, const std::vector<Points>& expected, const char* name) {
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (std::size_t t = 0; t < expected.size(); ++t)
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(actual[t][k].x, expected[t][k].x) << name << ": triangle " << t << " corner " << k;
      EXPECT_EQ(actual[t][k].y, expected[t][k].y) << name << ": triangle " << t << " corner " << k;
    }
}

// ---- The ear order ----------------------------------------------------------

struct EarOrderCase {
  const char* name;
  Points loop;
  std::vector<Points> triangles;
  std::size_t itemsLeft;
};

TEST(TriangulatePolygonTest, CutsTheFirstEarMetFromTheHeadAndRestartsAtItsLastCorner) {
  const EarOrderCase cases[] = {
      {"triangle", {{0, 0}, {1, 0}, {0, 1}}, {{{0, 0}, {1, 0}, {0, 1}}}, 2},
      {"square",
       Square(0, 0, 1),
       {{{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}}},
       2},
      // The collinear corner is cut only once it has become a left turn.
      {"square with a corner on its bottom side",
       {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}},
       {{{0.5, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}}, {{0, 0}, {0.5, 0}, {1, 1}}},
       2},
      {"clockwise square: no left turn, no ear", ClockwiseSquare(0, 0, 1), {}, 4},
  };
  for (const EarOrderCase& c : cases) {
    PolygonFixture f;
    f.AddLoop(c.loop);
    f.Triangulate();
    ExpectTriangles(f.TrianglePoints(), c.triangles, c.name);
    EXPECT_EQ(f.ItemsLeft(), c.itemsLeft) << c.name;
    EXPECT_EQ(f.List().LoopCount(), 1) << c.name;
  }
}

TEST(TriangulatePolygonTest, AMergeToleranceNeverLoweredLetsNoCornerPassTheEarTest) {
  PolygonFixture f(1e6);
  f.AddLoop(Square(0, 0, 1));
  f.Triangulate();
  EXPECT_EQ(f.mesh.TriangleCount(), 0);
}

// ---- Holes ------------------------------------------------------------------

TEST(TriangulatePolygonTest, AHoleIsBridgedToANewPointOnTheOuterSideToItsLeft) {
  PolygonFixture f;
  f.AddLoop(Square(0, 0, 4));
  f.AddLoop(ClockwiseSquare(1, 1, 2));
  const USHORT items = f.List().ItemCount();
  f.Triangulate();

  const USHORT bridgeEnd = f.FindVertex({0, 1});
  ASSERT_NE(bridgeEnd, kNone) << "the left side is split where the line through (1, 1) meets it";
  EXPECT_EQ(f.Store()[bridgeEnd].tag, kTagInserted);
  EXPECT_EQ(f.Store().Count(), 9);
  EXPECT_EQ(f.List().ItemCount(), items + 3) << "the split point and a copy of each bridge end";
  EXPECT_EQ(f.mesh.TriangleCount(), 9) << "n - 2 + 2 h";
  EXPECT_DOUBLE_EQ(f.CheckedArea(), 12.0);
  EXPECT_EQ(f.List().LoopCount(), 1);
}

TEST(TriangulatePolygonTest, HolesAreBridgedLeftToRightWhateverTheirOrder) {
  const Points first = ClockwiseSquare(1, 1, 2);
  const Points second = {{5, 1.5}, {5, 2.5}, {7, 2.5}, {7, 1.5}};
  for (bool swapped : {false, true}) {
    PolygonFixture f;
    f.AddLoop({{0, 0}, {10, 0}, {10, 4}, {0, 4}});
    f.AddLoop(swapped ? second : first);
    f.AddLoop(swapped ? first : second);
    f.Triangulate();
    // The second hole reaches the outer cycle through the first hole's right side.
    const USHORT onFirstHole = f.FindVertex({3, 1.5});
    ASSERT_NE(onFirstHole, kNone) << "swapped " << swapped;
    EXPECT_EQ(f.Store()[onFirstHole].tag, kTagInserted);
    EXPECT_EQ(f.mesh.TriangleCount(), 16) << "swapped " << swapped;
    EXPECT_DOUBLE_EQ(f.CheckedArea(), 34.0) << "swapped " << swapped;
  }
}

TEST(TriangulatePolygonTest, OfHolesWithTheSameLeftmostUTheLaterLoopIsBridgedFirst) {
  PolygonFixture f;
  f.AddLoop(Square(0, 0, 10));
  f.AddLoop(ClockwiseSquare(1, 1, 1));
  f.AddLoop(ClockwiseSquare(1, 5, 1));
  f.Triangulate();
  const USHORT lower = f.FindVertex({0, 1});
  const USHORT upper = f.FindVertex({0, 5});
  ASSERT_NE(lower, kNone);
  ASSERT_NE(upper, kNone);
  EXPECT_LT(upper, lower) << "the bridge point of loop 2 is added before that of loop 1";
  EXPECT_EQ(f.mesh.TriangleCount(), f.Store().Count() - 2 + 2 * 2);
  EXPECT_DOUBLE_EQ(f.CheckedArea(), 98.0);
}

// The crossing lands within the merge tolerance of a vertex of the crossed
// edge: at its start (exactly on the line) or at its end (just below it).
TEST(TriangulatePolygonTest, ABridgeEndingAtAVertexOfTheCrossedEdgeReusesIt) {
  for (double v : {1.0, 1.0 - 5e-8}) {
    PolygonFixture f;
    f.AddLoop({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, v}});
    f.AddLoop(ClockwiseSquare(1, 1, 2));
    const USHORT items = f.List().ItemCount();
    f.Triangulate();
    EXPECT_EQ(f.Store().Count(), 9) << "no bridge vertex added, v " << v;
    EXPECT_EQ(f.List().ItemCount(), items + 2) << "no edge split, v " << v;
    EXPECT_EQ(f.mesh.TriangleCount(), 9) << "v " << v;
    EXPECT_NEAR(f.CheckedArea(), 12.0, 1e-12) << "v " << v;
  }
}

TEST(TriangulatePolygonTest, AHoleWithNoOuterEdgeWithin1000ToItsLeftFailsBeforeAnyTriangle) {
  PolygonFixture f;
  f.AddLoop({{0, 0}, {2000, 0}, {2000, 4}, {0, 4}});
  f.AddLoop({{1500, 1}, {1500, 3}, {1600, 3}, {1600, 1}});
  try {
    f.Triangulate();
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
  }
  EXPECT_EQ(f.mesh.TriangleCount(), 0);
}

// The outer edge from (6, 0) to (2, 10) has an end left of the hole but
// meets the hole's line at u = 4.2, to its right; a bridge there would run
// along the hole's bottom side. The left side at u = 0 is taken instead.
TEST(TriangulatePolygonTest, ABridgeNeverRunsToACrossingRightOfTheHole) {
  PolygonFixture f;
  f.AddLoop({{0, 0}, {6, 0}, {2, 10}, {0, 10}});
  f.AddLoop({{3, 4.5}, {3, 5.5}, {3.5, 5.5}, {3.5, 4.5}});
  f.Triangulate();
  EXPECT_NE(f.FindVertex({0, 4.5}), kNone);
  EXPECT_EQ(f.FindVertex({4.2, 4.5}), kNone);
  EXPECT_EQ(f.mesh.TriangleCount(), 9);
  EXPECT_NEAR(f.CheckedArea(), 39.5, 1e-12);
}

// ---- Invariants on larger polygons -------------------------------------------

struct Shape {
  const char* name;
  std::vector<Points> loops;
};

// A comb: a base with teeth pointing up, every gap a run of reflex corners.
Points Comb(int teeth) {
  Points loop{{0, 0}, {2.0 * teeth, 0}};
  for (int k = teeth - 1; k >= 0; --k) {
    loop.push_back({2.0 * k + 1.5, 3});
    loop.push_back({2.0 * k + 0.5, 3});
    loop.push_back({2.0 * k + 0.5, 1});
    if (k > 0) loop.push_back({2.0 * k, 1});
  }
  loop.push_back({0, 1});
  return loop;
}

// Holes in rows and columns, shifted unevenly from one to the next so that
// no three corners of different holes share a line at any angle.
Shape StaggeredHoles() {
  const double shiftU[] = {0, 0.37, 0.11};
  const double shiftV[] = {0, 0.23, 0.05};
  Shape shape{"square with a staggered 3 x 3 grid of holes", {Square(0, 0, 10)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      shape.loops.push_back(ClockwiseSquare(1 + 3.0 * i + shiftU[j], 1.5 + 3.0 * j + shiftV[i], 1.5));
  return shape;
}

// Holes level with each other: a hole's leftmost corner lies on the line of
// the bottom side of the hole to its left.
Shape AlignedHoles() {
  Shape shape{"square with an aligned 3 x 3 grid of holes", {Square(0, 0, 10)}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) shape.loops.push_back(ClockwiseSquare(1 + 3.0 * i, 1.5 + 3.0 * j, 1.5));
  return shape;
}

// Even-odd rule over all loops: inside the outer loop and outside every hole.
bool InsideLoops(const std::vector<Points>& loops, GeoVector2 p) {
  bool inside = false;
  for (const Points& loop : loops)
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const GeoVector2& a = loop[k];
      const GeoVector2& b = loop[(k + 1) % loop.size()];
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
  return inside;
}

// How many of the triangles hold p strictly inside.
int Cover(const std::vector<Points>& triangles, GeoVector2 p) {
  int n = 0;
  for (const Points& t : triangles) {
    bool inside = true;
    for (int k = 0; k < 3; ++k) inside = inside && Cross2(Sub2(t[(k + 1) % 3], t[k]), Sub2(p, t[k])) > 0;
    n += inside ? 1 : 0;
  }
  return n;
}

GeoVector2 Turned(GeoVector2 p, double angle) {
  const GeoVector2 shift{-7, 3};
  return {shift.x + p.x * std::cos(angle) - p.y * std::sin(angle),
          shift.y + p.x * std::sin(angle) + p.y * std::cos(angle)};
}

// Triangulates the shape turned by angle (and moved) and checks the whole
// result: n - 2 + 2 h triangles (when bridged), all counter-clockwise,
// nothing left over, the area, and no overlap or gap: sample points off the
// edges lie in exactly one triangle inside the polygon and in none outside
// or in a hole.
void ExpectExactCover(const Shape& shape, double angle, bool bridged = true) {
  SCOPED_TRACE(std::string(shape.name) + " turned by " + std::to_string(angle));
  PolygonFixture f;
  std::vector<Points> given;
  GeoBox2 box;
  double area = 0.0;
  for (const Points& loop : shape.loops) {
    Points& turned = given.emplace_back();
    for (const GeoVector2& p : loop) turned.push_back(Turned(p, angle)), box.Extend(p);
    f.AddLoop(turned);
    area += SignedArea(loop);
  }
  f.Triangulate();
  const int holes = static_cast<int>(shape.loops.size()) - 1;
  if (bridged) {
    EXPECT_EQ(f.mesh.TriangleCount(), f.Store().Count() - 2 + 2 * holes);
  }
  EXPECT_NEAR(f.CheckedArea(), area, 1e-9 * area);
  EXPECT_LE(f.ItemsLeft(), 2u);
  const std::vector<Points> triangles = f.TrianglePoints();
  int wrong = 0;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      const GeoVector2 sample = Turned({box.Min().x + (box.Max().x - box.Min().x) * (i + 0.4142) / 40,
                                        box.Min().y + (box.Max().y - box.Min().y) * (j + 0.7321) / 40},
                                       angle);
      wrong += Cover(triangles, sample) != (InsideLoops(given, sample) ? 1 : 0);
    }
  EXPECT_EQ(wrong, 0) << "sample points covered wrongly";
}

// The same shapes moved and turned: the bridge search and the ear walk meet
// their corners in another order, and the result must still cover exactly.
TEST(TriangulatePolygonTest, TrianglesCoverEveryShapeExactlyAsGivenMovedAndTurned) {
  const Shape shapes[] = {
      {"comb", {Comb(8)}},
      {"disc with a hole", {Circle({0, 0}, 10, 64), Circle({1, 0.5}, 3, 24, true)}},
      StaggeredHoles(),
  };
  for (const Shape& shape : shapes)
    for (double angle : {0.0, 0.3, kPi / 2, 2.5}) ExpectExactCover(shape, angle);
}

// The horizontal line through a hole's leftmost corner runs along the bottom
// side of the hole to its left. The bridge must end at that side's right
// corner, not run along the side to a crossing beyond it.
TEST(TriangulatePolygonTest, AHoleLevelWithAnotherHolesSideIsBridgedToItsCorner) {
  PolygonFixture f;
  f.AddLoop(Square(0, 0, 10));
  f.AddLoop(ClockwiseSquare(1, 1.5, 1.5));
  f.AddLoop(ClockwiseSquare(4, 1.5, 1.5));
  f.Triangulate();
  EXPECT_EQ(f.Store().Count(), 13) << "one bridge point, on the outer loop; the second bridge reuses (2.5, 1.5)";
  EXPECT_EQ(f.mesh.TriangleCount(), 15);
  EXPECT_DOUBLE_EQ(f.CheckedArea(), 95.5);

  for (double angle : {0.0, kPi / 2}) ExpectExactCover(AlignedHoles(), angle);
}

// A hole touching the outer loop at its leftmost point, or lying along an
// outer side there, is joined to the outer loop at that point: no bridge
// point is made, and the triangles cover the polygon exactly.
TEST(TriangulatePolygonTest, AHoleTouchingTheOuterLoopAtItsLeftmostPointIsJoinedThere) {
  const Points notched = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 1.5}};  // a corner of no turn on the left side
  const Shape shapes[] = {
      {"diamond touching the left side at its corner", {Square(0, 0, 4), {{0, 2}, {1, 3}, {2, 2}, {1, 1}}}},
      {"square on the left side", {Square(0, 0, 4), ClockwiseSquare(0, 1, 1)}},
      {"square on the left side from its top corner", {Square(0, 0, 4), {{0, 2}, {1, 2}, {1, 1}, {0, 1}}}},
      {"square on the left side across a corner of no turn", {notched, ClockwiseSquare(0, 1, 1)}},
  };
  for (const Shape& shape : shapes) {
    PolygonFixture f;
    for (const Points& loop : shape.loops) f.AddLoop(loop);
    const USHORT vertices = f.Store().Count();
    ASSERT_NO_THROW(f.Triangulate()) << shape.name;
    EXPECT_EQ(f.Store().Count(), vertices) << shape.name << ": a bridge point was made";
    ExpectExactCover(shape, 0.0, false);
  }
}

// ---- Degenerate input ----------------------------------------------------------

TEST(TriangulatePolygonTest, DegeneratePolygonsEndWithoutErrorOrHang) {
  const double nan = std::nan("");
  const Shape cases[] = {
      {"two points", {{{0, 0}, {1, 0}}}},
      {"one point", {{{3, 3}}}},
      {"all on one line", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
      {"a spike out and back", {{{0, 0}, {1, 0}, {0, 0}}}},
      {"bow tie", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}},
      {"a corner that is not a number", {{{0, 0}, {1, 0}, {nan, 1}, {0, 1}}}},
      {"turns within the merge tolerance squared", {{{0, 0}, {1, 0}, {2, 1e-15}}}},
  };
  for (const Shape& c : cases) {
    PolygonFixture f;
    for (const Points& loop : c.loops) f.AddLoop(loop);
    EXPECT_NO_THROW(f.Triangulate()) << c.name;
    EXPECT_LE(f.mesh.TriangleCount(), 2) << c.name;
    f.CheckedArea(false);
  }
}

TEST(TriangulatePolygonTest, ADamagedCycleIsRefusedInsteadOfWalkedForEver) {
  PolygonFixture f;
  f.AddLoop(Square(0, 0, 1));
  f.List().Item(3).next = 1;  // the last item leads back into the loop, never to its head
  try {
    f.Triangulate();
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
  }
}

TEST(TriangulatePolygonTest, AListWithoutLoopsAddsNothing) {
  PolygonFixture f;
  EXPECT_NO_THROW(f.Triangulate());
  EXPECT_EQ(f.mesh.TriangleCount(), 0);
}

// ---- The new triangles replace a grid cell's pair ------------------------------

// With mates wanted, each side of a new triangle takes the edge-record slot of
// the replaced triangle (or the one after it) before a free one: the index
// must reach MeshHolder::AddTriangle unchanged.
TEST(TriangulatePolygonTest, EveryTriangleIsAddedWithTheReplacedIndex) {
  PolygonFixture f;
  f.mesh.options = kOptionMates;
  f.mesh.edges = std::make_unique<EdgeList>(100);
  f.AddLoop(Square(0, 0, 1));
  f.mesh.AddTriangle(kNone, 0, 1, 2);  // the cell's pair, 0 and 1
  f.mesh.AddTriangle(kNone, 2, 3, 0);
  f.Triangulate(0);
  ASSERT_EQ(f.mesh.TriangleCount(), 4);
  const EdgeList& edges = *f.mesh.edges;
  for (USHORT r = 0; r < edges.Count(); ++r) {
    EXPECT_GE(edges[r].t0, 2) << "record " << r << " still names a replaced triangle";
    if (edges[r].t1 != kNone) {
      EXPECT_GE(edges[r].t1, 2) << "record " << r;
    }
  }
}

// ---- The steps on their own -----------------------------------------------------

TEST(LoopListTest, InsertLoopItemFollowsTheGivenItemFromTheNextFreeSlot) {
  PolygonFixture f;
  f.AddLoop({{0, 0}, {1, 0}, {0, 1}});
  const USHORT added = f.List().InsertLoopItem(7, 1);
  EXPECT_EQ(added, 3);
  EXPECT_EQ(f.List().ItemCount(), 4);
  EXPECT_EQ(f.List().Item(1).next, added);
  EXPECT_EQ(f.List().Item(added).vertex, 7);
  EXPECT_EQ(f.List().Item(added).next, 2);
}

struct CrossingCase {
  const char* name;
  GeoVector2 a, b;
  bool hit;
  double u;
};

TEST(HorizontalCrossingTest, CountsEdgesThatCrossOrStartOnTheLineThroughTheHolePoint) {
  const GeoVector2 hole{5, 1};
  const CrossingCase cases[] = {
      {"downwards", {0, 3}, {2, -1}, true, 1},
      {"upwards", {2, -1}, {0, 3}, true, 1},
      {"starting on the line", {1, 1 + 5e-8}, {0, 4}, true, 1 + 5e-8 / (3 - 5e-8)},
      {"only ending on the line", {0, 4}, {1, 1}, false, 0},
      {"horizontal within the tolerance, off the line", {0, 2}, {3, 2 + 5e-8}, false, 0},
      {"horizontal along the line: at its start", {3, 1 + 5e-8}, {0, 1}, true, 3},
      {"above the line", {0, 2}, {1, 3}, false, 0},
  };
  for (const CrossingCase& c : cases) {
    PolygonFixture f;
    f.AddLoop({c.a, c.b, hole});
    const auto r = HorizontalCrossing(f.List(), 0, 1, 2, kTolerance);
    ASSERT_EQ(r.has_value(), c.hit) << c.name;
    if (c.hit) {
      EXPECT_NEAR(r->x, c.u, 1e-9) << c.name;
      EXPECT_EQ(r->y, hole.y) << c.name;
    }
  }
  PolygonFixture f;
  f.AddLoop({{0, 3}, {2, -1}, hole});
  EXPECT_FALSE(HorizontalCrossing(f.List(), 2, 0, 2, kTolerance)) << "an edge from the hole item itself";
}

TEST(RemoveBridgeSpikesTest, TakesOutBackAndForthRunsUntilNoneIsLeft) {
  struct Case {
    const char* name;
    Points cycle;  // equal points are one vertex
    USHORT left;
  };
  const Case cases[] = {
      {"one spike", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}}, 3},
      {"back and forth twice folds to two items and stops", {{0, 0}, {1, 0}, {0, 0}, {1, 0}}, 2},
      {"no spike", Square(0, 0, 1), 4},
  };
  for (const Case& c : cases) {
    PolygonFixture f;
    f.AddLoop(c.cycle);
    EXPECT_EQ(RemoveBridgeSpikes(f.List()), c.left) << c.name;
    EXPECT_EQ(f.ItemsLeft(), c.left) << c.name;
  }
}

TEST(EarTestsTest, ACornerIsConvexOnlyWhenItTurnsLeftByMoreThanTheToleranceSquared) {
  struct Case {
    const char* name;
    GeoVector2 a, b, c;
    bool convex;
  };
  const Case cases[] = {
      {"left turn", {0, 0}, {2, 0}, {0, 2}, true},
      {"right turn", {0, 0}, {0, 2}, {2, 0}, false},
      {"straight on", {0, 0}, {1, 0}, {2, 0}, false},
      {"left by less than the tolerance squared", {0, 0}, {1, 0}, {2, 1e-15}, false},
  };
  for (const Case& c : cases) {
    VertexStore store(3);
    for (const GeoVector2& p : {c.a, c.b, c.c}) store.AddVertex(p, kTagBoundary);
    EXPECT_EQ(IsConvexCorner(store, 0, 1, 2, kMerge), c.convex) << c.name;
  }
}

TEST(EarTestsTest, AnEarIsBlockedByAnyOtherPointInsideOrOnItsSides) {
  PolygonFixture f;
  // The ear a b c, then (1, 1) on its side b c, (0.5, 0.5) inside, (5, 5) outside.
  f.AddLoop({{0, 0}, {2, 0}, {0, 2}, {1, 1}, {0.5, 0.5}, {5, 5}});
  LoopList& list = f.List();
  const auto keepOnly = [&](std::initializer_list<USHORT> others) {
    USHORT last = 2;
    for (USHORT i : others) list.Item(last).next = i, last = i;
    list.Item(last).next = 0;
  };
  keepOnly({3, 5});
  EXPECT_FALSE(IsEarEmpty(list, 0, 1, 2)) << "a point on a side blocks";
  keepOnly({4, 5});
  EXPECT_FALSE(IsEarEmpty(list, 0, 1, 2)) << "a point inside blocks";
  keepOnly({5});
  EXPECT_TRUE(IsEarEmpty(list, 0, 1, 2));
  keepOnly({4, 5});
  list.Item(4).vertex = 1;  // a copy of the ear's own vertex b
  EXPECT_TRUE(IsEarEmpty(list, 0, 1, 2)) << "copies of the ear's vertices never block it";
  EXPECT_FALSE(IsEarEmpty(list, 0, 2, 1)) << "a clockwise triangle is no ear";
}

// ---- The small plane operations ----------------------------------------------

TEST(PlaneOpsTest, AnglesRunCounterClockwiseFromZeroUpToTwoPi) {
  const struct {
    GeoVector2 a, b;
    double angle;
  } cases[] = {
      {{1, 0}, {0, 1}, kPi / 2}, {{1, 0}, {0, -1}, 3 * kPi / 2}, {{1, 0}, {-1, 0}, kPi},
      {{0, 2}, {0, 5}, 0},       {{1, 1}, {1, 0}, 7 * kPi / 4},
  };
  for (const auto& c : cases) EXPECT_NEAR(AngleFromTo2(c.a, c.b), c.angle, 1e-15) << c.a.x << " " << c.a.y;
  EXPECT_EQ(Cross2({1, 0}, {0, 1}), 1.0);
  EXPECT_EQ(Normalized2({3, 4}).x, 0.6);
  EXPECT_EQ(Normalized2({0, 0}).x, 0.0) << "a zero vector stays as it is";
}

TEST(PlaneOpsTest, BoxTestsTakeTheirToleranceAsABandOnEitherSide) {
  const GeoBox2 box = GeoBox2::FromPoints({0, 0}, {2, 1});
  EXPECT_TRUE(BoxContains(box, {2, 1}, 0.0)) << "the boundary counts";
  EXPECT_TRUE(BoxContains(box, {2.05, -0.05}, 0.1));
  EXPECT_FALSE(BoxContains(box, {2.05, 0.5}, 0.0));
  EXPECT_FALSE(BoxContains(box, {1.95, 0.5}, -0.1)) << "a negative band shrinks the box";
  EXPECT_TRUE(BoxContains(box, {1.5, 0.5}, -0.1));
  const GeoVector2 corners[] = {{0, 0}, {2, 0}, {0, 1}, {2, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(BoxCorner(box, k).x, corners[k].x) << k;
    EXPECT_EQ(BoxCorner(box, k).y, corners[k].y) << k;
  }
  EXPECT_TRUE(Equal2Within({0, 0}, {0.09, -0.09}, 0.1));
  EXPECT_FALSE(Equal2Within({0, 0}, {0.1, 0}, 0.1)) << "strictly within";
}

}  // namespace
}  // namespace ov::faceter
