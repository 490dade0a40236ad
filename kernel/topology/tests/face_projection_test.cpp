// A face whose surface cannot project points finds their (u, v) on its own
// triangulation. The mesh comes from the stand-in faceter; the surface is the
// plane z = 0 with the point (u, v, 0), so the face's own evaluation and the
// mesh disagree by a known amount.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "face.h"
#include "face_projection.h"
#include "platform/oleauto.h"
#include "testing/error_description.h"
#include "testing/fake_faceter.h"
#include "geometry_server_test.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

using ov::testing::FakeFaceterLog;
using ov::testing::FakeMesh;
using ov::testing::FakeMeshVertex;

// The plane z = 0. It projects points only when asked to, and evaluates
// unless told not to.
class PlaneSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(PlaneSurface, OV_INTERFACE(DMSurfaceEval))
  PlaneSurface(bool projects, bool evaluates) : projects_(projects), evaluates_(evaluates) {}

  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* uv, LONG*) override {
    if (!projects_) return E_NOTIMPL;
    for (ULONG k = 0; k < count; ++k) {
      uv[2 * k] = points[3 * k];
      uv[2 * k + 1] = points[3 * k + 1];
      if (deviations) deviations[k] = std::abs(points[3 * k + 2]);
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    if (!evaluates_) return E_FAIL;
    for (ULONG k = 0; k < count; ++k) {
      points[3 * k] = uv[2 * k];
      points[3 * k + 1] = uv[2 * k + 1];
      points[3 * k + 2] = 0.0;
    }
    return S_OK;
  }

 private:
  bool projects_;
  bool evaluates_;
};

FakeMeshVertex Vertex(GeoVector3 xyz, GeoVector2 uv) { return {{xyz.x, xyz.y, xyz.z}, {uv.x, uv.y}, {0, 0, 1}}; }

// Two right triangles at height 1, the second far off along x, and a third
// standing upright in the plane x = -5, where only the (y, z) shadow of a
// triangle has an area to solve weights in. A vertex's (u, v) is half its
// in-plane coordinates plus 1, so a (u, v) mixed from points instead of
// parameters shows.
FakeMesh SampleMesh() {
  FakeMesh mesh;
  for (double x0 : {0.0, 10.0}) {
    for (GeoVector3 p : {GeoVector3{x0, 0, 1}, GeoVector3{x0 + 4, 0, 1}, GeoVector3{x0, 4, 1}})
      mesh.vertices.push_back(Vertex(p, {p.x / 2 + 1, p.y / 2 + 1}));
  }
  for (GeoVector3 p : {GeoVector3{-5, 0, 0}, GeoVector3{-5, 4, 0}, GeoVector3{-5, 0, 4}})
    mesh.vertices.push_back(Vertex(p, {p.y / 2 + 1, p.z / 2 + 1}));
  mesh.triangles = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}};
  return mesh;
}

struct Projection {
  HRESULT hr = S_OK;
  std::vector<double> uv;
  std::vector<double> deviations;
};

class FaceProjectionTest : public TopologyTest {
 protected:
  void SetUp() override {
    TopologyTest::SetUp();
    SetErrorInfo(0, nullptr);
  }
  void TearDown() override {
    face_.Reset();
    // Each projection makes its own faceter and must let it go, with the
    // face it holds.
    EXPECT_EQ(FakeFaceterLog().alive, 0) << "a faceter was not released";
    SetErrorInfo(0, nullptr);
    TopologyTest::TearDown();
  }

  // A face on the plane, with the stand-in faceter registered and answering mesh.
  void UseMesh(const FakeMesh& mesh, bool surfaceEvaluates = true) {
    ov::testing::RegisterFakeFaceter();
    ov::testing::SetFakeMesh(mesh);
    MakeFace(false, surfaceEvaluates);
  }
  void MakeFace(bool surfaceProjects, bool surfaceEvaluates) {
    face_ = Make<IOVFace>(CLSID_OVFace);
    auto surface = ComObject<PlaneSurface>::Create(surfaceProjects, surfaceEvaluates);
    ASSERT_EQ(face_->SetGeometry(surface.get()), S_OK);
  }

