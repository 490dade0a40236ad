// The plane: its setters and angle properties, projection and evaluation, the
// point-like interfaces (transform, render, box) and the same-surface test.
#include <numbers>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "testing/recording_renderer.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::Values;
using ov::ComPtr;
using std::numbers::pi;

// Each test gets a new plane from the server and holds it through four interfaces: the plane's own
// setters, surface evaluation, the dual's angle and distance properties, and the plane data
// read-back. The helpers below wrap the calls the tests repeat.
class Plane : public GeometryServer {
 protected:
  // ASSERTs are fatal in SetUp, so gtest skips the test body when any interface is missing. The
  // tests can then call eval_, dual_ and data_ without checking them.
  void SetUp() override {
    GeometryServer::SetUp();
    plane_ = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
    ASSERT_TRUE(plane_);
    ASSERT_EQ(plane_.As(eval_), S_OK);
    ASSERT_EQ(plane_.As(dual_), S_OK);
    ASSERT_EQ(plane_.As(data_), S_OK);
  }

  // Each vector goes on as a raw pointer, so it must hold three values. Taking them by value lets
  // tests pass brace lists.
  void Set(std::vector<double> origin, std::vector<double> normal) {
    ASSERT_EQ(plane_->SetPlaneData(origin.data(), normal.data()), S_OK);
  }
  void Set(std::vector<double> origin, std::vector<double> normal, std::vector<double> x) {
    ASSERT_EQ(plane_->SetPlaneData2(origin.data(), normal.data(), x.data()), S_OK);
  }
  // GetPlaneData accepts null for the output to skip, so Normal and Origin each read one half.
  std::vector<double> Normal() {
    double normal[3];
    EXPECT_EQ(data_->GetPlaneData(nullptr, normal), S_OK);
    return Values(normal, 3);
  }
  std::vector<double> Origin() {
    double origin[3];
    EXPECT_EQ(data_->GetPlaneData(origin, nullptr), S_OK);
    return Values(origin, 3);
  }
  // (u, v) of one point.
  std::vector<double> Project(std::vector<double> p) {
    // Seeded with -1 so a call that writes no (u, v) shows up. Deviations and flags are passed as
    // null, which PointsToParams accepts.
    double uv[2] = {-1, -1};
    EXPECT_EQ(eval_->PointsToParams(1, p.data(), nullptr, nullptr, uv, nullptr), S_OK);
    return Values(uv, 2);
  }
  // The frame's directions, read as the derivatives at any (u, v).
  std::pair<std::vector<double>, std::vector<double>> Directions() {
    double uv[2] = {0, 0}, du[3], dv[3];
    EXPECT_EQ(eval_->GetDerivatives(1, uv, du, dv), S_OK);
    return {Values(du, 3), Values(dv, 3)};
  }

  ComPtr<IOVGeoPlane3> plane_;
  ComPtr<DMSurfaceEval> eval_;
  ComPtr<IOVDispGeoPlane3> dual_;
  ComPtr<DMPlaneData> data_;
};

// The default frame maps (2, 3) to (2, 3, 0), so u runs along x and v along y. Projecting (2, 3,
// 7) simply drops z.
TEST_F(Plane, NewPlaneIsTheXYPlaneThroughTheOrigin) {
  EXPECT_THAT(Origin(), Near({0, 0, 0}));
  EXPECT_THAT(Normal(), Near({0, 0, 1}));
  double uv[] = {2, 3}, point[3];
  EXPECT_EQ(eval_->ParamsToPoints(1, uv, point), S_OK);
  EXPECT_THAT(Values(point, 3), Near({2, 3, 0}));
  EXPECT_THAT(Project({2, 3, 7}), Near({2, 3}));
  GUID kind{};
  EXPECT_EQ(eval_->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMPlaneData);
}

