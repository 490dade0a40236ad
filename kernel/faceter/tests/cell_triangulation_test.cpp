// Triangulation of one grid cell crossed by trimming loops: where points lie
// on the cell, the ordered crossing records, the regions walked from them and
// the winding test.
#include "cell_triangulation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mesh_view.h"
#include "platform/com_error.h"
#include "testing/mesh_check.h"

namespace ov::faceter {
namespace {

using Points = std::vector<GeoVector2>;

const GeoBox2 kUnitCell = GeoBox2::FromPoints({0, 0}, {1, 1});

// A mesh over the unit cell whose store holds the cell's corners and the
// loops' points, merged as the trimmed path merges them (merge tolerance 1e-7).
struct CellFixture {
  explicit CellFixture(const std::vector<Points>& loops, double merge = 1e-7) {
    mesh.store = std::make_unique<VertexStore>(2000);
    mesh.store->SetMergeTolerance(merge);
    mesh.ResetTriangles(2000);
    list = std::make_unique<LoopList>(*mesh.store, 2000);
    const GeoVector2 cornerPoints[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
      corners[static_cast<std::size_t>(k)] = mesh.store->AddOrFindVertex(cornerPoints[k], kTagGrid);
    for (const Points& loop : loops) {
      list->StartLoop(mesh.store->AddOrFindVertex(loop.front(), kTagBoundary));
      for (std::size_t k = 1; k < loop.size(); ++k)
        list->AppendLoopItem(mesh.store->AddOrFindVertex(loop[k], kTagBoundary));
    }
  }

  void Triangulate() { TriangulateCell(*list, mesh, kUnitCell, 0, corners, 1e-7, 1e-7); }

  // The total area, with the mesh held to the shared checks: every triangle
  // counter-clockwise and naming vertices of the store.
  double Area() const { return ov::testing::CheckMesh(testing::ViewOf(mesh)).area; }

  MeshHolder mesh;
  std::unique_ptr<LoopList> list;
  CellCorners corners{};
};

const Points kBigOuter = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};

TEST(CellTriangulationTest, PointsAreCodedAndPlacedOnTheCellBoundary) {
  struct Case {
    GeoVector2 p;
    int code;         // with a band of 0.1
    double position;  // exact perimeter position
  };
  const Case cases[] = {
      {{0, 0}, 1, 0.0},     {{1, 0}, 1, 1.0},     {{1, 1}, 1, 2.0},     {{0, 1}, 1, 3.0},      {{0.5, 0}, 1, 0.5},
      {{0, 0.5}, 1, 3.5},   {{1, 0.25}, 1, 1.25}, {{0.25, 1}, 1, 2.75}, {{0.5, 0.5}, 0, -2.0}, {{0.05, 0.5}, 1, -2},
      {{-0.2, 0.5}, 2, -2}, {{1.2, 1.2}, 20, -2}, {{0.5, -0.2}, 8, -2}, {{-0.2, 1.5}, 18, -2}, {{0.9, 0.9}, 0, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellCode(kUnitCell, c.p, 0.1), c.code) << c.p.x << ", " << c.p.y;
    EXPECT_DOUBLE_EQ(CellPerimeterPosition(kUnitCell, c.p), c.position) << c.p.x << ", " << c.p.y;
  }
}

// The successors from the first record round to the anchor.
std::vector<USHORT> Order(const CellCrossingList& list, bool along) {
  std::vector<USHORT> order;
  USHORT r = along ? list.FirstAlong() : list.FirstAround();
  for (USHORT n = 0; n < list.Count(); ++n) {
    order.push_back(r);
    r = along ? list[r].nextAlong : list[r].nextAround;
  }
  EXPECT_EQ(r, order.front()) << "the orders are circular";
  return order;
}

TEST(CellTriangulationTest, CrossingsAreKeptInBothOrdersAndEqualKeysGoAfter) {
  CellCrossingList list(1e-7);
  //                 vertex loop item side key  fraction dir step
  list.InsertCrossing(10, 0, 10, 2, 1.0, 0.5, -1, 3);  // 0
  list.InsertCrossing(11, 0, 11, 0, 0.0, 0.7, 1, 1);   // 1
  list.InsertCrossing(12, 0, 12, 2, 0.0, 0.5, 1, 3);   // 2: same step as 0, smaller key; same place as 0
  list.InsertCrossing(13, 1, 13, 0, 0.0, 0.2, 1, 1);   // 3: same step and key as 1
  list.InsertCrossing(14, 0, 14, 3, 1.0, 0.1, -1, 5);  // 4: the largest of both
  EXPECT_EQ(Order(list, true), (std::vector<USHORT>{1, 3, 2, 0, 4}));
  EXPECT_EQ(Order(list, false), (std::vector<USHORT>{3, 1, 0, 2, 4}));

  // Entering and leaving at one vertex (same item, same side) is a touch.
  list.InsertCrossing(14, 0, 14, 3, 0.0, 0.1, 1, 5);
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(list[4].direction, 0);
  // The same vertex reached through another item is a crossing of its own.
  list.InsertCrossing(10, 0, 20, 2, 0.0, 0.5, 1, 7);
  EXPECT_EQ(list.Count(), 6);
  EXPECT_EQ(list.FindVertex(10), 0);
  EXPECT_TRUE(list.HasCrossing());
}

struct RegionCase {
  std::string name;
  std::vector<Points> loops;
  std::size_t triangles;
  double area;
};

TEST(CellTriangulationTest, TheInsideOfTheCellIsCoveredExactly) {
  const RegionCase cases[] = {
      {"no loop reaches, centre inside", {kBigOuter}, 2, 1.0},
      {"no loop reaches, centre outside", {{{3, 3}, {4, 3}, {4, 4}, {3, 4}}}, 0, 0.0},
      // Holes are bridged to a vertex the cycle has (n - 2 + 2 h triangles):
      // a new one on a cell side would be missing from the neighbouring cell.
      {"loop with a hole wholly in the cell",
       {{{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}}, {{0.3, 0.3}, {0.3, 0.7}, {0.7, 0.7}, {0.7, 0.3}}},
       8,
       0.48},
      {"straight edge from the left side to the right",
       {{{-5, 0.4}, {0, 0.4}, {1, 0.4}, {5, 0.4}, {5, 5}, {-5, 5}}},
       2,
       0.6},
      {"corner (1, 0) cut off", {{{-5, -5}, {0.5, -5}, {0.5, 0}, {1, 0.5}, {5, 0.5}, {5, 5}, {-5, 5}}}, 3, 0.875},
      {"diagonal through corners 0 and 2", {{{-5, -5}, {0, 0}, {1, 1}, {5, 5}, {-5, 5}}}, 1, 0.5},
      {"hole crossing the right side twice",
       {kBigOuter, {{0.5, 0.25}, {0.5, 0.75}, {1, 0.75}, {2, 0.75}, {2, 0.25}, {1, 0.25}}},
       6,
       0.75},
      {"hole wholly in the cell", {kBigOuter, {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}}}, 8, 0.75},
      {"hole touching the bottom side from outside", {kBigOuter, {{0.5, 0}, {1, -0.5}, {0, -0.5}}}, 2, 1.0},
      {"two holes crossing the left and right sides",
       {kBigOuter,
        {{-1, 0.1}, {-1, 0.3}, {0, 0.3}, {0.4, 0.3}, {0.4, 0.1}, {0, 0.1}},
        {{0.6, 0.6}, {0.6, 0.8}, {1, 0.8}, {2, 0.8}, {2, 0.6}, {1, 0.6}}},
       10,
       1.0 - 0.08 - 0.08},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    CellFixture cell(c.loops);
    cell.Triangulate();
    EXPECT_EQ(cell.mesh.TriangleCount(), c.triangles);
    EXPECT_NEAR(cell.Area(), c.area, 1e-12);
  }
}

TEST(CellTriangulationTest, AnUntouchedCellInsideTheFaceBecomesItsTwoCornerTriangles) {
  CellFixture cell({kBigOuter});
  cell.Triangulate();
  ASSERT_EQ(cell.mesh.TriangleCount(), 2);
  const auto& c = cell.corners;
  const FacetTriangle& first = cell.mesh.Triangle(0);
  const FacetTriangle& second = cell.mesh.Triangle(1);
  EXPECT_EQ(std::vector<USHORT>(first.vertices, first.vertices + 3), (std::vector<USHORT>{c[0], c[1], c[2]}));
  EXPECT_EQ(std::vector<USHORT>(second.vertices, second.vertices + 3), (std::vector<USHORT>{c[2], c[3], c[0]}));
}

// A crossing vertex merged a little off the side (within the band) used to
// get the position -2 and a side that no corner walk reaches: the walk
// never ended.
TEST(CellTriangulationTest, ACrossingOffTheExactSideIsPlacedOnTheNearestSide) {
  CellFixture cell({{{-5, 0.4}, {3e-8, 0.4}, {1 - 3e-8, 0.4}, {5, 0.4}, {5, 5}, {-5, 5}}});
  cell.Triangulate();
  EXPECT_EQ(cell.mesh.TriangleCount(), 2);
  EXPECT_NEAR(cell.Area(), 0.6, 1e-7);
}

TEST(CellTriangulationTest, TheWindingTestTellsInsideFromOutsideAndHoles) {
  VertexStore store(16);
  LoopList list(store, 16);
  const Points outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Points hole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
  for (const Points* loop : {&outer, &hole}) {
    list.StartLoop(store.AddVertex(loop->front(), kTagBoundary));
    for (std::size_t k = 1; k < loop->size(); ++k) list.AppendLoopItem(store.AddVertex((*loop)[k], kTagBoundary));
  }
  EXPECT_TRUE(PointInLoops(list, {0.5, 2}, 1e-7, 1e-7));
  EXPECT_FALSE(PointInLoops(list, {2, 2}, 1e-7, 1e-7)) << "inside the hole";
  EXPECT_FALSE(PointInLoops(list, {5, 2}, 1e-7, 1e-7));
  EXPECT_FALSE(PointInLoops(list, {-1, -1}, 1e-7, 1e-7));
}

// Loops of random points, crossing themselves and the cell anywhere, some
// points on its sides: each cell must end, with triangles of valid vertices
// or an error, never a hang or a crash.
TEST(CellTriangulationTest, TanglesOfLoopsEndWithTrianglesOrAnError) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-0.5, 1.5);
  std::uniform_int_distribution<int> pick(0, 5);
  const auto start = std::chrono::steady_clock::now();
  int completed = 0;
  for (int run = 0; run < 300; ++run) {
    std::vector<Points> loops(1 + run % 3);
    for (Points& loop : loops) {
      loop.resize(3 + run % 7);
      for (GeoVector2& p : loop) {
        p = {coordinate(random), coordinate(random)};
        if (pick(random) == 0) p.x = std::round(p.x);  // onto a side's line
        if (pick(random) == 0) p.y = std::round(p.y);
      }
    }
    CellFixture cell(loops);
    try {
      cell.Triangulate();
    } catch (const ComError&) {
      continue;
    }
    ++completed;
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(ov::testing::CheckMesh(testing::ViewOf(cell.mesh), ov::testing::IndicesOnly()).indicesValid);
  }
  // Errors are allowed for nonsense, not as the rule: a run that refused
  // everything would otherwise pass. (298 of the 300 complete.)
  EXPECT_GE(completed, 285) << "runs that completed";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace ov::faceter