  // Runs the projection with outputs filled with a marker, so what is not
  // written shows.
  Projection Project(const std::vector<GeoVector3>& points, bool withDeviations = true) {
    Projection result;
    result.uv.assign(points.size() * 2, -7.0);
    result.deviations.assign(withDeviations ? points.size() : 0, -7.0);
    try {
      FaceProjectPoints(*Internal<Face>(face_), static_cast<ULONG>(points.size()),
                        reinterpret_cast<const double*>(points.data()),
                        withDeviations ? result.deviations.data() : nullptr, result.uv.data());
    } catch (const ComError& e) {
      result.hr = e.hr();
    }
    return result;
  }

  ComPtr<IOVFace> face_;
};


TEST_F(FaceProjectionTest, PointsFindTheParametersOfTheNearestPointOfTheMesh) {
  // M is the nearest mesh point, S the plane's point at the (u, v) found.
  struct Case {
    const char* what;
    GeoVector3 point;
    GeoVector2 uv;
    double deviation;  // |S - M|
  } const cases[] = {
      // In triangle 0, weights (0.5, 0.25, 0.25): M = (1, 1, 1), S = (1.5, 1.5, 0).
      {"on the first triangle", {1, 1, 1}, {1.5, 1.5}, std::sqrt(1.5)},
      {"above the first triangle", {1, 1, 3}, {1.5, 1.5}, std::sqrt(1.5)},
      // M = (11, 1, 1), S = (6.5, 1.5, 0).
      {"on the second triangle", {11, 1, 1}, {6.5, 1.5}, std::sqrt(4.5 * 4.5 + 0.5 * 0.5 + 1)},
      // M = (-5, 1, 1), S = (1.5, 1.5, 0).
      {"on the upright triangle", {-5, 1, 1}, {1.5, 1.5}, std::sqrt(6.5 * 6.5 + 0.5 * 0.5 + 1)},
      // Outside every triangle: the nearest side point, M = (2, 0, 1) and (2, 2, 1).
      {"beside the first side", {2, -1, 1}, {2, 1}, std::sqrt(2.0)},
      {"beyond the slanted side, above", {3, 3, 2}, {2, 2}, 1.0},
      // Past the corner (4, 0, 1): the side point snaps to the vertex.
      {"past a corner", {5, -1, 1}, {3, 1}, std::sqrt(1 + 1 + 1.0)},
  };
  UseMesh(SampleMesh());
  std::vector<GeoVector3> points;
  for (const Case& c : cases) points.push_back(c.point);

  const Projection got = Project(points);

  ASSERT_EQ(got.hr, S_OK);
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_NEAR(got.uv[2 * k], cases[k].uv.x, 1e-12);
    EXPECT_NEAR(got.uv[2 * k + 1], cases[k].uv.y, 1e-12);
    EXPECT_NEAR(got.deviations[k], cases[k].deviation, 1e-12);
  }
  // One faceter for all the points.
  EXPECT_EQ(FakeFaceterLog().created, 1);
  EXPECT_EQ(FakeFaceterLog().triangulated, 1);
}

TEST_F(FaceProjectionTest, DeviationsAreOptionalAndFarWhereTheFaceCannotEvaluate) {
  UseMesh(SampleMesh(), /*surfaceEvaluates=*/false);

  const Projection without = Project({{1, 1, 1}}, /*withDeviations=*/false);
  const Projection with = Project({{1, 1, 1}});

  ASSERT_EQ(without.hr, S_OK);
  EXPECT_DOUBLE_EQ(without.uv[0], 1.5);
  EXPECT_DOUBLE_EQ(without.uv[1], 1.5);
  ASSERT_EQ(with.hr, S_OK);
  EXPECT_DOUBLE_EQ(with.deviations[0], 10000.0);
}