TEST_F(Plane, SettersBuildTheFrameAndProjectionFollowsIt) {
  // A normal of length 5 is read back as unit length, and the frame takes x and y as its
  // directions. Projecting (4, 1, 9): minus the origin gives (3, 0, 8), whose parts along x and y
  // are (3, 0).
  Set({1, 1, 1}, {0, 0, 5});
  EXPECT_THAT(Normal(), Near({0, 0, 1}));
  EXPECT_THAT(Directions().first, Near({1, 0, 0}));
  EXPECT_THAT(Directions().second, Near({0, 1, 0}));
  EXPECT_THAT(Project({4, 1, 9}), Near({3, 0}));

  // The given x direction (1, 1, 0) is not perpendicular to the normal (1, 0, 0). Its in-plane
  // part (0, 1, 0) becomes u, and v = n × u = (0, 0, 1), so (5, 2, 3) projects to (2, 3).
  Set({0, 0, 0}, {1, 0, 0}, {1, 1, 0});
  EXPECT_THAT(Directions().first, Near({0, 1, 0}));
  EXPECT_THAT(Directions().second, Near({0, 0, 1}));
  EXPECT_THAT(Project({5, 2, 3}), Near({2, 3}));
  EXPECT_EQ(ChangeCountOf(plane_.get()), 0) << "custom setters are not counted";

  double p[3] = {};
  // A null normal, or a null x direction for the three-argument setter, gives E_POINTER.
  EXPECT_EQ(plane_->SetPlaneData(p, nullptr), E_POINTER);
  EXPECT_EQ(plane_->SetPlaneData2(p, p, nullptr), E_POINTER);
}

// Evaluating a projection gives back the orthogonal foot of the point: the
// projection is exact for any frame, not only the axis-aligned ones.
TEST_F(Plane, ProjectionIsTheOrthogonalFootOnATiltedPlane) {
  // The x direction (0, 3, -2) is already perpendicular to (1, 2, 3), since 0 + 6 - 6 = 0. The
  // third point is the origin itself.
  Set({1, -2, 0.5}, {1, 2, 3}, {0, 3, -2});
  const double points[] = {4, 5, 6, -1, 0, 2, 1, -2, 0.5};
  double uv[6], feet[9];
  // Flags and deviations are seeded with 9 so the checks below prove they are written.
  LONG flags[3] = {9, 9, 9};
  double deviations[3] = {9, 9, 9};
  ASSERT_EQ(eval_->PointsToParams(3, points, nullptr, deviations, uv, flags), S_OK);
  ASSERT_EQ(eval_->ParamsToPoints(3, uv, feet), S_OK);
  const std::vector<double> n = Normal();
  for (int i = 0; i < 3; ++i) {
    // point - foot is along the normal: its cross product with n vanishes.
    const double d[3] = {points[3 * i] - feet[3 * i], points[3 * i + 1] - feet[3 * i + 1],
                         points[3 * i + 2] - feet[3 * i + 2]};
    // This is d × n, component by component. All three parts vanish only when d is parallel to n,
    // whatever n's length.
    EXPECT_THAT(std::vector<double>({d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2], d[0] * n[1] - d[1] * n[0]}),
                Near({0, 0, 0}))
        << "point " << i;
    // Every point gets flag 0 and a deviation of exactly 0, even the two that lie off the plane.
    EXPECT_EQ(flags[i], 0);
    EXPECT_EQ(deviations[i], 0.0);
  }
  EXPECT_THAT(Values(uv + 4, 2), Near({0, 0})) << "the origin is (0, 0)";
}

TEST_F(Plane, DistanceToOriginSlidesTheOriginAndCounts) {
  Set({0, 0, 4}, {0, 0, 1});
  double d = 0;
  EXPECT_EQ(dual_->get_DO(&d), S_OK);
  // With normal z, the origin (0, 0, 4) reads as DO = 4.
  EXPECT_EQ(d, 4);
  // Unlike the plane setters, put_DO raises the change count by one. Here it slides the origin
  // from (0, 0, 4) to (0, 0, 1) along the normal.
  EXPECT_EQ(dual_->put_DO(1), S_OK);
  EXPECT_THAT(Origin(), Near({0, 0, 1}));
  EXPECT_EQ(ChangeCountOf(plane_.get()), 1);
  EXPECT_EQ(dual_->get_DO(nullptr), E_POINTER);
}

