#include "full_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "mesh_view.h"
#include "testing/mesh_check.h"
#include "testing/surface_fakes.h"

namespace ov::faceter {
namespace {

using namespace ov::faceter::testing;

GeoBox2 Box(double u0, double v0, double u1, double v1) { return GeoBox2::FromPoints({u0, v0}, {u1, v1}); }

// Whatever the surface: one grid vertex per node at its index, two kept
// counter-clockwise triangles per cell that together cover the box.
TEST(FacetFullGridTest, MeshesEveryNodeAndTwoTrianglesPerCell) {
  struct Case {
    const char* name;
    PointFunction point;
    GUID kind;
    GeoBox2 box;
    int nu, nv;  // 0: whatever the sampling gives
  };
  const Case cases[] = {
      {"plane", PlanePoint, IID_DMPlaneData, Box(-1, 2, 3, 5), 1, 1},
      {"half cylinder", CylinderPoint, IID_DMCylinderData, Box(0, 0, kPi, 2), 0, 1},
      {"torus at the grid limit", TorusPoint, IID_DMTorusData, Box(0, 0, 2 * kPi, 2 * kPi), GridSampler::kFineSlots,
       GridSampler::kFineSlots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = ComObject<FakeSurface>::Create(c.point, c.kind);
    const double tolerance = c.nu == 48 ? 0.0 : 1e-3;
    const GridSampler sampler(*surface.get(), c.box, 1, tolerance, kTurningLimit);
    if (c.nu) {
      EXPECT_EQ(sampler.Nu(), c.nu);
    }
    if (c.nv) {
      EXPECT_EQ(sampler.Nv(), c.nv);
    }
    const int nu = sampler.Nu(), nv = sampler.Nv();

    MeshHolder mesh;
    EXPECT_TRUE(FacetFullGrid(mesh, *surface.get(), sampler, 81.0));
    ASSERT_TRUE(mesh.store);
    EXPECT_FALSE(mesh.loops);
    EXPECT_FALSE(mesh.edges);
    const VertexStore& store = *mesh.store;
    EXPECT_EQ(store.Count(), (nu + 1) * (nv + 1));
    EXPECT_EQ(mesh.TriangleCount(), 2 * nu * nv);
    for (int i = 0; i <= nu; ++i) {
      for (int j = 0; j <= nv; ++j) {
        const FacetVertex& v = store[GridNodeVertex(sampler, i, j)];
        EXPECT_EQ(v.uv.x, GridNodeUV(sampler, i, j).x);
        EXPECT_EQ(v.uv.y, GridNodeUV(sampler, i, j).y);
        EXPECT_EQ(v.tag, kTagGrid);
      }
    }
    for (USHORT t = 0; t < mesh.TriangleCount(); ++t) EXPECT_EQ(mesh.Triangle(t).state, kTriangleKept);
    const GeoVector2 extent = Sub2(c.box.Max(), c.box.Min());
    ov::testing::MeshChecks checks;
    checks.area = extent.x * extent.y;
    checks.everyVertexUsed = true;
    checks.euler = 1;
    checks.loops = {{c.box.Min(), {c.box.Max().x, c.box.Min().y}, c.box.Max(), {c.box.Min().x, c.box.Max().y}}};
    ov::testing::CheckMesh(ViewOf(mesh), checks);
  }
}

// Every side of every triangle of a full cylinder at 1e-3 stays within 1e-3
// of the surface at its middle (48 intervals round it left 2.1e-3).
TEST(FacetFullGridTest, AFullCylinderIsMeshedWithinItsTolerance) {
  auto cylinder = ComObject<FakeSurface>::Create(CylinderPoint, IID_DMCylinderData);
  const GridSampler sampler(*cylinder.get(), Box(0, 0, 2 * kPi, 1), 1, 1e-3, kTurningLimit);
  MeshHolder mesh;
  FacetFullGrid(mesh, *cylinder.get(), sampler, 81.0);
  VertexStore& store = *mesh.store;
  double worst = 0.0;
  for (const FacetTriangle& t : mesh.Triangles())
    for (int k = 0; k < 3; ++k) {
      const USHORT a = t.vertices[k], b = t.vertices[(k + 1) % 3];
      const GeoVector3 pa = store.EnsureVertexXYZ(a), pb = store.EnsureVertexXYZ(b);
      const GeoVector3 chordMiddle{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2, (pa.z + pb.z) / 2};
      const GeoVector3 onSurface = CylinderPoint(Lerp2(store.VertexUV(a), store.VertexUV(b), 0.5));
      worst = std::max(worst, Length3(Sub3(onSurface, chordMiddle)));
    }
  EXPECT_LE(worst, 1e-3);
  EXPECT_LE(sampler.DeviationReached(), 1e-3);
}

// The volume a cylinder's side about z encloses with the two planes of its
// rims, by the flux of (x, y, 0) / 2 (divergence 1, none through the rims'
// planes) through its triangles: linear, so exact at each centroid.
double VolumeInsideSide(MeshHolder& mesh) {
  VertexStore& store = *mesh.store;
  double volume = 0.0;
  for (const FacetTriangle& t : mesh.Triangles()) {
    const GeoVector3 a = store.EnsureVertexXYZ(t.vertices[0]);
    const GeoVector3 b = store.EnsureVertexXYZ(t.vertices[1]);
    const GeoVector3 c = store.EnsureVertexXYZ(t.vertices[2]);
    const GeoVector3 twiceArea = Cross3(Sub3(b, a), Sub3(c, a));
    const double cx = (a.x + b.x + c.x) / 3.0, cy = (a.y + b.y + c.y) / 3.0;
    volume += (cx * twiceArea.x + cy * twiceArea.y) / 4.0;
  }
  return volume;
}

// A pin's side, whatever its size, is sampled round its circumference: a
// pin of 50 nm radius (smaller than the length floor of 1e-7) kept its side
// as two flat triangles along the seam, enclosing nothing.
TEST(FacetFullGridTest, APinsSideEnclosesItsVolumeAtAnySize) {
  for (const double radius : {5e-8, 2e-7, 5e-3}) {
    SCOPED_TRACE(radius);
    const double height = 4.0 * radius;
    auto pin = ComObject<FakeSurface>::Create(
        [radius](const GeoVector2& uv) {
          return GeoVector3{radius * std::cos(uv.x), radius * std::sin(uv.x), uv.y};
        },
        IID_DMCylinderData, SurfacePeriods{{2 * kPi, 0.0}, {}});
    // The host's tolerance for a part a tenth of a millimetre across.
    const GridSampler sampler(*pin.get(), Box(0, 0, 2 * kPi, height), 1, 1e-5, kTurningLimit);
    MeshHolder mesh;
    ASSERT_TRUE(FacetFullGrid(mesh, *pin.get(), sampler, 81.0));
    const double cylinder = kPi * radius * radius * height;
    // Counter-clockwise in (u, v): the side faces out, its volume positive.
    EXPECT_NEAR(VolumeInsideSide(mesh) / cylinder, 1.0, 0.05);
  }
}

// The grid tolerance is the smallest grid step, at most 1e6 x PREC_CORPS on
// this path; the merge tolerance is a third of it.
TEST(FacetFullGridTest, MergeToleranceIsAThirdOfTheGridTolerance) {
  struct Case {
    double interiorTolerance;
    double merge;
  };
  const Case cases[] = {{0.0, 0.0}, {1e-9, 1e-3 / 3}, {0.01, 1.0 / 3}};
  auto plane = MakePlane();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interiorTolerance);
    const GridSampler sampler(*plane.get(), Box(0, 0, 2, 1), 1, c.interiorTolerance, kTurningLimit);
    MeshHolder mesh;
    FacetFullGrid(mesh, *plane.get(), sampler, 81.0);
    EXPECT_EQ(mesh.store->Count(), 4);
    EXPECT_EQ(mesh.TriangleCount(), 2);
    EXPECT_DOUBLE_EQ(mesh.store->MergeTolerance(), c.merge);
  }
}

// A plane-kind surface gets one cell, whatever its points: flat points split
// it along c0-c2, twisted ones along c1-c3; side 1 is the diagonal both ways.
TEST(EvaluateGridCellTest, CellIsSplitAlongTheDiagonalItsShapeSelects) {
  struct Case {
    const char* name;
    PointFunction point;
    USHORT first[3], second[3];  // c0 = 0, c1 = 2, c2 = 3, c3 = 1
  };
  const Case cases[] = {
      {"flat", PlanePoint, {2, 3, 0}, {1, 0, 3}},
      {"X2 within 1e-7 of the others' plane",
       [](const GeoVector2& uv) {
         return GeoVector3{uv.x, uv.y, 5e-8 * uv.x * uv.y};
       },
       {2, 3, 0},
       {1, 0, 3}},
      {"twisted",
       [](const GeoVector2& uv) {
         return GeoVector3{uv.x, uv.y, uv.x * uv.y};
       },
       {0, 2, 1},
       {3, 1, 2}},
      {"collapsed to a point",
       [](const GeoVector2&) {
         return GeoVector3{1, 1, 1};
       },
       {2, 3, 0},
       {1, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = ComObject<FakeSurface>::Create(c.point, IID_DMPlaneData);
    const GridSampler sampler(*surface.get(), Box(0, 0, 1, 1), 1, 1e-3, kTurningLimit);
    MeshHolder mesh;
    FacetFullGrid(mesh, *surface.get(), sampler, 81.0);
    ASSERT_EQ(mesh.TriangleCount(), 2);
    const FacetTriangle& a = mesh.Triangle(0);
    const FacetTriangle& b = mesh.Triangle(1);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(a.vertices[k], c.first[k]) << k;
      EXPECT_EQ(b.vertices[k], c.second[k]) << k;
    }
    EXPECT_EQ(a.mates[1], 1);
    EXPECT_EQ(b.mates[1], 0);
    for (int k : {0, 2}) {
      EXPECT_EQ(a.mates[k], kNone);
      EXPECT_EQ(b.mates[k], kNone);
    }
  }
}

// A 4 x 4 grid, flat for u below 0.5 and twisted above, so both splits meet.
class GridMatesTest : public ::testing::Test {
 protected:
  void Mesh(ULONG options) {
    mesh.options = options;
    FacetFullGrid(mesh, *surface.get(), sampler, 81.0);
  }
  // The side of t that names m runs between the same two vertices as a side of m.
  bool SharesSide(USHORT t, int k, USHORT m) const {
    const FacetTriangle& a = mesh.Triangle(t);
    const FacetTriangle& b = mesh.Triangle(m);
    for (int s = 0; s < 3; ++s)
      if (b.mates[s] == t && b.vertices[s] == a.vertices[(k + 1) % 3] && b.vertices[(s + 1) % 3] == a.vertices[k])
        return true;
    return false;
  }

  ComPtr<ComObject<FakeSurface>> surface = ComObject<FakeSurface>::Create(
      [](const GeoVector2& uv) {
        return GeoVector3{uv.x, uv.y, std::max(uv.x - 0.5, 0.0) * uv.y};
      },
      IID_DMPlaneData);
  GridSampler sampler{*surface.get(), Box(0, 0, 1, 1), 16, 1e-3, kTurningLimit};
  MeshHolder mesh;
};

TEST_F(GridMatesTest, WithoutTheMatesOptionOnlyTheCellPartnersAreLinked) {
  Mesh(0);
  for (USHORT t = 0; t < mesh.TriangleCount(); ++t) {
    const FacetTriangle& tri = mesh.Triangle(t);
    EXPECT_EQ(tri.mates[0], kNone);
    EXPECT_EQ(tri.mates[1], t ^ 1);
    EXPECT_EQ(tri.mates[2], kNone);
  }
}

TEST_F(GridMatesTest, WithTheMatesOptionEveryInnerSideIsLinkedBothWays) {
  Mesh(kOptionMates);
  ASSERT_EQ(sampler.Nu(), 4);
  ASSERT_EQ(mesh.Triangle(0).vertices[0], 5);  // cell (1, 1) is flat: c1 = node (1, 0) first
  int open = 0;
  for (USHORT t = 0; t < mesh.TriangleCount(); ++t) {
    for (int k = 0; k < 3; ++k) {
      const USHORT m = mesh.Triangle(t).mates[k];
      if (m == kNone)
        ++open;
      else
        EXPECT_TRUE(SharesSide(t, k, m)) << "triangle " << t << " side " << k;
    }
  }
  EXPECT_EQ(open, 2 * (4 + 4));  // the sides on the box's border
}

TEST_F(GridMatesTest, DeletedTrianglesAreNotLinked) {
  mesh.options = kOptionMates;
  mesh.ResetTriangles(2 * 16);
  mesh.store = std::make_unique<VertexStore>(25, surface.get());
  BuildGridVertices(mesh, sampler, GridPath::kTrimmed);
  const USHORT gone = GridCellFirstTriangle(sampler, 2, 2);
  mesh.DeleteTriangle(gone);
  BuildGridTriangles(mesh, sampler);
  for (USHORT t = 0; t < mesh.TriangleCount(); ++t) {
    EXPECT_NE(mesh.Triangle(t).state, kTriangleKept) << "the trimmed path leaves triangles unclassified";
    for (USHORT m : mesh.Triangle(t).mates) EXPECT_NE(m, gone) << "triangle " << t;
  }
  for (USHORT m : mesh.Triangle(gone).mates) EXPECT_EQ(m, kNone);
  // Its flat cell's other triangle keeps its links across the low-u and high-v sides.
  const FacetTriangle& partner = mesh.Triangle(gone + 1);
  EXPECT_NE(partner.mates[0], kNone);
  EXPECT_EQ(partner.mates[1], kNone);
  EXPECT_NE(partner.mates[2], kNone);
}

// On the trimmed path a cell's ratio converts PREC_CORPS into (u, v) units:
// here (2u, 2v, 0) makes space lengths twice the (u, v) ones, so the unit cell
// answers sqrt 2 / 2 sqrt 2 = 0.5. A cell collapsed to a point has no ratio.
TEST(BuildGridVerticesTest, TrimmedPathConvertsTheToleranceThroughTheCellRatio) {
  struct Case {
    const char* name;
    PointFunction point;
    double gridTolerance;
  };
  const Case cases[] = {
      {"doubled plane",
       [](const GeoVector2& uv) {
         return GeoVector3{2 * uv.x, 2 * uv.y, 0};
       },
       0.5 * 0.1},
      {"collapsed", [](const GeoVector2&) { return GeoVector3{}; }, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = ComObject<FakeSurface>::Create(c.point, IID_DMPlaneData);
    const GridSampler sampler(*surface.get(), Box(0, 0, 1, 1), 1, 0.1, kTurningLimit);
    MeshHolder mesh;
    mesh.ResetTriangles(2);
    mesh.store = std::make_unique<VertexStore>(4, surface.get());
    EXPECT_DOUBLE_EQ(BuildGridVertices(mesh, sampler, GridPath::kTrimmed), c.gridTolerance);
    EXPECT_EQ(mesh.Triangle(0).state, kTriangleUnclassified);
    EXPECT_EQ(mesh.Triangle(1).state, kTriangleUnclassified);
  }
}

// The corner points are evaluated on demand and their results not examined,
// as for any vertex of the mesh.
TEST(FacetFullGridTest, CornerEvaluationFailuresDoNotStopTheGrid) {
  auto plane = MakePlane();
  plane->pointsResult = E_FAIL;
  const GridSampler sampler(*plane.get(), Box(0, 0, 1, 1), 1, 1e-3, kTurningLimit);
  MeshHolder mesh;
  EXPECT_TRUE(FacetFullGrid(mesh, *plane.get(), sampler, 81.0));
  EXPECT_EQ(mesh.TriangleCount(), 2);
  EXPECT_EQ(plane->pointCalls, 4);
}

}  // namespace
}  // namespace ov::faceter
