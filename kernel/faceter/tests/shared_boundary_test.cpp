// The faceter's shared-boundary option, on real faces of the topology and
// geometry servers: the face is meshed on its loops' points as they are laid
// (no grid), refined inside until it lies within the interior tolerance of
// its surface, falls back to the plain mesh when its loops cannot be cut into
// triangles, and stops refining at the vertex cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "boundary_mesh.h"
#include "faceter.h"
#include "kernel/faceter_interfaces.h"
#include "kernel/geometry_interfaces.h"
#include "plane_faces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "testing/mesh_check.h"
#include "testing/temp_registry.h"

namespace ov::faceter::testing {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr ULONG kShared = FACETER_SHARED_BOUNDARY;

class SharedBoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    RegisterTopologyServers();
    faceter_ = NewFaceter();
  }
  void TearDown() override {
    faceter_.Reset();
    CoUninitialize();
  }

  static ComPtr<IOVFaceter> NewFaceter() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(ServerModule().GetClassObject(CLSID_OVFaceter, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IOVFaceter> faceter;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IOVFaceter, faceter.PutVoid()), S_OK);
    return faceter;
  }

  static HRESULT Triangulate(IOVFaceter& faceter, const ComPtr<IOVFace>& face, double tolerance, ULONG flags) {
    ComPtr<DMFaceTopology> topology;
    EXPECT_EQ(face.As(topology), S_OK);
    return faceter.Triangulate(topology.get(), tolerance, tolerance, flags);
  }

  const FaceterState& State() const { return static_cast<Faceter*>(faceter_.get())->State(); }

  ov::testing::TempRegistry registry_;
  ComPtr<IOVFaceter> faceter_;
};

const GeoBox2 kUnitBox = GeoBox2::FromPoints({0, 0}, {1, 1});
const Polygon kUnitSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// A polygon of n corners round a circle, clockwise (a hole).
Polygon Hole(GeoVector2 centre, double r, int n) {
  Polygon hole;
  for (int k = 0; k < n; ++k) {
    const double a = -2 * kPi * k / n;
    hole.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return hole;
}

double Area(const Polygon& p) {
  double twice = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const GeoVector2& a = p[k];
    const GeoVector2& b = p[(k + 1) % p.size()];
    twice += a.x * b.y - a.y * b.x;
  }
  return twice / 2;
}

TEST_F(SharedBoundaryTest, AFaceIsMeshedOnItsLoopsPointsAlone) {
  const Polygon hole = Hole({0.4, 0.55}, 0.2, 24);
  const auto face = MakePlaneFace({kUnitSquare, hole}, kUnitBox);
  ASSERT_EQ(Triangulate(*faceter_.get(), face, 0.01, kShared | kOptionMates), S_OK);
  ov::testing::MeshChecks checks;
  checks.area = 1.0 + Area(hole);
  checks.loops = {kUnitSquare, hole};
  checks.euler = 0;  // one hole
  checks.everyVertexUsed = true;
  checks.pairedSidesMated = true;
  const ov::testing::MeshFacts facts = ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter_.get()), checks);
  // A plane needs no point inside: the loops' corners are the whole mesh.
  EXPECT_EQ(facts.verticesUsed, 4 + 24);
  EXPECT_EQ(facts.openSides, 4 + 24);
  EXPECT_TRUE(State().trimmed);
}

// A hole that crosses the outer loop cannot be cut into triangles as the
// loops are laid: the face is meshed as it would be without the option.
TEST_F(SharedBoundaryTest, LoopsThatCannotBeCutFallBackToThePlainMesh) {
  const Polygon crossing = {{0.8, 0.3}, {0.8, 0.6}, {1.2, 0.6}, {1.2, 0.3}};
  const auto face = MakePlaneFace({kUnitSquare, crossing}, kUnitBox);
  ComPtr<IOVFaceter> plain = NewFaceter();
  const HRESULT plainResult = Triangulate(*plain.get(), face, 0.01, kOptionMates);
  ASSERT_EQ(Triangulate(*faceter_.get(), face, 0.01, kShared | kOptionMates), plainResult);
  ASSERT_EQ(plainResult, S_OK);
  const ov::testing::PlaneMesh shared = ov::testing::ReadMesh(*faceter_.get());
  const ov::testing::PlaneMesh expected = ov::testing::ReadMesh(*plain.get());
  ASSERT_FALSE(expected.triangles.empty());
  ASSERT_EQ(shared.points.size(), expected.points.size());
  for (std::size_t i = 0; i < expected.points.size(); ++i) {
    EXPECT_EQ(shared.points[i].x, expected.points[i].x) << i;
    EXPECT_EQ(shared.points[i].y, expected.points[i].y) << i;
  }
  ASSERT_EQ(shared.triangles.size(), expected.triangles.size());
  for (std::size_t t = 0; t < expected.triangles.size(); ++t) {
    EXPECT_EQ(shared.triangles[t].vertices, expected.triangles[t].vertices) << t;
    EXPECT_EQ(shared.triangles[t].mates, expected.triangles[t].mates) << t;
  }
}