TEST_F(Plane, AlphaAndBetaReadTheNormalsWorldAngles) {
  // Beta is the normal's angle from +z, from 0 to pi, and alpha its azimuth about z in [0, 2pi).
  // So -y reads 3pi/2 rather than -pi/2, and a normal on the z axis reads alpha 0.
  const struct {
    std::vector<double> normal;
    double alpha, beta;
  } cases[] = {
      {{0, 0, 1}, 0, 0},
      {{1, 0, 0}, 0, pi / 2},
      {{0, -1, 0}, 3 * pi / 2, pi / 2},
      {{0, 0, -1}, 0, pi},
      {{-1, 0, 0}, pi, pi / 2},
  };
  for (const auto& c : cases) {
    Set({0, 0, 0}, c.normal);
    double alpha = -1, beta = -1;
    EXPECT_EQ(dual_->get_Alpha(&alpha), S_OK);
    EXPECT_EQ(dual_->get_Beta(&beta), S_OK);
    EXPECT_NEAR(alpha, c.alpha, 1e-12) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
    EXPECT_NEAR(beta, c.beta, 1e-12) << c.normal[0] << " " << c.normal[1] << " " << c.normal[2];
  }
  double beta = -1;
  Set({0, 0, 0}, {1, 0, 0});
  dual_->get_Beta(&beta);
  // Checked with exact equality, with no tolerance.
  EXPECT_EQ(beta, pi / 2) << "a normal with no z is exactly a quarter turn from z";
}

