// Faceting of trimmed faces: the grid cut by the trimming loops. Faces are
// run as the driver runs them (a loop store of plain points, the sampler over
// loop 0's box) and the mesh is checked for what every trimmed mesh must be:
// counter-clockwise triangles covering exactly the inside of the loops,
// valid and used vertices, a sorted vertex ring and symmetric mates.
#include "trimmed_grid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cell_triangulation.h"
#include "full_grid.h"
#include "mesh_view.h"
#include "testing/mesh_check.h"
#include "testing/surface_fakes.h"

namespace ov::faceter {
namespace {

using testing::FakeSurface;
using testing::ViewOf;
using testing::MakePlane;
using Points = std::vector<GeoVector2>;
using Face = std::vector<Points>;

constexpr double kInterior = 0.05;  // PREC_CORPS of the runs

// z = u^2 + v^2: curved in both directions, so the grid has many cells, and
// (u, v) are x and y, so areas in (u, v) are plain areas.
ComPtr<ComObject<FakeSurface>> MakeBowl() {
  return ComObject<FakeSurface>::Create(
      [](const GeoVector2& uv) {
        return GeoVector3{uv.x, uv.y, uv.x * uv.x + uv.y * uv.y};
      },
      GUID{});
}

Points Circle(GeoVector2 centre, double r, int n, bool clockwise = false) {
  Points points;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n * (clockwise ? -1 : 1);
    points.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return points;
}

Points Rectangle(GeoVector2 lo, GeoVector2 hi, bool clockwise = false) {
  if (clockwise) return {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
  return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
}

double SignedArea(const Points& loop) {
  double sum = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const GeoVector2& a = loop[k];
    const GeoVector2& b = loop[(k + 1) % loop.size()];
    sum += a.x * b.y - a.y * b.x;
  }
  return sum / 2.0;
}

// One run of the path as the driver makes it.
struct TrimmedRun {
  TrimmedRun(DMSurfaceEval& evaluator, const Face& face, ULONG options, std::optional<GeoBox2> box = std::nullopt,
             double interior = kInterior)
      : surface(&evaluator), loops(store, 20000) {
    for (const Points& loop : face) {
      loops.StartLoop(store.AddVertex(loop.front(), kTagBoundary));
      for (std::size_t k = 1; k < loop.size(); ++k) loops.AppendLoopItem(store.AddVertex(loop[k], kTagBoundary));
    }
    sampler.emplace(evaluator, box ? *box : loops.LoopBox(), loops.LoopCount(), interior, -0.98);
    mesh.options = options;
  }

  bool Run() { return FacetTrimmedGrid(mesh, *surface, *sampler, loops, 81.0); }