TEST_F(FaceProjectionTest, AFlatTriangleCountsOnlyByItsSides) {
  // Three points on one line: no plane, no barycentric weights. The point
  // (3, 1, 0) is 1 from both T2T3 and T3T1 at (3, 0, 0); T2T3 comes first and
  // weighs (0, 0.5, 0.5), where T3T1 would weigh (0.25, 0, 0.75).
  FakeMesh mesh;
  mesh.vertices = {Vertex({0, 0, 0}, {0, 0}), Vertex({2, 0, 0}, {1, 0}), Vertex({4, 0, 0}, {2, 5})};
  mesh.triangles = {{0, 1, 2}};
  UseMesh(mesh);

  const Projection got = Project({{3, 1, 0}});

  ASSERT_EQ(got.hr, S_OK);
  EXPECT_DOUBLE_EQ(got.uv[0], 1.5);
  EXPECT_DOUBLE_EQ(got.uv[1], 2.5);
  EXPECT_DOUBLE_EQ(got.deviations[0], std::hypot(1.5 - 3, 2.5));
}

TEST_F(FaceProjectionTest, NoTriangleNearerThanTheSearchLimitFailsAndWritesNothing) {
  FakeMesh far = SampleMesh();
  far.triangles.resize(1);
  struct Case {
    const char* what;
    FakeMesh mesh;
    GeoVector3 point;
  } const cases[] = {
      {"empty mesh", FakeMesh{}, {1, 1, 1}},
      // Exactly 10000 above the first triangle: a hit must be strictly nearer.
      {"mesh 10000 away", far, {1, 1, 10001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseMesh(c.mesh);
    // The first point alone would succeed; the second fails the whole call.
    const Projection got = Project({{1, 1, 1}, c.point});
    EXPECT_EQ(got.hr, E_FAIL);
    EXPECT_EQ(got.uv, std::vector<double>(4, -7.0));
    EXPECT_EQ(got.deviations, std::vector<double>(2, -7.0));
    face_.Reset();
  }
}

TEST_F(FaceProjectionTest, FaceterFailuresReachTheCallerWithTheirErrorInformation) {
  struct Case {
    const char* what;
    HRESULT triangulate;
    HRESULT count;
    std::optional<std::string> description;
  } const cases[] = {
      {"triangulation fails", E_OUTOFMEMORY, S_OK, "fake faceter failure"},
      {"triangle count fails", S_OK, E_UNEXPECTED, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMesh mesh = SampleMesh();
    mesh.triangulateResult = c.triangulate;
    mesh.triangleCountResult = c.count;
    UseMesh(mesh);

    EXPECT_EQ(Project({{1, 1, 1}}).hr, FAILED(c.triangulate) ? c.triangulate : c.count);
    EXPECT_EQ(ov::testing::TakeErrorDescription(), c.description);
    face_.Reset();
  }
}

TEST_F(FaceProjectionTest, WithoutAFaceterTheCreationFailureIsAnswered) {
  MakeFace(false, true);  // nothing registered under the faceter's class

  EXPECT_EQ(Project({{1, 1, 1}}).hr, REGDB_E_CLASSNOTREG);
}

// The face's own PointsToParams: the mesh is the fallback for a surface that
// cannot project, and is not even made for one that can.
TEST_F(FaceProjectionTest, TheFaceFallsBackToItsMeshOnlyWhenTheSurfaceFails) {
  ov::testing::RegisterFakeFaceter();
  for (bool projects : {true, false}) {
    SCOPED_TRACE(projects ? "surface projects" : "surface cannot project");
    ov::testing::SetFakeMesh(SampleMesh());
    MakeFace(projects, true);
    ComPtr<DMSurfaceEval> eval;
    ASSERT_EQ(face_.As(eval), S_OK);
    const double point[3] = {1, 1, 1};
    double uv[2] = {-7, -7};
    double deviation = -7;

    ASSERT_EQ(eval->PointsToParams(1, point, nullptr, &deviation, uv, nullptr), S_OK);

    EXPECT_DOUBLE_EQ(uv[0], projects ? 1.0 : 1.5);
    EXPECT_DOUBLE_EQ(uv[1], projects ? 1.0 : 1.5);
    EXPECT_EQ(FakeFaceterLog().created, projects ? 0 : 1);
    eval.Reset();
    face_.Reset();
  }
}

TEST_F(FaceProjectionTest, TheFacePassesAFailingTriangulationOnWithItsErrorInformation) {
  FakeMesh mesh = SampleMesh();
  mesh.triangulateResult = E_OUTOFMEMORY;
  UseMesh(mesh);
  ComPtr<DMSurfaceEval> eval;
  ASSERT_EQ(face_.As(eval), S_OK);
  const double point[3] = {1, 1, 1};
  double uv[2];

  EXPECT_EQ(eval->PointsToParams(1, point, nullptr, nullptr, uv, nullptr), E_OUTOFMEMORY);
  EXPECT_EQ(ov::testing::TakeErrorDescription(), "fake faceter failure");
}

// ---- Through the faceter server ------------------------------------------------

// The flat B-spline patch S(u, v) = (10 + 2u, -5 + 3v, 4) of the geometry
// server, which cannot project points, over the square (u, v) in [0, 1]^2:
// its mesh lies on it and the (u, v) of a mesh point is the patch's own, so
// the fallback finds the parameters of the point's foot exactly.
class ProjectionThroughTheFaceterTest : public GeometryServerTest {
 protected:
  static ComPtr<DMSurfaceEval> FlatPatch() {
    auto patch = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
    INT order[2] = {2, 2}, count[2] = {2, 2};
    CHAR flags[2] = {0, 0};
    double poles[12] = {10, -5, 4, 12, -5, 4, 10, -2, 4, 12, -2, 4};
    double knots[4] = {0, 0, 1, 1}, weights[4] = {1, 1, 1, 1};
    EXPECT_EQ(patch->SetBSplineData(order, count, 0, flags, flags, 0, poles, knots, knots, weights), S_OK);
    return As<DMSurfaceEval>(ComPtr<IUnknown>(patch.get()));
  }
};

TEST_F(ProjectionThroughTheFaceterTest, PointsFindTheParametersOfTheirFootOnTheFacesMesh) {
  UseFaceterServer();
  const auto surface = FlatPatch();
  const BuiltFace built = PlanarFace({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, surface);
  const auto face = As<DMSurfaceEval>(ComPtr<IUnknown>(built.face.get()));
  struct Case {
    const char* what;
    GeoVector2 at;  // the point is the patch's point there, lifted by `lift` along z
    double lift;
    GeoVector2 uv;  // what the projection finds
  } const cases[] = {
      {"on the face", {0.3, 0.6}, 0.0, {0.3, 0.6}},
      {"above the face", {0.9, 0.05}, 2.0, {0.9, 0.05}},
      {"below a corner", {0.0, 1.0}, -3.0, {0.0, 1.0}},
      {"beside the side u = 1: its nearest point", {1.5, 0.5}, 1.0, {1.0, 0.5}},
  };
  std::vector<double> uvIn, points(3 * std::size(cases));
  for (const Case& c : cases) uvIn.insert(uvIn.end(), {c.at.x, c.at.y});
  ASSERT_EQ(surface->ParamsToPoints(ULONG(std::size(cases)), uvIn.data(), points.data()), S_OK);
  for (std::size_t k = 0; k < std::size(cases); ++k) points[3 * k + 2] += cases[k].lift;
  std::vector<double> uvOut(points.size() / 3 * 2), noUv(uvOut.size()), deviations(std::size(cases), -1.0);
  ASSERT_EQ(surface->PointsToParams(ULONG(std::size(cases)), points.data(), nullptr, nullptr, noUv.data(), nullptr),
            E_NOTIMPL)
      << "the patch itself cannot project, so the face falls back to its mesh";

  ASSERT_EQ(face->PointsToParams(ULONG(std::size(cases)), points.data(), nullptr, deviations.data(), uvOut.data(),
                                 nullptr),
            S_OK);

  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].what);
    EXPECT_NEAR(uvOut[2 * k], cases[k].uv.x, 1e-9);
    EXPECT_NEAR(uvOut[2 * k + 1], cases[k].uv.y, 1e-9);
    EXPECT_NEAR(deviations[k], 0.0, 1e-9) << "the mesh lies on the patch";
  }
}

}  // namespace
}  // namespace ov::topology::testing