TEST_F(Plane, PuttingAlphaAndBetaTurnsTheNormalAndResetsTheFrame) {
  Set({1, 2, 3}, {0, 0, 1});
  // From normal z, beta pi/2 tips the normal to x at azimuth 0, and alpha pi/2 then turns it to y.
  // Each put counts once, giving 2 below. The in-plane frame is rebuilt from the new normal while
  // the origin is kept.
  EXPECT_EQ(dual_->put_Beta(pi / 2), S_OK);
  EXPECT_THAT(Normal(), Near({1, 0, 0}));
  EXPECT_EQ(dual_->put_Alpha(pi / 2), S_OK);
  EXPECT_THAT(Normal(), Near({0, 1, 0}));
  EXPECT_THAT(Directions().first, Near({-1, 0, 0})) << "the default x direction of the new normal";
  EXPECT_THAT(Origin(), Near({1, 2, 3})) << "the origin stays";
  EXPECT_EQ(ChangeCountOf(plane_.get()), 2);

  // A tilted normal keeps its azimuth when its polar angle changes.
  Set({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(dual_->put_Beta(pi / 4), S_OK);
  // (1, 1, 1) has azimuth pi/4. With beta pi/4 the normal is (sin b cos a, sin b sin a, cos b) =
  // (0.5, 0.5, sqrt 0.5), and h = sqrt(0.5)/sqrt(2) = 0.5.
  const double h = std::sqrt(0.5) / std::sqrt(2.0);
  EXPECT_THAT(Normal(), Near({h, h, std::sqrt(0.5)}));
}

TEST_F(Plane, ConstantQueriesTakeAnyCountAndANullDirectionsArray) {
  double uv[] = {5, 6, -7, 8};
  double normals[6], curvature1[2] = {9, 9}, curvature2[2] = {9, 9};
  // Normals, curvatures and directions do not depend on (u, v). Each of the two points gets z,
  // zero curvatures and the x direction.
  EXPECT_EQ(eval_->GetNormals(2, uv, normals), S_OK);
  EXPECT_THAT(Values(normals, 6), Near({0, 0, 1, 0, 0, 1}));
  // The faceter's call: curvatures only.
  EXPECT_EQ(eval_->GetCurvatures(2, uv, nullptr, curvature1, curvature2), S_OK);
  EXPECT_THAT(Values(curvature1, 2), Near({0, 0}));
  EXPECT_THAT(Values(curvature2, 2), Near({0, 0}));
  double directions[6];
  EXPECT_EQ(eval_->GetCurvatures(2, uv, directions, curvature1, curvature2), S_OK);
  EXPECT_THAT(Values(directions, 6), Near({1, 0, 0, 1, 0, 0}));
  BYTE bytes[3] = {7, 7, 7};
  // Reserved10 writes one byte per point, 1 here, and leaves the third byte at its seed 7.
  EXPECT_EQ(eval_->Reserved10(2, uv, bytes), S_OK);
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 3), (std::vector<BYTE>{1, 1, 7}));

  // Count 0 is no error for these, and touches nothing.
  EXPECT_EQ(eval_->GetNormals(0, nullptr, nullptr), S_OK);
  EXPECT_EQ(eval_->GetDerivatives(0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(eval_->GetCurvatures(0, nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(eval_->Reserved10(0, nullptr, nullptr), S_OK);
  // ... but a batch that would write through a null array is refused.
  EXPECT_EQ(eval_->GetNormals(1, uv, nullptr), E_POINTER);
  // A null directions array is accepted, but a null curvature array is not.
  EXPECT_EQ(eval_->GetCurvatures(1, uv, directions, nullptr, curvature2), E_POINTER);
}

TEST_F(Plane, BatchChecksAndUnsupportedMethods) {
  double p[3] = {}, uv[2] = {};
  // Unlike the constant queries, the point and parameter conversions refuse a count of 0 with
  // E_INVALIDARG. A null input or output array gives E_POINTER.
  EXPECT_EQ(eval_->PointsToParams(0, p, nullptr, nullptr, uv, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->PointsToParams(1, nullptr, nullptr, nullptr, uv, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, p, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(eval_->ParamsToPoints(0, uv, p), E_INVALIDARG);
  EXPECT_EQ(eval_->ParamsToPoints(1, uv, nullptr), E_POINTER);
  EXPECT_EQ(eval_->ParamsToPoints(1, nullptr, p), E_POINTER);

  double box[6];
  EXPECT_EQ(eval_->GetExtents(box, box + 3), E_NOTIMPL) << "the plane is unbounded";
  EXPECT_EQ(eval_->GetParamRange(uv, uv), E_NOTIMPL);
  EXPECT_EQ(eval_->GetSecondDerivatives(1, uv, p, p, p, p, p, p, p), E_NOTIMPL);

  double u[2] = {9, 9}, v[2] = {9, 9};
  LONG uFlag = 9, vFlag = 9;
  // Null is accepted for the two outputs not wanted. Both directions report a zero range and flag
  // 0.
  EXPECT_EQ(eval_->GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr), S_OK);
  EXPECT_THAT(Values(u, 2), Near({0, 0}));
  EXPECT_THAT(Values(v, 2), Near({0, 0}));
  EXPECT_EQ(uFlag, 0);
  EXPECT_EQ(vFlag, 0);
}

TEST_F(Plane, DrawsAnEmptyPointBatchAndBoxesItsOrigin) {
  Set({1, 2, 3}, {0, 1, 0});
  ComPtr<DMBoundingBox> box;
  ASSERT_EQ(plane_.As(box), S_OK);
  double corners[6];
  // The plane is boxed by its origin alone, so both corners are (1, 2, 3).
  EXPECT_EQ(box->GetBox(0, corners), S_OK);
  EXPECT_THAT(Values(corners, 6), Near({1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(box->GetBox(0, nullptr), E_POINTER);

  ComPtr<DMRenderable> renderable;
  ASSERT_EQ(plane_.As(renderable), S_OK);
  auto renderer = ov::testing::MakeRecordingRenderer();
  // The render writes an empty batch, Begin(0) then End, with no vertex.
  EXPECT_EQ(renderable->Render(7, renderer.get()), S_OK);
  EXPECT_EQ(renderer->Transcript(), "Begin(0)\nEnd()\n");
  EXPECT_EQ(renderable->Render(0, nullptr), E_POINTER);
}

// A transform source that doubles coordinates, or fails from its nth call on.
class Doubler : public IOVTransformSource {
 public:
  // Calls are counted from 1, so the default 0 never matches and the source always doubles. With
  // failFromCall_ = 2, only the second call fails.
  OV_INTERFACE_TABLE(Doubler, OV_INTERFACE(IOVTransformSource))
  explicit Doubler(int failFromCall = 0) : failFromCall_(failFromCall) {}
  HRESULT STDMETHODCALLTYPE TransformCoordinates(ULONG dimension, double* coordinates) override {
    if (++calls_ == failFromCall_) return E_ACCESSDENIED;
    for (ULONG i = 0; i < dimension; ++i) coordinates[i] *= 2;
    return S_OK;
  }

 private:
  int failFromCall_;
  int calls_ = 0;
};

TEST_F(Plane, TransformMovesOriginAndNormalButNotTheInPlaneDirections) {
  Set({1, 2, 3}, {0, 0, 1});
  ComPtr<IOVTransformable> transformable;
  ASSERT_EQ(plane_.As(transformable), S_OK);
  // Origin and normal are both doubled, and the normal is kept at length 2. The in-plane direction
  // is left unchanged.
  EXPECT_EQ(transformable->Transform(ov::ComObject<Doubler>::Create().get()), S_OK);
  EXPECT_THAT(Origin(), Near({2, 4, 6}));
  EXPECT_THAT(Normal(), Near({0, 0, 2})) << "the normal is taken as the source gives it";
  EXPECT_THAT(Directions().first, Near({1, 0, 0}));

  // A source failing on the normal leaves the origin unmoved as well.
  EXPECT_EQ(transformable->Transform(ov::ComObject<Doubler>::Create(2).get()), E_ACCESSDENIED);
  // The origin doubled by the first call is not stored when the second call fails.
  EXPECT_THAT(Origin(), Near({2, 4, 6}));
  auto foreign = ov::testing::MakeRecordingRenderer();
  EXPECT_EQ(transformable->Transform(foreign.get()), E_NOINTERFACE);
  EXPECT_TRUE(foreign->calls().empty());
  EXPECT_EQ(transformable->Transform(nullptr), E_POINTER);
  EXPECT_EQ(transformable->SetTransformSource(nullptr), S_OK);
  ComPtr<IUnknown> copy;
  EXPECT_EQ(transformable->TransformedCopy(nullptr, copy.Put()), E_NOTIMPL);
  // No transform, whether it failed or succeeded, raises the change count.
  EXPECT_EQ(ChangeCountOf(plane_.get()), 0);
}

TEST_F(Plane, SameSurfaceComparesOriginAndNormalOnly) {
  Set({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  auto other = Create<IOVGeoPlane3>(CLSID_OVGeoPlane3);
  ComPtr<IOVGeoSurfaceMatch> match;
  ASSERT_EQ(plane_.As(match), S_OK);
  // Seeded with -1 so an answer never written shows up. Every comparison must return S_OK; only
  // the answer tells same from different.
  auto same = [&](IUnknown* o) {
    SHORT answer = -1;
    EXPECT_EQ(match->IsSameSurface(o, &answer), S_OK);
    return answer;
  };

  double o[] = {0, 0, 0}, n[] = {0, 0, 1}, x[] = {0, 1, 0};
  other->SetPlaneData2(o, n, x);
  EXPECT_EQ(same(other.get()), 1) << "x directions do not count";
  EXPECT_EQ(same(plane_.get()), 1) << "a plane is itself";
  // Only the origin's x differs: an offset of 2e-6 is a different surface, 1e-6 is the same.
  double shifted[] = {2e-6, 0, 0};
  other->SetPlaneData(shifted, n);
  EXPECT_EQ(same(other.get()), 0);
  double within[] = {1e-6, 0, 0};
  other->SetPlaneData(within, n);
  EXPECT_EQ(same(other.get()), 1) << "a difference of exactly the tolerance is equal";
  double flipped[] = {0, 0, -1};
  other->SetPlaneData(o, flipped);
  EXPECT_EQ(same(other.get()), 0) << "opposite normals are different surfaces";

  // A surface of another kind gives a plain 0, not an error.
  EXPECT_EQ(same(Create(CLSID_OVGeoCylinder3).get()), 0);
  EXPECT_EQ(match->IsSameSurface(nullptr, nullptr), E_POINTER);
  SHORT answer;
  EXPECT_EQ(match->IsSameSurface(nullptr, &answer), E_POINTER);
  EXPECT_EQ(match->IsSameSurface(other.get(), nullptr), E_POINTER);
}

// An object of another server that answers the plane's interface is not read
// as a plane: only this server's planes can be compared.
class ForeignPlane : public IOVGeoPlane3 {
 public:
  // Its setters return S_OK and store nothing, and it answers only IOVGeoPlane3.
  OV_INTERFACE_TABLE(ForeignPlane, OV_INTERFACE(IOVGeoPlane3))
  HRESULT STDMETHODCALLTYPE SetPlaneData(double*, double*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetPlaneData2(double*, double*, double*) override { return S_OK; }
};

TEST_F(Plane, AForeignObjectAnsweringThePlaneInterfaceIsNotTheSameSurface) {
  ComPtr<IOVGeoSurfaceMatch> match;
  ASSERT_EQ(plane_.As(match), S_OK);
  SHORT answer = -1;
  // A foreign plane gives S_OK with answer 0, not an error.
  EXPECT_EQ(match->IsSameSurface(ov::ComObject<ForeignPlane>::Create().get(), &answer), S_OK);
  EXPECT_EQ(answer, 0);
}

}  // namespace