// The geometry server's cylinder of radius 1 about the z axis.
ComPtr<DMSurfaceEval> UnitCylinder() {
  ComPtr<IOVGeoCylinder3> cylinder;
  ComPtr<DMSurfaceEval> surface;
  double base[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, x[3] = {1, 0, 0};
  if (CoCreateInstance(CLSID_OVGeoCylinder3, nullptr, CLSCTX_INPROC_SERVER, IID_IOVGeoCylinder3,
                       cylinder.PutVoid()) != S_OK ||
      cylinder->SetCylinderData2(base, axis, x, 1.0) != S_OK || cylinder.As(surface) != S_OK)
    return {};
  return surface;
}

// A cylinder of radius 1 asked for a deviation of a nanometre would take
// some 10^9 points: the refinement stops at the cap with a sound mesh.
TEST_F(SharedBoundaryTest, RefinementStopsAtTheVertexCap) {
  const ComPtr<DMSurfaceEval> surface = UnitCylinder();
  ASSERT_TRUE(surface);
  const Polygon half = {{0, 0}, {kPi, 0}, {kPi, 1}, {0, 1}};
  const auto face = MakeFaceOn(surface, {half}, GeoBox2::FromPoints({0, 0}, {kPi, 1}));
  ASSERT_EQ(Triangulate(*faceter_.get(), face, 1e-9, kShared), S_OK);
  EXPECT_EQ(State().mesh.store->Count(), kMaxRefinedVertices);
  ov::testing::MeshChecks checks;
  checks.area = kPi;
  checks.areaTolerance = 1e-9;
  ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter_.get()), checks);
}

// A cylinder's side between two rims laid alike: every strip between the
// rims lies within the tolerance, so the mesh is the strip and nothing more.
// The loops' ears come out as fans from the corners, and turning them into
// the strip takes flips that grow with the square of the rim's points.
TEST_F(SharedBoundaryTest, ACylindersSideBetweenItsRimsIsOneStrip) {
  const ComPtr<DMSurfaceEval> surface = UnitCylinder();
  ASSERT_TRUE(surface);
  const double height = 2.5;
  const Polygon side = {{0, 0}, {2 * kPi, 0}, {2 * kPi, height}, {0, height}};
  const auto face = MakeFaceOn(surface, {side}, GeoBox2::FromPoints({0, 0}, {2 * kPi, height}));
  ASSERT_EQ(Triangulate(*faceter_.get(), face, 1e-3, kShared | kOptionMates), S_OK);
  const ov::testing::PlaneMesh mesh = ov::testing::ReadMesh(*faceter_.get());
  ov::testing::MeshChecks checks;
  checks.area = 2 * kPi * height;
  checks.areaTolerance = 1e-9;
  checks.everyVertexUsed = true;
  const ov::testing::MeshFacts facts = ov::testing::CheckMesh(mesh, checks);
  ASSERT_GT(facts.verticesUsed, 40);
  // No point inside: a strip of n rim points has n - 2 triangles.
  EXPECT_EQ(facts.openSides, facts.verticesUsed);
  EXPECT_EQ(mesh.triangles.size(), static_cast<std::size_t>(facts.verticesUsed - 2));
}

// ---- Free B-spline faces drawn to a deviation of their own size -------------

struct SplineFace {
  std::string name;
  int countU, countV;  // bicubic, clamped, uniform knots
  // The pole (i, j) of a countU x countV net.
  GeoVector3 (*pole)(int i, int j, int countU, int countV, double size);
  double size;
};

std::vector<double> UniformClampedKnots(int count) {
  std::vector<double> knots = {0, 0, 0};
  const int spans = count - 3;
  for (int k = 0; k <= spans; ++k) knots.push_back(static_cast<double>(k) / spans);
  knots.insert(knots.end(), {1, 1, 1});
  return knots;
}

// Flat, but its parameter runs unevenly: its poles crowd towards one side.
GeoVector3 UnevenPlate(int i, int j, int nu, int nv, double size) {
  const double s = static_cast<double>(i) / (nu - 1), t = static_cast<double>(j) / (nv - 1);
  return {size * s * s, size * (0.3 * t + 0.7 * t * t * t), 0.0};
}
// One bulge across the face.
GeoVector3 Dome(int i, int j, int nu, int nv, double size) {
  const double s = static_cast<double>(i) / (nu - 1), t = static_cast<double>(j) / (nv - 1);
  return {size * s, size * t, size * 0.6 * s * (1 - s) * t * (1 - t) * 4};
}
// Waves over many patches.
GeoVector3 Waves(int i, int j, int nu, int nv, double size) {
  const double s = static_cast<double>(i) / (nu - 1), t = static_cast<double>(j) / (nv - 1);
  return {size * s, size * t, size * 0.05 * std::sin(4 * kPi * s) * std::cos(3 * kPi * t)};
}

struct MeshOnSurface {
  std::vector<GeoVector2> uv;
  std::vector<GeoVector3> xyz;
  std::vector<std::array<USHORT, 3>> triangles;
};