  DMSurfaceEval* surface;
  VertexStore store{10000};
  LoopList loops;
  std::optional<GridSampler> sampler;
  MeshHolder mesh;
};

// What the compaction leaves besides the mesh: only kept triangles, and the
// ordered ring sorted through every vertex once.
void ExpectCompacted(const MeshHolder& mesh) {
  for (USHORT t = 0; t < mesh.TriangleCount(); ++t)
    EXPECT_EQ(mesh.Triangle(t).state, kTriangleKept) << "triangle " << t;
  if (!mesh.store || mesh.store->Count() == 0) return;
  const VertexStore& store = *mesh.store;
  std::set<USHORT> seen;
  USHORT v = store[store.RingAnchor()].next;
  double key = -1.0;
  for (USHORT n = 0; n < store.Count(); ++n) {
    EXPECT_TRUE(seen.insert(v).second) << "vertex " << v << " twice on the ring";
    EXPECT_LE(key, store[v].key);
    key = store[v].key;
    if (n + 1 < store.Count()) v = store[v].next;
  }
  EXPECT_EQ(v, store.RingAnchor());
}

// What even a mesh of nonsense loops must be: every vertex and mate index in
// range, every vertex used, and the ordered ring sorted. Answers false when
// an index is out of range.
bool ExpectValidIndices(const MeshHolder& mesh) {
  if (!mesh.store) {
    EXPECT_EQ(mesh.TriangleCount(), 0);
    return mesh.TriangleCount() == 0;
  }
  ov::testing::MeshChecks checks = ov::testing::IndicesOnly();
  checks.everyVertexUsed = true;
  if (!ov::testing::CheckMesh(ViewOf(mesh), checks).indicesValid) return false;
  ExpectCompacted(mesh);
  return true;
}

// Checks what every finished mesh of sound loops must be, and answers its
// area in (u, v): valid indices, counter-clockwise triangles, no side shared
// by more than two triangles, and mates that name each other back across the
// same two vertices; with mates wanted, every shared side is mated. Given
// the loops, the open sides are exactly their chords.
double CheckedArea(const MeshHolder& mesh, const Face& loops = {}, double chordTolerance = 1e-9) {
  if (!mesh.store) {
    EXPECT_EQ(mesh.TriangleCount(), 0);
    return 0.0;
  }
  ov::testing::MeshChecks checks;
  checks.everyVertexUsed = true;
  checks.pairedSidesMated = mesh.WantsMates();
  checks.loops = loops;
  checks.chordTolerance = chordTolerance;
  const ov::testing::MeshFacts facts = ov::testing::CheckMesh(ViewOf(mesh), checks);
  ExpectCompacted(mesh);
  return facts.area;
}

struct FaceCase {
  std::string name;
  Face face;
  bool onPlane = true;  // false: only a grid of several cells can take it
  std::optional<GeoBox2> box = std::nullopt;
  std::optional<double> area = std::nullopt;  // when not the loops' own area
};

// The loops' area after the path has moved their points onto grid lines
// strictly within a third of the grid tolerance (nine times the merge
// tolerance it ends with).
double SnappedArea(const TrimmedRun& run, const Face& face) {
  const double tolerance = 9.0 * (run.mesh.store ? run.mesh.store->MergeTolerance() : 0.0);
  double area = 0.0;
  for (Points loop : face) {
    for (GeoVector2& p : loop) p = SnapToGrid(*run.sampler, p, tolerance);
    area += SignedArea(loop);
  }
  return area;
}

// The loops as the path lays them: points within a third of the grid
// tolerance of a grid line moved onto it.
Face SnappedLoops(const TrimmedRun& run, Face face) {
  const double tolerance = 9.0 * (run.mesh.store ? run.mesh.store->MergeTolerance() : 0.0);
  for (Points& loop : face)
    for (GeoVector2& p : loop) p = SnapToGrid(*run.sampler, p, tolerance);
  return face;
}

TEST(TrimmedGridTest, TrianglesCoverExactlyTheInsideOfTheLoops) {
  const GeoBox2 box4 = GeoBox2::FromPoints({0, 0}, {4, 4});
  std::vector<Points> tenLoops = {Rectangle({0, 0}, {4, 4})};
  for (int k = 0; k < 9; ++k) {
    const GeoVector2 lo{0.35 + 1.2 * (k % 3), 0.35 + 1.2 * (k / 3)};
    tenLoops.push_back(Rectangle(lo, {lo.x + 0.3, lo.y + 0.3}, true));
  }
  const FaceCase cases[] = {
      {"square with a square hole", {Rectangle({0, 0}, {4, 4}), Rectangle({1, 1}, {3, 3}, true)}},
      {"circle", {Circle({2, 2}, 1.7, 64)}},
      {"circle with an off-centre circular hole", {Circle({2, 2}, 1.7, 64), Circle({2.4, 1.8}, 0.6, 32, true)}},
      {"L shape", {{{0, 0}, {4, 0}, {4, 1.5}, {1.5, 1.5}, {1.5, 4}, {0, 4}}}},
      {"ten loops, not joined", tenLoops},
      {"four loops, a hole's left side on the grid line u = 2",
       {Rectangle({0, 0}, {4, 4}), Rectangle({2, 1}, {3, 1.5}, true), Rectangle({0.5, 2.5}, {1, 3}, true),
        Rectangle({2.5, 2.5}, {3.5, 3.5}, true)}},
      {"hole outside the box of loop 0",
       {Rectangle({0.1, 0.1}, {1.3, 1.3}), Rectangle({3, 3}, {3.5, 3.5}, true)},
       false,
       box4,
       1.44},
  };
  const auto plane = MakePlane();
  const auto bowl = MakeBowl();
  for (const FaceCase& c : cases) {
    for (DMSurfaceEval* surface : {static_cast<DMSurfaceEval*>(plane.get()), static_cast<DMSurfaceEval*>(bowl.get())}) {
      if (surface == plane.get() && !c.onPlane) continue;
      for (ULONG options : {0u, kOptionMates}) {
        SCOPED_TRACE(c.name + (surface == plane.get() ? " on the plane" : " on the bowl") +
                     (options ? " with mates" : ""));
        TrimmedRun run(*surface, c.face, options, c.box);
        ASSERT_TRUE(run.Run());
        // Every open side on a chord of the loops, unless a loop is left out.
        const Face loops = c.area ? Face{} : SnappedLoops(run, c.face);
        const double area = CheckedArea(run.mesh, loops, 1e-9);
        EXPECT_NEAR(area, c.area ? *c.area : SnappedArea(run, c.face), 1e-11);
        EXPECT_EQ(run.mesh.edges, nullptr) << "the edge records go before compaction";
      }
    }
  }
}

// Small clockwise squares along v = 3.4 .. 3.5, clear of every grid line of
// the uniform grids of [0, 4]: a face's loop count picks its grid, so these
// bring a face up to the count that lays the lines where its loops lie on them.
Face WithFillers(Face face, std::size_t loops) {
  for (int k = 0; face.size() < loops; ++k)
    face.push_back(Rectangle({0.1 + 0.25 * k, 3.4}, {0.2 + 0.25 * k, 3.5}, true));
  return face;
}

// Loop sides lying exactly on grid lines, seen from either side: the cells on
// both sides of such a line must together cover the face, no more and no less.
TEST(TrimmedGridTest, LoopsLyingOnGridLinesAreCoveredExactly) {
  const Points square = Rectangle({0, 0}, {4, 4});
  // With 4 to 15 loops the lines of [0, 4] are 0, 2, 4; with 16 to 63 they are 0 .. 4.
  const FaceCase cases[] = {
      {"hole right of the line u = 2", WithFillers({square, Rectangle({2, 1}, {3, 1.5}, true)}, 4)},
      {"hole left of the line u = 2", WithFillers({square, Rectangle({1, 1}, {2, 1.5}, true)}, 4)},
      {"hole above the line v = 2 and across u = 2", WithFillers({square, Rectangle({1, 2}, {3, 2.5}, true)}, 4)},
      {"hole below the line v = 2", WithFillers({square, Rectangle({1, 1.5}, {3, 2}, true)}, 4)},
      {"hole on the node from above right", WithFillers({square, Rectangle({2, 2}, {3, 3}, true)}, 4)},
      {"hole on the node from below left", WithFillers({square, Rectangle({1.5, 1.5}, {2, 2}, true)}, 4)},
      {"diamond touching u = 2 from the right",
       WithFillers({square, {{2, 1}, {2.5, 1.5}, {3, 1}, {2.5, 0.5}}}, 4)},
      {"diamond touching u = 2 from the left",
       WithFillers({square, {{1, 1}, {1.5, 1.5}, {2, 1}, {1.5, 0.5}}}, 4)},
      {"holes on both sides of u = 2",
       WithFillers({square, Rectangle({1, 1}, {2, 1.5}, true), Rectangle({2, 0.3}, {3, 0.8}, true)}, 4)},
      {"diamond with its head on the node", WithFillers({square, {{2, 2}, {2.2, 2.8}, {3, 3}, {2.8, 2.2}}}, 4)},
      {"hole as wide as a cell", WithFillers({square, Rectangle({1, 1.2}, {2, 1.6}, true)}, 16)},
      {"hole filling two cells", WithFillers({square, Rectangle({1, 1}, {3, 2}, true)}, 16)},
      {"notch right of u = 2",
       WithFillers({{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 4}, {0, 4}}}, 4)},
      {"notch left of u = 2",
       WithFillers({{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 3}, {1, 3}, {1, 4}, {0, 4}}}, 4)},
      {"notch up to the node", WithFillers({{{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {1, 2}, {1, 4}, {0, 4}}}, 4)},
      {"L with its inner corner on the node", WithFillers({{{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}}, 4)},
      {"V notch touching u = 2", WithFillers({{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 3}, {1, 4}, {0, 4}}}, 4)},
  };
  const auto plane = MakePlane();
  for (const FaceCase& c : cases) {
    for (ULONG options : {0u, kOptionMates}) {
      SCOPED_TRACE(c.name + (options ? " with mates" : ""));
      TrimmedRun run(*plane.get(), c.face, options);
      ASSERT_EQ(run.sampler->Value(kGridU, run.sampler->Nu() / 2), 2.0);
      try {
        ASSERT_TRUE(run.Run());
      } catch (const ComError& e) {
        ADD_FAILURE() << "error " << std::hex << e.hr();
        continue;
      }
      EXPECT_NEAR(CheckedArea(run.mesh), SnappedArea(run, c.face), 1e-11);
    }
  }
}

// Holes lying wholly inside grid cells, wherever they lie: a hole's bridge
// must end at a vertex the cell already shares with its neighbours, or the
// mesh has a vertex on a cell side that the cell beyond never receives (a
// crack on a curved surface). So the sides used by one triangle only are
// exactly the loops' chords, and V - E + F = 1 - holes.
TEST(TrimmedGridTest, HolesInsideGridCellsLeaveNoOpenSideButTheLoops) {
  const auto plane = MakePlane();
  const auto cylinder = ComObject<FakeSurface>::Create(testing::CylinderPoint, IID_DMCylinderData);
  std::mt19937 random(17);
  std::uniform_real_distribution<double> place(0.05, 3.6);
  for (int run = 0; run < 12; ++run) {
    Face face = {Rectangle({0, 0}, {4, 4})};
    while (face.size() < 4) {
      const GeoVector2 lo{place(random), place(random)};
      const Points hole = Rectangle(lo, {lo.x + 0.3, lo.y + 0.2}, true);
      bool apart = true;
      for (std::size_t k = 1; k < face.size(); ++k)
        apart = apart && (std::abs(face[k][0].x - lo.x) > 0.5 || std::abs(face[k][0].y - lo.y) > 0.4);
      if (apart) face.push_back(hole);
    }
    for (DMSurfaceEval* surface :
         {static_cast<DMSurfaceEval*>(plane.get()), static_cast<DMSurfaceEval*>(cylinder.get())}) {
      for (ULONG options : {0u, kOptionMates}) {
        SCOPED_TRACE("run " + std::to_string(run) + (surface == plane.get() ? " on the plane" : " on the cylinder") +
                     (options ? " with mates" : ""));
        TrimmedRun trimmed(*surface, face, options);
        ASSERT_TRUE(trimmed.Run());
        ov::testing::MeshChecks checks;
        checks.area = SnappedArea(trimmed, face);
        checks.loops = SnappedLoops(trimmed, face);
        checks.chordTolerance = 1e-9;
        checks.euler = 1 - 3;
        checks.everyVertexUsed = true;
        checks.pairedSidesMated = options != 0;
        ov::testing::CheckMesh(ViewOf(trimmed.mesh), checks);
      }
    }
  }
}

// Curved faces as the driver hands them over: on a cylinder a loop made
// continuous across the seam (u beyond the period, 2 pi), on a cone a band
// with a round hole. Each mesh passes every check: counter-clockwise
// triangles, the trimmed area, mates symmetric, open sides exactly the
// chords, V - E + F = 1 - holes.
TEST(TrimmedGridTest, TrimmedFacesOnACylinderAcrossItsSeamAndOnAConePassTheMeshChecks) {
  const auto cylinder = testing::MakeCylinder();
  const auto cone = ComObject<FakeSurface>::Create(
      [](const GeoVector2& uv) {
        return GeoVector3{uv.y * std::cos(uv.x), uv.y * std::sin(uv.x), uv.y};
      },
      IID_DMConeData, SurfacePeriods{{2 * kPi, 0.0}, {}});
  struct Case {
    std::string name;
    DMSurfaceEval* surface;
    Face face;
  };
  const double seam = 2 * kPi;
  const Case cases[] = {
      {"cylinder across its seam",
       cylinder.get(),
       {Circle({seam, 1.0}, 0.9, 48), Rectangle({seam - 0.3, 0.8}, {seam + 0.2, 1.1}, true)}},
      {"cone band with a hole", cone.get(), {Rectangle({0.2, 0.5}, {6.0, 2.0}), Circle({3.0, 1.2}, 0.4, 24, true)}},
  };
  for (const Case& c : cases) {
    for (ULONG options : {0u, kOptionMates}) {
      SCOPED_TRACE(c.name + (options ? " with mates" : ""));
      TrimmedRun run(*c.surface, c.face, options);
      ASSERT_GT(run.sampler->Nu(), 2) << "curved across u";
      ASSERT_TRUE(run.Run());
      ov::testing::MeshChecks checks;
      checks.area = SnappedArea(run, c.face);
      checks.loops = SnappedLoops(run, c.face);
      checks.euler = 2 - static_cast<long>(c.face.size());
      checks.everyVertexUsed = true;
      checks.pairedSidesMated = options != 0;
      ov::testing::CheckMesh(ViewOf(run.mesh), checks);
    }
  }
}

TEST(TrimmedGridTest, TheBowlLaysAFineGridAndTheLoopsCrossItsCells) {
  const auto bowl = MakeBowl();
  TrimmedRun run(*bowl.get(), {Circle({2, 2}, 1.7, 64)}, kOptionMates);
  EXPECT_GE(run.sampler->Nu(), 6);
  EXPECT_GE(run.sampler->Nv(), 6);
  ASSERT_TRUE(run.Run());
  // Every inserted vertex lies on a grid line.
  int inserted = 0;
  for (USHORT v = 0; v < run.mesh.store->Count(); ++v) {
    const FacetVertex& vertex = (*run.mesh.store)[v];
    if (vertex.tag != kTagInserted) continue;
    ++inserted;
    bool onLine = false;
    for (GridDirection d : {kGridU, kGridV})
      for (int k = 0; k <= run.sampler->IntervalCount(d); ++k)
        onLine = onLine || (d == kGridU ? vertex.uv.x : vertex.uv.y) == run.sampler->Value(d, k);
    EXPECT_TRUE(onLine) << "vertex " << v;
  }
  EXPECT_GT(inserted, 8);
}

TEST(TrimmedGridTest, LoopPointsNearTheGridAreMergedWithNodesAndMovedOntoLines) {
  const auto bowl = MakeBowl();
  const GeoBox2 box = GeoBox2::FromPoints({0, 0}, {4, 4});
  const GridSampler probe(*bowl.get(), box, 3, kInterior, -0.98);
  ASSERT_GE(probe.Nu(), 6);
  ASSERT_GE(probe.Nv(), 6);
  const GeoVector2 node = GridNodeUV(probe, 2, 3);
  // A clockwise triangle with a corner on the node, and one whose right
  // corner lies just left of a u line, within the cell before the line.
  const double line = probe.Value(kGridU, 5);
  const double width = line - probe.Value(kGridU, 4);
  const double low = probe.Value(kGridV, 1), high = probe.Value(kGridV, 2);
  const Face face = {
      Rectangle({0, 0}, {4, 4}),
      {node, {node.x + 0.13, node.y + 0.61}, {node.x + 0.57, node.y + 0.29}},
      {{line - 0.8 * width, low + 0.2 * (high - low)},
       {line - 0.5 * width, low + 0.8 * (high - low)},
       {line - 1e-9, low + 0.5 * (high - low)}},
  };
  TrimmedRun run(*bowl.get(), face, kOptionMates, box);
  ASSERT_TRUE(run.Run());
  EXPECT_NEAR(CheckedArea(run.mesh), SnappedArea(run, face), 1e-11);

  int atNode = 0;
  for (USHORT v = 0; v < run.mesh.store->Count(); ++v) {
    const FacetVertex& vertex = (*run.mesh.store)[v];
    if (Distance2(vertex.uv, node) < 1e-6) {
      ++atNode;
      EXPECT_EQ(vertex.tag, kTagGrid) << "the loop point was merged into the node";
      EXPECT_EQ(vertex.uv.x, node.x);
      EXPECT_EQ(vertex.uv.y, node.y);
    }
    if (std::abs(vertex.uv.x - line) < 1e-6) {
      EXPECT_EQ(vertex.uv.x, line) << "vertex " << v;
    }
  }
  EXPECT_EQ(atNode, 1);
}

TEST(TrimmedGridTest, CellsAreCrossedKeptOrDeletedByTheBoundaryAndTheirCentres) {
  const auto bowl = MakeBowl();
  const GeoBox2 box = GeoBox2::FromPoints({0, 0}, {4, 4});
  const GridSampler probe(*bowl.get(), box, 1, kInterior, -0.98);
  const int nu = probe.Nu(), nv = probe.Nv();
  ASSERT_GE(nu, 6);
  ASSERT_GE(nv, 6);
  // A rectangle from the centre of cell (2, 2) to the centre of cell (nu - 1, nv - 1).
  const Face face = {Rectangle(GridCellCentreUV(probe, 1, 1), GridCellCentreUV(probe, nu - 2, nv - 2))};
  TrimmedRun run(*bowl.get(), face, 0, box);
  LayTrimmedGrid(run.mesh, *bowl.get(), *run.sampler, run.loops, FeatureGap(run.loops));
  BuildGridTriangles(run.mesh, *run.sampler);
  ClipGridToLoops(run.mesh, *run.sampler);

  const auto stateOf = [&](int i, int j) {
    const USHORT first = GridCellFirstTriangle(*run.sampler, i, j);
    EXPECT_EQ(run.mesh.Triangle(first).state, run.mesh.Triangle(first + 1).state) << "cell " << i << ", " << j;
    return run.mesh.Triangle(first).state;
  };
  EXPECT_EQ(stateOf(1, 1), kTriangleDeleted);
  EXPECT_EQ(stateOf(2, 2), kTriangleCrossed) << "the rectangle's corner";
  EXPECT_EQ(stateOf(nu / 2, nv / 2), kTriangleKept);
  for (int i = 1; i <= nu; ++i) {
    for (int j = 1; j <= nv; ++j) {
      const ULONG state = stateOf(i, j);
      if (run.sampler->CellFlag(i, j)) {
        EXPECT_EQ(state, kTriangleCrossed) << "cell " << i << ", " << j;
        continue;
      }
      // What a cell takes over from its neighbours agrees with its own centre.
      const bool inside = PointInLoops(*run.mesh.loops, GridCellCentreUV(*run.sampler, i - 1, j - 1), 1e-7, 1e-7);
      EXPECT_EQ(state, inside ? kTriangleKept : kTriangleDeleted) << "cell " << i << ", " << j;
    }
  }
  EXPECT_EQ(CellNeighbourStatus(run.mesh, nu / 2 + 1, nv / 2, *run.sampler), 1);
  EXPECT_EQ(CellNeighbourStatus(run.mesh, 1, 2, *run.sampler), 2);
  EXPECT_EQ(CellNeighbourStatus(run.mesh, 1, 1, *run.sampler), 0);
}

TEST(TrimmedGridTest, SegmentsFlagTheirCellAndTheCellsAcrossANearbyLine) {
  // 16 loops on a plane: the uniform grid of 4 x 4 cells with lines at 0 .. 4.
  const auto plane = MakePlane();
  struct Case {
    std::string name;
    GeoVector2 p, q;
    std::set<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {"inside one cell", {1.2, 1.2}, {1.8, 1.7}, {{2, 2}}},
      {"along a line", {2.0, 1.2}, {2.0, 1.8}, {{2, 2}, {3, 2}}},
      {"within the tolerance of a line", {2.005, 1.2}, {2.005, 1.8}, {{2, 2}, {3, 2}}},
      {"ending on a line", {1.5, 1.5}, {2.0, 1.5}, {{2, 2}, {3, 2}}},
      {"from a node", {1.0, 1.0}, {1.5, 1.5}, {{1, 1}, {1, 2}, {2, 1}, {2, 2}}},
      {"outside the box", {4.5, 1.5}, {4.8, 1.6}, {{4, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridSampler sampler(*plane.get(), GeoBox2::FromPoints({0, 0}, {4, 4}), 16, kInterior, -0.98);
    ASSERT_EQ(sampler.Nu(), 4);
    ASSERT_EQ(sampler.Value(kGridU, 2), 2.0);
    MarkCrossedCells(sampler, c.p, c.q, 0.01);
    std::set<std::pair<int, int>> flagged;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j)
        if (sampler.CellFlag(i, j)) flagged.insert({i, j});
    EXPECT_EQ(flagged, c.cells);
  }
}

TEST(TrimmedGridTest, SnappingMovesOnlyCoordinatesStrictlyWithinTheTolerance) {
  const auto plane = MakePlane();
  const GridSampler sampler(*plane.get(), GeoBox2::FromPoints({0, 0}, {4, 4}), 16, kInterior, -0.98);
  const struct {
    GeoVector2 in, out;
  } cases[] = {
      {{1.005, 2.5}, {1.0, 2.5}},   {{2.5, 2.995}, {2.5, 3.0}},
      {{0.995, 3.009}, {1.0, 3.0}}, {{1.01, 2.5}, {1.01, 2.5}},  // exactly the tolerance away: stays
      {{2.5, 2.5}, {2.5, 2.5}},
  };
  for (const auto& c : cases) {
    const GeoVector2 out = SnapToGrid(sampler, c.in, 0.01);
    EXPECT_EQ(out.x, c.out.x) << c.in.x << ", " << c.in.y;
    EXPECT_EQ(out.y, c.out.y) << c.in.x << ", " << c.in.y;
  }
}

TEST(TrimmedGridTest, GapsAreMeasuredFromSegmentsAndOnlyFewLoopsAreJoined) {
  const struct {
    GeoVector2 r;
    double gap;
  } cases[] = {{{-1, 0}, 1.0}, {{1, 0.5}, 0.5}, {{1, -0.25}, 0.25}, {{3, 0.1}, 1e6}, {{-3, -4}, 5.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LoopSegmentGap({0, 0}, {1, 0}, c.r, 2.0), c.gap);

  const auto plane = MakePlane();
  {
    TrimmedRun run(*plane.get(), {Rectangle({0, 0}, {4, 4}), {{0.01, 1}, {0.01, 2}, {1, 2}, {1, 1}}}, 0);
    EXPECT_NEAR(TidyLoops(run.loops, 81.0), 0.01, 1e-12) << "the hole's corner near the left side";
  }
  {
    // The outer loop's last item, the tip of a notch, lies 0.01 from the
    // hole's left side; its successor is item 0, the outer loop's head, and
    // it is as live as any other item.
    TrimmedRun run(*plane.get(), {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1.99, 2}}, Rectangle({2, 1}, {3, 3}, true)}, 0);
    ASSERT_EQ(NextOf(run.loops, 4), 0);
    EXPECT_NEAR(TidyLoops(run.loops, 81.0), 0.01, 1e-12) << "the notch's tip near the hole";
  }
  // Two holes 1e-6 apart are joined into one while the face has fewer than 10 loops.
  for (int extra : {0, 7}) {
    Face face = {Rectangle({0, 0}, {40, 40}), Rectangle({1, 1}, {2, 2}, true), Rectangle({2.000001, 1}, {3, 2}, true)};
    for (int k = 0; k < extra; ++k) face.push_back(Rectangle({5.0 + 3 * k, 10}, {6.0 + 3 * k, 11}, true));
    TrimmedRun run(*plane.get(), face, 0);
    const double gap = TidyLoops(run.loops, 81.0);
    if (extra == 0) {
      EXPECT_EQ(run.loops.LoopCount(), 2);
    } else {
      EXPECT_EQ(run.loops.LoopCount(), 10) << "ten loops are left as they are";
      EXPECT_EQ(gap, 1e-6);
    }
  }
}

TEST(TrimmedGridTest, AFaceOfTwoLoopItemsOrFewerGetsAnEmptyMesh) {
  const auto plane = MakePlane();
  TrimmedRun earlier(*plane.get(), {Rectangle({0, 0}, {4, 4})}, 0);
  ASSERT_TRUE(earlier.Run());
  ASSERT_GT(earlier.mesh.TriangleCount(), 0);
  VertexStore store(4);
  LoopList loops(store, 4);
  loops.StartLoop(store.AddVertex({0, 0}, kTagBoundary));
  loops.AppendLoopItem(store.AddVertex({1, 1}, kTagBoundary));
  EXPECT_TRUE(FacetTrimmedGrid(earlier.mesh, *plane.get(), *earlier.sampler, loops, 81.0));
  EXPECT_EQ(earlier.mesh.store, nullptr);
  EXPECT_EQ(earlier.mesh.loops, nullptr);
  EXPECT_EQ(earlier.mesh.edges, nullptr);
  EXPECT_EQ(earlier.mesh.TriangleCount(), 0);
}

// Triangles 0 (deleted) and 3 (crossed) go; vertex 0 and 5 with them. The
// survivors move down, and so do their vertices, mates and the ring.
TEST(TrimmedGridTest, CompactionRenumbersTrianglesVerticesMatesAndTheRing) {
  for (ULONG options : {0u, kOptionMates}) {
    MeshHolder mesh;
    mesh.options = options;
    mesh.store = std::make_unique<VertexStore>(8);
    mesh.store->SetMergeTolerance(1e-3);
    const GeoVector2 points[6] = {{5, 5}, {0, 0}, {1, 0}, {0, 1}, {2, 2}, {3, 3}};
    for (const GeoVector2& p : points) mesh.store->AddOrFindVertex(p, kTagBoundary);
    mesh.ResetTriangles(4);
    mesh.AddTriangleRecord(0, 1, 2, true);  // 0
    mesh.AddTriangleRecord(1, 2, 3, true);  // 1: 2-3 with 2
    mesh.AddTriangleRecord(3, 2, 4, true);  // 2: 3-2 with 1, 4-3 with 3
    mesh.AddTriangleRecord(4, 5, 3, true);  // 3
    mesh.Triangle(1).mates[1] = 2, mesh.Triangle(2).mates[0] = 1;
    mesh.Triangle(2).mates[2] = 3, mesh.Triangle(3).mates[2] = 2;
    mesh.Triangle(1).mates[2] = 0;  // a stale link to a triangle that goes
    mesh.Triangle(0).state = kTriangleDeleted;
    mesh.Triangle(3).state = kTriangleCrossed;
    mesh.loops = std::make_unique<LoopList>(*mesh.store, 8);
    mesh.loops->StartLoop(5);  // (3, 3), a vertex that goes

    CompactMesh(mesh);
    EXPECT_EQ(mesh.loops, nullptr) << "its vertex numbers are gone";
    ASSERT_EQ(mesh.TriangleCount(), 2);
    ASSERT_EQ(mesh.store->Count(), 4);  // (0, 0), (1, 0), (0, 1), (2, 2)
    const FacetTriangle& a = mesh.Triangle(0);
    const FacetTriangle& b = mesh.Triangle(1);
    EXPECT_EQ(std::vector<USHORT>(a.vertices, a.vertices + 3), (std::vector<USHORT>{0, 1, 2}));
    EXPECT_EQ(std::vector<USHORT>(b.vertices, b.vertices + 3), (std::vector<USHORT>{2, 1, 3}));
    EXPECT_EQ(std::vector<USHORT>(a.mates, a.mates + 3), (std::vector<USHORT>{kNone, 1, kNone}));
    EXPECT_EQ(std::vector<USHORT>(b.mates, b.mates + 3), (std::vector<USHORT>{0, kNone, kNone}));
    EXPECT_EQ(mesh.store->VertexUV(3).x, 2.0);
    EXPECT_EQ(mesh.store->MergeTolerance(), 1e-3);
    CheckedArea(mesh);
  }
}

// Inputs the path cannot make sense of end with a mesh that is still sound,
// or with an error; never with a hang, a crash or an index out of range.
TEST(TrimmedGridTest, DegenerateLoopsEndWithASoundMeshOrAnError) {
  const FaceCase cases[] = {
      {"all points at one place", {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}}},
      {"all points at one place in a box",
       {{{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
       true,
       GeoBox2::FromPoints({0, 0}, {4, 4})},
      {"bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}},
      {"outer loop clockwise", {Rectangle({0, 0}, {4, 4}, true)}},
      {"hole equal to the outer loop", {Rectangle({0, 0}, {4, 4}), Rectangle({0, 0}, {4, 4}, true)}},
      {"hole crossing the outer loop", {Rectangle({0, 0}, {4, 4}), Rectangle({3, 1}, {5, 3}, true)}},
      {"repeated points", {{{0, 0}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {4, 4}, {0, 4}}}},
      {"sliver", {{{0, 0}, {4, 0}, {4, 1e-9}}}},
      {"collinear", {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}},
  };
  const auto plane = MakePlane();
  const auto bowl = MakeBowl();
  for (const FaceCase& c : cases) {
    for (DMSurfaceEval* surface : {static_cast<DMSurfaceEval*>(plane.get()), static_cast<DMSurfaceEval*>(bowl.get())}) {
      for (ULONG options : {0u, kOptionMates}) {
        SCOPED_TRACE(c.name + (surface == plane.get() ? " on the plane" : " on the bowl"));
        TrimmedRun run(*surface, c.face, options, c.box);
        try {
          EXPECT_TRUE(run.Run());
        } catch (const ComError&) {
          continue;
        }
        ExpectValidIndices(run.mesh);
      }
    }
  }
}

// An interior tolerance of 0 leaves a merge tolerance of 0, under which a
// segment running along a grid line used to be cut there at 0 / 0.
TEST(TrimmedGridTest, ASegmentAlongAGridLineIsNotCutAtAZeroTolerance) {
  const auto plane = MakePlane();
  const GridSampler sampler(*plane.get(), GeoBox2::FromPoints({0, 0}, {4, 4}), 16, 0.0, -0.98);
  ASSERT_EQ(sampler.Value(kGridU, 2), 2.0);
  VertexStore store(64);
  store.SetMergeTolerance(0.0);
  LoopList loops(store, 64);
  loops.StartLoop(store.AddOrFindVertex({2, 0.5}, kTagBoundary));
  loops.AppendLoopItem(store.AddOrFindVertex({2, 3.5}, kTagBoundary));
  loops.AppendLoopItem(store.AddOrFindVertex({3.5, 3.5}, kTagBoundary));
  InsertBoundaryIntoMesh(loops, sampler);
  Points along;
  WalkCycle(loops, loops.Head(0), [&](USHORT item) {
    along.push_back(store.VertexUV(loops.Item(item).vertex));
    return along.size() < 5;
  });
  const Points expected = {{2, 0.5}, {2, 1}, {2, 2}, {2, 3}, {2, 3.5}};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(along[k].x, expected[k].x) << k;
    EXPECT_EQ(along[k].y, expected[k].y) << k;
  }
  for (USHORT v = 0; v < store.Count(); ++v) EXPECT_TRUE(std::isfinite(store.VertexUV(v).y)) << "vertex " << v;
}

TEST(TrimmedGridTest, APointThatIsNotANumberIsRefused) {
  const auto plane = MakePlane();
  TrimmedRun run(*plane.get(), {Rectangle({0, 0}, {4, 4})}, 0);
  run.store[2].uv.x = std::nan("");
  try {
    run.Run();
    ADD_FAILURE() << "no error";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
  }
}

TEST(TrimmedGridTest, RandomLoopsEndWithASoundMeshOrAnError) {
  const auto bowl = MakeBowl();
  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(0.0, 4.0);
  const auto start = std::chrono::steady_clock::now();
  int completed = 0;
  for (int run = 0; run < 40; ++run) {
    Face face(1 + run % 3);
    for (Points& loop : face) {
      loop.resize(3 + run % 9);
      for (GeoVector2& p : loop) p = {coordinate(random), coordinate(random)};
    }
    TrimmedRun trimmed(*bowl.get(), face, run % 2 ? kOptionMates : 0, GeoBox2::FromPoints({0, 0}, {4, 4}));
    try {
      trimmed.Run();
    } catch (const ComError&) {
      continue;
    }
    ++completed;
    SCOPED_TRACE("run " + std::to_string(run));
    ASSERT_TRUE(ExpectValidIndices(trimmed.mesh));
  }
  // Errors are allowed for nonsense, not as the rule: a run that refused
  // everything would otherwise pass. (All 40 complete.)
  EXPECT_GE(completed, 38) << "runs that completed";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace ov::faceter