MeshOnSurface ReadSpaceMesh(IOVFaceter& faceter) {
  MeshOnSurface mesh;
  const ov::testing::PlaneMesh plane = ov::testing::ReadMesh(faceter);
  mesh.uv = plane.points;
  for (USHORT i = 0; i < plane.points.size(); ++i) {
    double p[3];
    EXPECT_EQ(faceter.GetVertexXYZ(i, p), S_OK);
    mesh.xyz.push_back({p[0], p[1], p[2]});
  }
  for (const auto& t : plane.triangles) mesh.triangles.push_back(t.vertices);
  return mesh;
}

// The (u, v) of a point of a triangle by its weights at the corners.
GeoVector2 PlainUV(const MeshOnSurface& mesh, const std::array<USHORT, 3>& t, const double (&w)[3]) {
  GeoVector2 uv{};
  for (int k = 0; k < 3; ++k) uv.x += w[k] * mesh.uv[t[k]].x, uv.y += w[k] * mesh.uv[t[k]].y;
  return uv;
}

// The largest distance of the surface from the triangles' planes, at each
// triangle's middle, its sides' middles and between those and its corners,
// the surface's points taken where the (u, v) of the triangle says. A
// triangle whose corners lie on one line in space has no plane to be off.
template <class UVOf = decltype(&PlainUV)>
double LargestDeviation(const MeshOnSurface& mesh, DMSurfaceEval& surface, UVOf uvOf = &PlainUV) {
  static const double kWeights[][3] = {{1. / 3, 1. / 3, 1. / 3}, {0.5, 0.5, 0},       {0, 0.5, 0.5},
                                       {0.5, 0, 0.5},            {2. / 3, 1. / 6, 1. / 6}, {1. / 6, 2. / 3, 1. / 6},
                                       {1. / 6, 1. / 6, 2. / 3}, {0.25, 0.75, 0},     {0.75, 0.25, 0}};
  double largest = 0.0;
  for (const auto& t : mesh.triangles) {
    const GeoVector3 a = mesh.xyz[t[0]], b = mesh.xyz[t[1]], c = mesh.xyz[t[2]];
    const GeoVector3 cross = Cross3(Sub3(b, a), Sub3(c, a));
    const double longest = std::max({Length3(Sub3(b, a)), Length3(Sub3(c, b)), Length3(Sub3(a, c))});
    if (!(Length3(cross) > 1e-9 * longest * longest)) continue;
    const GeoVector3 normal = Normalized3(cross);
    for (const auto& w : kWeights) {
      const GeoVector2 at = uvOf(mesh, t, w);
      double uv[2] = {at.x, at.y}, p[3];
      EXPECT_EQ(surface.ParamsToPoints(1, uv, p), S_OK);
      largest = std::max(largest, std::abs(Dot3(Sub3({p[0], p[1], p[2]}, a), normal)));
    }
  }
  return largest;
}

// The same distance looked at on the barycentric lattice of step 1/12 of
// every triangle (91 points, corners and sides included): far more places
// than the faceter itself looks at.
double DenseDeviation(const MeshOnSurface& mesh, DMSurfaceEval& surface) {
  constexpr int kSteps = 12;
  double largest = 0.0;
  for (const auto& t : mesh.triangles) {
    const GeoVector3 a = mesh.xyz[t[0]];
    const GeoVector3 cross = Cross3(Sub3(mesh.xyz[t[1]], a), Sub3(mesh.xyz[t[2]], a));
    if (!(Length3(cross) > 0.0)) continue;
    const GeoVector3 normal = Normalized3(cross);
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; i + j <= kSteps; ++j) {
        const double w[3] = {double(i) / kSteps, double(j) / kSteps, double(kSteps - i - j) / kSteps};
        const GeoVector2 at = PlainUV(mesh, t, w);
        double uv[2] = {at.x, at.y}, p[3];
        EXPECT_EQ(surface.ParamsToPoints(1, uv, p), S_OK);
        largest = std::max(largest, std::abs(Dot3(Sub3({p[0], p[1], p[2]}, a), normal)));
      }
  }
  return largest;
}

// How far the middles of the mesh's boundary sides along the rims of a
// turned side of radius 1 (both ends at one height) lie inside the circle,
// at most; and how many such sides there are.
struct RimBulge {
  double most = 0.0;
  std::size_t sides = 0;
};

RimBulge RimBulgeOf(const MeshOnSurface& mesh) {
  std::map<std::pair<USHORT, USHORT>, int> uses;
  for (const auto& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
  RimBulge bulge;
  for (const auto& use : uses) {
    const auto& side = use.first;
    if (uses.contains({side.second, side.first})) continue;
    const GeoVector3 &a = mesh.xyz[side.first], &b = mesh.xyz[side.second];
    if (a.z != b.z) continue;  // a seam
    ++bulge.sides;
    bulge.most = std::max(bulge.most, 1.0 - std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2));
  }
  return bulge;
}

// A turned side far lower than round, as a hole's side through a thin plate:
// its rims are laid so that no chord stands off the circle by more than a
// quarter of the side's height (laid to the tolerance alone, the chords
// bulged 3e-4 of the radius, past the whole height of the lower side, and a
// chord of one rim came nearer the other rim's points than its own).
TEST_F(SharedBoundaryTest, TheRimsOfATurnedSideLowerThanItsChordsBulgeKeepWithinItsHeight) {
  const ComPtr<DMSurfaceEval> surface = UnitCylinder();
  ASSERT_TRUE(surface);
  for (const double height : {1e-3, 2e-4}) {
    SCOPED_TRACE(height);
    const Polygon side = {{0, 0}, {2 * kPi, 0}, {2 * kPi, height}, {0, height}};
    const auto face = MakeFaceOn(surface, {side}, GeoBox2::FromPoints({0, 0}, {2 * kPi, height}));
    ASSERT_EQ(Triangulate(*faceter_.get(), face, 1e-3, kShared), S_OK);
    const MeshOnSurface mesh = ReadSpaceMesh(*faceter_.get());
    ov::testing::MeshChecks checks;
    checks.area = 2 * kPi * height;
    checks.areaTolerance = 1e-9;
    ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter_.get()), checks);
    const RimBulge bulge = RimBulgeOf(mesh);
    EXPECT_GT(bulge.sides, 16u);
    EXPECT_GT(bulge.most, 0.0);
    EXPECT_LE(bulge.most, 0.25 * height);
  }
}

// The side of a pin, far longer than round: a point part way along one of
// its straight sides (where a neighbour's edge ends) takes a few triangles
// of its own and leaves the rest a strip between the rims, within the
// tolerance. Joined across the face's width to the far rims, as a frame
// scaled like the surface has it, it fanned over the whole side, and the
// refinement filled the face with triangles as small as the bend asks.
TEST_F(SharedBoundaryTest, APinsSideWithAPointPartWayAlongStaysAStrip) {
  const ComPtr<DMSurfaceEval> surface = UnitCylinder();
  ASSERT_TRUE(surface);
  constexpr double kTolerance = 5e-3;
  for (const double height : {100.0, 1000.0})
    for (const double width : {2 * kPi, kPi / 2}) {
      SCOPED_TRACE("height " + std::to_string(height) + ", width " + std::to_string(width));
      const Polygon side = {{0, 0}, {width, 0}, {width, height}, {0, height}, {0, 0.37 * height}};
      const auto face = MakeFaceOn(surface, {side}, GeoBox2::FromPoints({0, 0}, {width, height}));
      ASSERT_EQ(Triangulate(*faceter_.get(), face, kTolerance, kShared | kOptionMates), S_OK);
      const MeshOnSurface mesh = ReadSpaceMesh(*faceter_.get());
      ov::testing::MeshChecks checks;
      checks.area = width * height;
      checks.areaTolerance = 1e-6;
      checks.everyVertexUsed = true;
      const ov::testing::MeshFacts facts = ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter_.get()), checks);
      EXPECT_LE(LargestDeviation(mesh, *surface.get()), kTolerance);
      // The rims' points and a few more round the point part way along.
      EXPECT_LE(mesh.xyz.size(), static_cast<std::size_t>(facts.openSides) + 8);
    }
}

// A pin's side whose rim has two ends of its pieces gathered into one
// vertex a little way round it: the loop's side between them spans an arc
// in (u, v) but no length in space. The triangles the loops are cut into
// along that side may have no (u, v) area; splitting them laid point after
// point on their one line, each again a triangle without area, until the
// store held every vertex it may, crowded there (and the face drawn folded).
// Refined, the face keeps to a few points more than its loop's, and its
// triangles still cover its (u, v) area.
TEST_F(SharedBoundaryTest, ARimSideGatheredToOnePointIsNotRefinedWithoutEnd) {
  const ComPtr<DMSurfaceEval> surface = UnitCylinder();
  ASSERT_TRUE(surface);
  const auto onSurface = [&](GeoVector2 uv) {
    double at[2] = {uv.x, uv.y}, p[3];
    EXPECT_EQ(surface->ParamsToPoints(1, at, p), S_OK);
    return BoundaryPoint{uv, {p[0], p[1], p[2]}};
  };
  constexpr int kRim = 32;
  constexpr double kHeight = 40.0, kWidth = kPi;
  for (const auto& [from, to] : {std::pair{20, 24}, std::pair{3, 5}, std::pair{30, 32}}) {
    SCOPED_TRACE("gathered from " + std::to_string(from) + " to " + std::to_string(to));
    BoundaryLoop loop;
    for (int k = 0; k <= kRim; ++k) {
      if (k > from && k < to) continue;  // passed by the gathered vertex
      BoundaryPoint p = onSurface({kWidth * k / kRim, 0.0});
      if (k == to) p.xyz = loop.back().xyz;
      loop.push_back(p);
    }
    for (int k = kRim; k >= 0; --k) loop.push_back(onSurface({kWidth * k / kRim, kHeight}));
    MeshHolder mesh;
    mesh.options = kOptionMates;
    ASSERT_TRUE(FacetBoundaryMesh(mesh, *surface.get(), {loop}, {1e-3, 1e-3}));
    EXPECT_LE(mesh.store->Count(), 4 * loop.size());
    double twiceArea = 0.0;
    for (const FacetTriangle& t : mesh.Triangles()) {
      const GeoVector2 a = mesh.store->VertexUV(t.vertices[0]), b = mesh.store->VertexUV(t.vertices[1]),
                       c = mesh.store->VertexUV(t.vertices[2]);
      twiceArea += (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    }
    EXPECT_NEAR(twiceArea, 2 * kWidth * kHeight, 1e-9 * kWidth * kHeight);
  }
}

TEST_F(SharedBoundaryTest, ASplineFaceIsDrawnWithinADeviationOfItsSizeWithTrianglesAsItNeeds) {
  const std::vector<SplineFace> faces = {
      {"uneven flat plate, 25 patches", 8, 8, UnevenPlate, 1.0},
      {"small dome, 1 patch", 4, 4, Dome, 0.002},
      {"large dome, 1 patch", 4, 4, Dome, 2000.0},
      {"waves, 64 patches", 11, 11, Waves, 1.0},
  };
  std::vector<USHORT> counts;
  for (const SplineFace& f : faces) {
    SCOPED_TRACE(f.name);
    std::vector<GeoVector3> poles;
    for (int j = 0; j < f.countV; ++j)
      for (int i = 0; i < f.countU; ++i) poles.push_back(f.pole(i, j, f.countU, f.countV, f.size));
    const ComPtr<DMSurfaceEval> surface =
        MakeSplineSurface(4, 4, f.countU, f.countV, poles, UniformClampedKnots(f.countU), UniformClampedKnots(f.countV));
    const auto face = MakeFaceOn(surface, {kUnitSquare}, kUnitBox);
    // As the drawing asks: a thousandth of the face's diagonal.
    GeoBox3 box;
    for (const GeoVector3& p : poles) box.Extend(p);
    const double tolerance = 1e-3 * Length3(Sub3(box.Max(), box.Min()));
    ComPtr<IOVFaceter> faceter = NewFaceter();
    ASSERT_EQ(Triangulate(*faceter.get(), face, tolerance, kShared), S_OK);
    USHORT count = 0;
    ASSERT_EQ(faceter->GetTriangleCount(&count), S_OK);
    counts.push_back(count);
    const MeshOnSurface mesh = ReadSpaceMesh(*faceter.get());
    ASSERT_FALSE(mesh.triangles.empty());
    EXPECT_LE(LargestDeviation(mesh, *surface.get()), tolerance);
    EXPECT_LE(DenseDeviation(mesh, *surface.get()), tolerance);
    ov::testing::MeshChecks checks;
    checks.area = 1.0;
    ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter.get()), checks);
  }
  // A flat face needs few triangles; a curved one as many as its bends ask,
  // whatever its size; waves more than one bulge.
  EXPECT_LT(counts[0], 200);
  EXPECT_NEAR(counts[1], counts[2], 0.1 * counts[2]);
  EXPECT_LT(counts[1], counts[3]);
  EXPECT_LT(counts[3], 20000);
}

// z = u^3 + v^3 over the unit square, exactly, on n x n bicubic patches: as
// one B-spline (knots k / n once each) or as the importer writes a grid of
// patches, piecewise Bezier (each inner knot three times).
struct CubicSheet {
  std::vector<double> knots;
  std::vector<GeoVector3> poles;
};

CubicSheet CubicOnPatches(int n, bool piecewise) {
  CubicSheet sheet;
  sheet.knots = {0, 0, 0, 0};
  for (int k = 1; k < n; ++k) sheet.knots.insert(sheet.knots.end(), piecewise ? 3 : 1, double(k) / n);
  sheet.knots.insert(sheet.knots.end(), {1, 1, 1, 1});
  // Pole i of a direction: at the average of knots i + 1 .. i + 3, its
  // height their product (u at the polar form of u^3).
  const std::vector<double>& k = sheet.knots;
  const std::size_t count = k.size() - 4;
  for (std::size_t j = 0; j < count; ++j)
    for (std::size_t i = 0; i < count; ++i)
      sheet.poles.push_back({(k[i + 1] + k[i + 2] + k[i + 3]) / 3, (k[j + 1] + k[j + 2] + k[j + 3]) / 3,
                             k[i + 1] * k[i + 2] * k[i + 3] + k[j + 1] * k[j + 2] * k[j + 3]});
  return sheet;
}

// A free face of one smooth shape is drawn with the triangles that shape
// asks, however many patches carry it, and no more than another mesher
// makes of it at the same deviation (Open CASCADE's incremental mesher: 1,020
// on the one patch, 648 and 636 on the 10 x 10), every place of every
// triangle within the tolerance. It took 614 where the surface was looked
// at in four places a triangle and kept within three quarters of the
// tolerance there.
TEST_F(SharedBoundaryTest, AFreeFaceOfManyPatchesIsDrawnWithTheTrianglesItsShapeAsks) {
  struct Case {
    std::string name;
    int patches;
    bool piecewise;
  } cases[] = {{"one patch", 1, false}, {"10 x 10 patches", 10, false}, {"10 x 10 piecewise Bezier", 10, true}};
  std::vector<USHORT> counts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CubicSheet sheet = CubicOnPatches(c.patches, c.piecewise);
    const int count = static_cast<int>(sheet.knots.size()) - 4;
    const ComPtr<DMSurfaceEval> surface = MakeSplineSurface(4, 4, count, count, sheet.poles, sheet.knots, sheet.knots);
    for (const double uv : {0.3, 0.77}) {  // the sheet is the cubic it stands for
      double at[2] = {uv, 1 - uv}, p[3];
      ASSERT_EQ(surface->ParamsToPoints(1, at, p), S_OK);
      ASSERT_NEAR(p[2], uv * uv * uv + (1 - uv) * (1 - uv) * (1 - uv), 1e-14);
    }
    const auto face = MakeFaceOn(surface, {kUnitSquare}, kUnitBox);
    GeoBox3 box;
    for (const GeoVector3& p : sheet.poles) box.Extend(p);
    const double tolerance = 1e-3 * Length3(Sub3(box.Max(), box.Min()));
    ComPtr<IOVFaceter> faceter = NewFaceter();
    ASSERT_EQ(Triangulate(*faceter.get(), face, tolerance, kShared), S_OK);
    USHORT triangles = 0;
    ASSERT_EQ(faceter->GetTriangleCount(&triangles), S_OK);
    counts.push_back(triangles);
    const MeshOnSurface mesh = ReadSpaceMesh(*faceter.get());
    ASSERT_FALSE(mesh.triangles.empty());
    EXPECT_LE(DenseDeviation(mesh, *surface.get()), tolerance);
    EXPECT_LE(triangles, 600);
    ov::testing::MeshChecks checks;
    checks.area = 1.0;
    ov::testing::CheckMesh(ov::testing::ReadMesh(*faceter.get()), checks);
  }
  EXPECT_EQ(counts[0], counts[1]) << "the patches do not show in the mesh";
  EXPECT_EQ(counts[1], counts[2]);
}

// ---- A cone closing at its apex ------------------------------------------------

// The corners of a mesh in space, welded where they are the very same point.
std::vector<std::size_t> WeldedCorners(const MeshOnSurface& mesh) {
  std::vector<std::size_t> id(mesh.xyz.size());
  for (std::size_t i = 0; i < mesh.xyz.size(); ++i) {
    id[i] = i;
    for (std::size_t j = 0; j < i; ++j)
      if (Length3(Sub3(mesh.xyz[i], mesh.xyz[j])) == 0.0) {
        id[i] = id[j];
        break;
      }
  }
  return id;
}

// A point of a triangle of a cone's side whose apex is at v = h: a corner at
// the apex is the same point for every u, and the point lies on the cone's
// line through the apex at the u its other corners' weights give.
struct ApexUV {
  double h;
  GeoVector2 operator()(const MeshOnSurface& mesh, const std::array<USHORT, 3>& t, const double (&w)[3]) const {
    double u = 0.0, weight = 0.0;
    for (int k = 0; k < 3; ++k)
      if (mesh.uv[t[k]].y != h) u += w[k] * mesh.uv[t[k]].x, weight += w[k];
    GeoVector2 uv = PlainUV(mesh, t, w);
    if (weight > 0.0 && weight < 1.0) uv.x = u / weight;
    return uv;
  }
};

struct ApexCone {
  double axisZ;  // the axis along +z or -z: the cone's u runs either way round
  double height;
  int pieces;    // faces round the axis
};

// Pieces of a cone's side, from its base circle up to its apex, where the
// (u, v) side v = height is one point in space for every u. The triangles
// round the apex must fan round it in order: none turned over against the
// others (a fold, its triangles laid back to back over their neighbours),
// and no side drawn twice the same way once the apex's points are one;
// and the mesh lies within the tolerance of the surface there as elsewhere.
TEST_F(SharedBoundaryTest, AConeFaceClosingAtItsApexFansRoundItWithoutAFold) {
  const double r = 0.02;
  const ApexCone cones[] = {{1, 0.03, 4},  {-1, 0.03, 4}, {1, 0.03, 3},  {1, 0.01, 2},
                            {-1, 0.01, 6}, {1, 0.1, 4},   {-1, 0.005, 4}, {1, 0.005, 6}};
  for (const ApexCone& cone : cones) {
    ComPtr<IOVGeoCone3> geometry;
    ASSERT_EQ(CoCreateInstance(CLSID_OVGeoCone3, nullptr, CLSCTX_INPROC_SERVER, IID_IOVGeoCone3, geometry.PutVoid()),
              S_OK);
    double base[3] = {0, 0, 0}, axis[3] = {0, 0, cone.axisZ}, x[3] = {1, 0, 0};
    ASSERT_EQ(geometry->SetConeData2(base, axis, x, r, std::atan2(-r, cone.height), 1), S_OK);
    ComPtr<DMSurfaceEval> surface;
    ASSERT_EQ(geometry.As(surface), S_OK);
    const double h = cone.height, step = 2 * kPi / cone.pieces;
    for (int q = 0; q < cone.pieces; ++q) {
      SCOPED_TRACE(::testing::Message() << "axis " << cone.axisZ << " z, height " << h << ", piece " << q << " of "
                                        << cone.pieces);
      const double u0 = q * step - kPi, u1 = u0 + step;
      const auto face = MakeFaceOn(surface, {{{u0, 0}, {u1, 0}, {u1, h}, {u0, h}}}, GeoBox2::FromPoints({u0, 0}, {u1, h}));
      ComPtr<IOVFaceter> faceter = NewFaceter();
      const double tolerance = 1e-3 * std::hypot(2 * r, h);
      ASSERT_EQ(Triangulate(*faceter.get(), face, tolerance, kShared), S_OK);
      EXPECT_TRUE(static_cast<Faceter*>(faceter.get())->State().trimmed);
      const MeshOnSurface mesh = ReadSpaceMesh(*faceter.get());
      ASSERT_FALSE(mesh.triangles.empty());
      const std::vector<std::size_t> id = WeldedCorners(mesh);
      std::map<std::pair<std::size_t, std::size_t>, int> uses;
      int along = 0, against = 0;
      for (const auto& t : mesh.triangles) {
        const GeoVector3 a = mesh.xyz[t[0]], b = mesh.xyz[t[1]], c = mesh.xyz[t[2]];
        const GeoVector3 normal = Cross3(Sub3(b, a), Sub3(c, a));
        const double longest = std::max({Length3(Sub3(b, a)), Length3(Sub3(c, b)), Length3(Sub3(a, c))});
        if (!(Length3(normal) > 1e-9 * longest * longest)) continue;  // a needle at the apex: no side to show
        for (int k = 0; k < 3; ++k) ++uses[{id[t[k]], id[t[(k + 1) % 3]]}];
        double uv[2], n[3];
        const GeoVector2 middle = ApexUV{h}(mesh, t, {1. / 3, 1. / 3, 1. / 3});
        uv[0] = middle.x, uv[1] = middle.y;
        ASSERT_EQ(surface->GetNormals(1, uv, n), S_OK);
        (Dot3(normal, {n[0], n[1], n[2]}) > 0.0 ? along : against) += 1;
      }
      EXPECT_TRUE(along == 0 || against == 0) << along << " triangles one way, " << against << " the other";
      for (const auto& [side, count] : uses) EXPECT_EQ(count, 1) << "side " << side.first << "-" << side.second;
      EXPECT_LE(LargestDeviation(mesh, *surface.get(), ApexUV{h}), tolerance);
    }
  }
}

template <class I>
ComPtr<I> Made(const CLSID& clsid) {
  ComPtr<I> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid()), S_OK);
  return object;
}

// A disc of the plane z = 0 bounded by two edges, each half of the circle of
// radius r about `centre` (one from angle 0 to pi, the other on round), on
// the geometry server's circles in space and in (u, v). Their shared vertex
// at angle 0 stands `moved` radians along the circle, as where the ends of
// edges that met within the knit gap were joined: past the first points the
// edge's own curve is sampled at.
ComPtr<IOVFace> DiscWithAMovedVertex(GeoVector2 centre, double r, double moved) {
  auto circle3 = Made<IOVGeoCircle3>(CLSID_OVGeoCircle3);
  double base3[3] = {centre.x, centre.y, 0.0}, axis[3] = {0, 0, 1}, x3[3] = {1, 0, 0};
  EXPECT_EQ(circle3->SetCircleData2(base3, axis, x3, r), S_OK);
  ComPtr<DMCurve3Eval> space;
  EXPECT_EQ(circle3.As(space), S_OK);
  auto circle2 = Made<IOVGeoCircle2>(CLSID_OVGeoCircle2);
  double base2[2] = {centre.x, centre.y}, x2[2] = {1, 0};
  EXPECT_EQ(circle2->SetCircleData2(base2, x2, r), S_OK);
  ComPtr<DMCurve2Eval> flat;
  EXPECT_EQ(circle2.As(flat), S_OK);

  std::array<ComPtr<IOVVertex>, 2> vertices;
  const double at[2] = {moved, kPi};
  for (int k = 0; k < 2; ++k) {
    auto point = Made<IOVGeoPoint3>(CLSID_OVGeoPoint3);
    double xyz[3] = {centre.x + r * std::cos(at[k]), centre.y + r * std::sin(at[k]), 0.0};
    EXPECT_EQ(point->set_COORD(xyz), S_OK);
    ComPtr<IOVDMPoint> geometry;
    EXPECT_EQ(point.As(geometry), S_OK);
    vertices[static_cast<std::size_t>(k)] = Made<IOVVertex>(CLSID_OVVertex);
    EXPECT_EQ(vertices[static_cast<std::size_t>(k)]->SetGeometry(geometry.get()), S_OK);
  }
  auto face = Made<IOVFace>(CLSID_OVFace);
  EXPECT_EQ(face->SetGeometry(Made<DMSurfaceEval>(CLSID_OVGeoPlane3).get()), S_OK);
  double lo[2] = {centre.x - r, centre.y - r}, hi[2] = {centre.x + r, centre.y + r};
  EXPECT_EQ(face->SetParamExtents(lo, hi), S_OK);
  auto loop = Made<IOVLoop>(CLSID_OVLoop);
  std::array<ComPtr<IOVHEdge>, 2> halves;
  for (int k = 0; k < 2; ++k) {
    auto edge = Made<IOVEdge>(CLSID_OVEdge);
    EXPECT_EQ(edge->SetGeometry(space.get()), S_OK);
    double t0 = k * kPi, t1 = (k + 1) * kPi;
    EXPECT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
    EXPECT_EQ(edge->SetStartVertex(vertices[static_cast<std::size_t>(k)].get()), S_OK);
    EXPECT_EQ(edge->SetEndVertex(vertices[static_cast<std::size_t>(1 - k)].get()), S_OK);
    EXPECT_EQ(vertices[static_cast<std::size_t>(k)]->SetOwner(edge.get()), S_OK);
    auto& half = halves[static_cast<std::size_t>(k)] = Made<IOVHEdge>(CLSID_OVHEdge);
    EXPECT_EQ(half->SetEdge(edge.get()), S_OK);
    EXPECT_EQ(half->SetSense(1), S_OK);
    EXPECT_EQ(half->SetGeometry(flat.get()), S_OK);
    EXPECT_EQ(half->SetParamExtents(&t0, &t1), S_OK);
    EXPECT_EQ(loop->AddSubTopo(half.get()), S_OK);
  }
  EXPECT_EQ(halves[1]->ChainAfter(halves[0].get()), S_OK);
  EXPECT_EQ(halves[0]->ChainAfter(halves[1].get()), S_OK);
  EXPECT_EQ(face->AddSubTopo(loop.get()), S_OK);
  return face;
}

// The edges' samples the vertex has passed are left out: the loop runs on
// round the circle from the vertex, never back over it, and the disc's mesh,
// drawn where its points lie in space, has no triangle turned over. A vertex
// may pass one sample, or several (0.45 radians: a knit gap that spans a
// good part of a small circle).
TEST_F(SharedBoundaryTest, AVertexJoinedAlongAnEdgeDoesNotFoldTheLoopBack) {
  const GeoVector2 centre{0.5, 0.5};
  const double r = 0.3;
  for (const double moved : {0.0, 0.05, 0.18, -0.18, 0.45, -0.45}) {
    SCOPED_TRACE(moved);
    const auto face = DiscWithAMovedVertex(centre, r, moved);
    ComPtr<IOVFaceter> faceter = NewFaceter();
    ASSERT_EQ(Triangulate(*faceter.get(), face, 0.01, kShared | kOptionMates), S_OK);
    // Drawn where the faceter puts its points in space (the plane's x, y).
    ov::testing::PlaneMesh mesh = ov::testing::ReadMesh(*faceter.get());
    ASSERT_FALSE(mesh.triangles.empty());
    for (USHORT i = 0; i < mesh.points.size(); ++i) {
      double xyz[3] = {};
      ASSERT_EQ(faceter->GetVertexXYZ(i, xyz), S_OK);
      mesh.points[i] = {xyz[0], xyz[1]};
    }
    ov::testing::MeshChecks checks;
    checks.area = kPi * r * r;
    checks.areaTolerance = 0.01 * kPi * r * r;  // the chords cut off a little
    checks.euler = 1;
    ov::testing::CheckMesh(mesh, checks);
    // The loop's points, in mesh order round the open sides, turn one way
    // only: each a little farther round the centre than the one before.
    std::map<USHORT, USHORT> next;
    std::map<std::pair<USHORT, USHORT>, int> uses;
    for (const auto& t : mesh.triangles)
      for (int k = 0; k < 3; ++k) ++uses[{t.vertices[static_cast<std::size_t>(k)], t.vertices[static_cast<std::size_t>((k + 1) % 3)]}];
    for (const auto& [side, count] : uses)
      if (!uses.contains({side.second, side.first})) next[side.first] = side.second;
    ASSERT_GE(next.size(), 8u);
    USHORT at = next.begin()->first;
    for (std::size_t k = 0; k < next.size(); ++k) {
      ASSERT_TRUE(next.contains(at)) << "the loop breaks off";
      const GeoVector2 a = mesh.points[at], b = mesh.points[next[at]];
      const double turn = (a.x - centre.x) * (b.y - centre.y) - (a.y - centre.y) * (b.x - centre.x);
      EXPECT_GT(turn, 0.0) << "the loop runs back from (" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
      at = next[at];
    }
  }
}

}  // namespace
}  // namespace ov::faceter::testing
