// Cylinders and cones: setters, evaluation and projection, the cone's turned
// axis and flat half angle, the dual properties and the same-surface test.
#include <cmath>
#include <numbers>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::Values;
using ov::ComPtr;
using std::numbers::pi;

// Evaluation through DMSurfaceEval, one (u, v) at a time.
struct Surface {
  // Set by the fixture's SetUp; Surface holds nothing but this evaluator.
  ComPtr<DMSurfaceEval> eval;

  std::vector<double> Point(double u, double v) const {
    double uv[] = {u, v}, p[3];
    EXPECT_EQ(eval->ParamsToPoints(1, uv, p), S_OK);
    return Values(p, 3);
  }
  std::vector<double> Normal(double u, double v) const {
    double uv[] = {u, v}, n[3];
    EXPECT_EQ(eval->GetNormals(1, uv, n), S_OK);
    return Values(n, 3);
  }
  // The flag output is optional; with the default null, the call is made without it.
  std::vector<double> Project(std::vector<double> p, LONG* flag = nullptr) const {
    double uv[2];
    EXPECT_EQ(eval->PointsToParams(1, p.data(), nullptr, nullptr, uv, flag), S_OK);
    return Values(uv, 2);
  }
};

class Cylinder : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    cylinder_ = Create<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
    ASSERT_TRUE(cylinder_);
    ASSERT_EQ(cylinder_.As(surface_.eval), S_OK);
    ASSERT_EQ(cylinder_.As(dual_), S_OK);
  }
  void Set(std::vector<double> base, std::vector<double> axis, double radius) {
    ASSERT_EQ(cylinder_->SetCylinderData(base.data(), axis.data(), radius), S_OK);
  }

  ComPtr<IOVGeoCylinder3> cylinder_;
  Surface surface_;
  ComPtr<IOVDispGeoCylinder3> dual_;
};

// The default cylinder has base (0, 0, 1), axis z and radius 1. S(0, 0) is the base moved one
// radius along x, which gives (1, 0, 1). Every output of GetCylinderData may be null.
TEST_F(Cylinder, NewCylinderStandsOnZOne) {
  EXPECT_THAT(surface_.Point(0, 0), Near({1, 0, 1}));
  ComPtr<DMCylinderData> data;
  ASSERT_EQ(cylinder_.As(data), S_OK);
  double point[3], axis[3], radius = 0;
  EXPECT_EQ(data->GetCylinderData(point, axis, &radius), S_OK);
  EXPECT_THAT(Values(point, 3), Near({0, 0, 1}));
  EXPECT_THAT(Values(axis, 3), Near({0, 0, 1}));
  EXPECT_EQ(radius, 1);
  EXPECT_EQ(data->GetCylinderData(nullptr, nullptr, nullptr), S_OK);
  GUID kind{};
  EXPECT_EQ(surface_.eval->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMCylinderData);
}

TEST_F(Cylinder, EvaluationTable) {
  // The axis (0, 0, 2) is not unit, yet v = 3 lands at z = 3, so v is measured along the
  // normalised axis.
  Set({0, 0, 0}, {0, 0, 2}, 5);
  EXPECT_THAT(surface_.Point(pi / 2, 3), Near({0, 5, 3}));
  EXPECT_THAT(surface_.Project({0, -5, 7}), Near({3 * pi / 2, 7}));
  EXPECT_THAT(surface_.Normal(pi / 2, 3), Near({0, 1, 0}));

  double uv[] = {0, 0}, du[3], dv[3];
  // At u = 0, dS/du = r (-sin u, cos u, 0) = (0, 5, 0), and dS/dv is the unit axis.
  ASSERT_EQ(surface_.eval->GetDerivatives(1, uv, du, dv), S_OK);
  EXPECT_THAT(Values(du, 3), Near({0, 5, 0}));
  EXPECT_THAT(Values(dv, 3), Near({0, 0, 1}));

  // The faceter asks for curvatures without directions.
  double k1[1] = {9}, k2[1] = {9}, directions[3];
  // The curvatures are 1 / r = 0.2 around the cylinder and 0 along it, compared exactly. When a
  // direction is requested, it is the circumferential (0, 1, 0) at u = 0.
  ASSERT_EQ(surface_.eval->GetCurvatures(1, uv, nullptr, k1, k2), S_OK);
  EXPECT_EQ(k1[0], 0.2);
  EXPECT_EQ(k2[0], 0);
  ASSERT_EQ(surface_.eval->GetCurvatures(1, uv, directions, k1, k2), S_OK);
  EXPECT_THAT(Values(directions, 3), Near({0, 1, 0}));

  BYTE bytes[2] = {7, 7};
  // Reserved10 writes one byte per point, so with a count of 1 bytes[1] keeps its seed of 7.
  EXPECT_EQ(surface_.eval->Reserved10(1, uv, bytes), S_OK);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 7);

  double u[2], v[2];
  LONG uFlag = 9, vFlag = 9;
  // u has period 2 pi, and v has none, reported as 0. The two null outputs are optional.
  EXPECT_EQ(surface_.eval->GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr), S_OK);
  EXPECT_THAT(Values(u, 2), Near({2 * pi, 0}));
  EXPECT_THAT(Values(v, 2), Near({0, 0}));
  EXPECT_EQ(uFlag, 0);
  EXPECT_EQ(vFlag, 0);
}

TEST_F(Cylinder, APointOnTheAxisProjectsToUZeroWithFlagTwo) {
  Set({0, 0, 0}, {0, 0, 2}, 5);
  const double points[] = {0, 0, 4, 3, 0, 4};
  double uv[4], deviations[2] = {9, 9};
  LONG flags[2] = {9, 9};
  ASSERT_EQ(surface_.eval->PointsToParams(2, points, nullptr, deviations, uv, flags), S_OK);
  // (0, 0, 4) lies on the axis, and (3, 0, 4) lies inside the cylinder off it. Both give (0, 4),
  // but only the point on the axis is flagged.
  EXPECT_THAT(Values(uv, 4), Near({0, 4, 0, 4}));
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(flags[1], 0);
  EXPECT_THAT(Values(deviations, 2), Near({0, 0}));
}

// Projecting S(u, v) gives back (u, v) on a cylinder in a general position,
// and every projected point lies where the radial line through it meets the
// surface.
TEST_F(Cylinder, ProjectionInvertsEvaluationInAnyPosition) {
  // Neither the axis nor the x direction is unit, and they are not perpendicular. Fifteen (u, v)
  // pairs cover all four quadrants and both signs of v.
  double base[] = {1, -2, 3}, axis[] = {-1, 2, 0.5}, x[] = {0, 0, 1};
  ASSERT_EQ(cylinder_->SetCylinderData2(base, axis, x, 2.5), S_OK);
  for (double u : {0.2, 1.5, 3.0, 4.4, 6.0})
    for (double v : {-3.0, 0.0, 2.5}) EXPECT_THAT(surface_.Project(surface_.Point(u, v)), Near({u, v}, 1e-11));
}

// Of a cylinder barely wider than the coordinate tolerance, turned across
// the diagonal, every point of its side lies within the tolerance of the
// axis in each coordinate (its offset at most 0.82 of the radius in any one)
// though not by distance: each was taken for the axis (u 0, flag 2). Of one
// narrower than the tolerance, every point lies within it by distance too.
// Each gives back its (u, v) and is not flagged; the axis stays flagged.
TEST_F(Cylinder, ProjectionInvertsEvaluationOnMicroCylinders) {
  const struct {
    const char* name;
    double radius;
  } cases[] = {{"1.2 times the tolerance", 1.2e-6}, {"a micro pin's side", 1.44e-7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double base[] = {2e-6, -1e-6, 3e-6}, axis[] = {1, 1, 1}, x[] = {1, 0, 0};
    ASSERT_EQ(cylinder_->SetCylinderData2(base, axis, x, c.radius), S_OK);
    for (int k = 0; k < 12; ++k) {
      // v steps by 1e-6, spreading the points 11e-6 along the axis. The 0.1 shift keeps every u
      // away from the axis answer 0.
      const double u = 2 * pi * k / 12 + 0.1, v = k * 1e-6;
      LONG flag = 9;
      EXPECT_THAT(surface_.Project(surface_.Point(u, v), &flag), Near({u, v}, 1e-12)) << k;
      EXPECT_EQ(flag, 0) << k;
    }
    // a = 3e-6 / sqrt 3 makes (a, a, a) a step of length 3e-6 along the unit diagonal. The point
    // therefore lies on the axis at v = 3e-6 and must give u = 0 with flag 2.
    const double a = 3e-6 / std::sqrt(3.0);
    LONG flag = 9;
    EXPECT_THAT(surface_.Project({base[0] + a, base[1] + a, base[2] + a}, &flag), Near({0, 3e-6}, 1e-12));
    EXPECT_EQ(flag, 2);
  }
}

// A count of 0 is refused by PointsToParams and ParamsToPoints. For normals, derivatives and
// curvatures it returns S_OK, even with null arrays.
TEST_F(Cylinder, BatchChecks) {
  double p[3] = {}, uv[2] = {};
  EXPECT_EQ(surface_.eval->PointsToParams(0, p, nullptr, nullptr, uv, nullptr), E_INVALIDARG);
  EXPECT_EQ(surface_.eval->PointsToParams(1, p, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(surface_.eval->ParamsToPoints(0, uv, p), E_INVALIDARG);
  EXPECT_EQ(surface_.eval->ParamsToPoints(1, nullptr, p), E_POINTER);
  EXPECT_EQ(surface_.eval->GetNormals(0, nullptr, nullptr), S_OK);
  EXPECT_EQ(surface_.eval->GetDerivatives(0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(surface_.eval->GetCurvatures(0, nullptr, nullptr, nullptr, nullptr), S_OK);
  // Both derivative outputs are required.
  EXPECT_EQ(surface_.eval->GetDerivatives(1, uv, p, nullptr), E_POINTER);
  EXPECT_EQ(surface_.eval->GetExtents(p, p), E_NOTIMPL);
  EXPECT_EQ(surface_.eval->GetParamRange(uv, uv), E_NOTIMPL);
  EXPECT_EQ(surface_.eval->GetSecondDerivatives(1, uv, p, p, p, p, p, p, p), E_NOTIMPL);
  double base[3] = {};
  EXPECT_EQ(cylinder_->SetCylinderData(base, nullptr, 1), E_POINTER);
}

TEST_F(Cylinder, DualPropertiesCount) {
  // On the default cylinder, put_Alpha(2) moves the base from (0, 0, 1) to (0, 0, 2) and resets x.
  // Alpha then reads 0, not the 2 that was put.
  EXPECT_EQ(dual_->put_Alpha(2), S_OK);
  double xo = -1, yo = -1, zo = -1, alpha = -1;
  // The comma operator runs the three getters in one statement; their results are not checked.
  dual_->get_XO(&xo), dual_->get_YO(&yo), dual_->get_ZO(&zo);
  EXPECT_EQ(std::vector<double>({xo, yo, zo}), (std::vector<double>{0, 0, 2})) << "base point moved onto z = 2";
  EXPECT_EQ(dual_->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 0) << "x direction reset to (1, 0, 0)";

  EXPECT_EQ(dual_->put_XO(4), S_OK);
  EXPECT_EQ(dual_->put_Radius(7), S_OK);
  EXPECT_EQ(dual_->put_DO(-1), S_OK);
  double d = 0, r = 0;
  dual_->get_DO(&d), dual_->get_XO(&xo), dual_->get_Radius(&r);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(xo, 4) << "DO slides along the axis only";
  EXPECT_EQ(r, 7);
  // Four puts give four changes; the getters are not counted.
  EXPECT_EQ(ChangeCountOf(cylinder_.get()), 4);

  // Alpha reads the x direction's azimuth; Beta its angle from world z.
  double base[] = {0, 0, 0}, axis[] = {0, 0, 1}, x[] = {0, -1, 0};
  // SetCylinderData2 is not counted, as the unchanged total of 4 below shows.
  cylinder_->SetCylinderData2(base, axis, x, 1);
  double beta = -1;
  dual_->get_Alpha(&alpha), dual_->get_Beta(&beta);
  // x = (0, -1, 0) has azimuth -pi / 2, reported in [0, 2 pi) as 3 pi / 2. It lies in the xy
  // plane, so Beta is pi / 2.
  EXPECT_NEAR(alpha, 3 * pi / 2, 1e-12);
  EXPECT_NEAR(beta, pi / 2, 1e-12);
  EXPECT_EQ(dual_->get_Beta(nullptr), E_POINTER);
  EXPECT_EQ(ChangeCountOf(cylinder_.get()), 4);
}

class Cone : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    cone_ = Create<IOVGeoCone3>(CLSID_OVGeoCone3);
    ASSERT_TRUE(cone_);
    ASSERT_EQ(cone_.As(surface_.eval), S_OK);
    ASSERT_EQ(cone_.As(dual_), S_OK);
    ASSERT_EQ(cone_.As(data_), S_OK);
  }
  // With expanding set to 1 the cone widens along the axis as given; with 0 it narrows along it.
  void Set(std::vector<double> base, std::vector<double> axis, double radius, double halfAngle, CHAR expanding) {
    ASSERT_EQ(cone_->SetConeData(base.data(), axis.data(), radius, halfAngle, expanding), S_OK);
  }

  ComPtr<IOVGeoCone3> cone_;
  Surface surface_;
  ComPtr<IOVDispGeoCone3> dual_;
  ComPtr<DMConeData> data_;
};

TEST_F(Cone, NewConeHasAHalfAngleOfFortyFiveRadians) {
  double point[3], axis[3], radius = 0, halfAngle = 0;
  BYTE expanding = 0;
  EXPECT_EQ(data_->GetConeData(point, axis, &radius, &halfAngle, &expanding), S_OK);
  EXPECT_THAT(Values(point, 3), Near({0, 0, 1}));
  EXPECT_THAT(Values(axis, 3), Near({0, 0, 1}));
  EXPECT_EQ(radius, 1);
  EXPECT_EQ(halfAngle, 45.0);
  EXPECT_EQ(expanding, 1);
  // The half angle 45 is used as radians, and the radius at v is r + v tan(half angle). S(0, 1)
  // therefore has radius 1 + tan 45 ≈ 2.62 at z = 2.
  EXPECT_THAT(surface_.Point(0, 1), Near({1 + std::tan(45.0), 0, 2}));
}

TEST_F(Cone, ANarrowingConeIsStoredWithItsAxisTurned) {
  // With half angle pi / 4 on the turned axis, S(0, 1) has radius 1 + 1 = 2 at z = -1.
  Set({0, 0, 0}, {0, 0, 1}, 1, pi / 4, 0);
  double axis[3];
  BYTE expanding = 0;
  EXPECT_EQ(data_->GetConeData(nullptr, axis, nullptr, nullptr, &expanding), S_OK);
  EXPECT_THAT(Values(axis, 3), Near({0, 0, -1}));
  EXPECT_EQ(expanding, 1) << "the stored axis always widens the cone";
  const auto p = surface_.Point(0, 1);
  EXPECT_NEAR(std::hypot(p[0], p[1]), 2, 1e-12);
  EXPECT_NEAR(p[2], -1, 1e-12);
}

TEST_F(Cone, EvaluationAndNormals) {
  double base[] = {0, 0, 0}, axis[] = {0, 0, 1}, x[] = {1, 0, 0};
  ASSERT_EQ(cone_->SetConeData2(base, axis, x, 1, pi / 4, 1), S_OK);
  // S(pi / 2, 2) has radius 1 + 2 tan(pi / 4) = 3, which puts it at (0, 3, 2).
  EXPECT_THAT(surface_.Point(pi / 2, 2), Near({0, 3, 2}));
  // Along a ruling the normal is constant. At u = 0 it points outwards and tilts down by the half
  // angle.
  for (double v : {-3.0, 0.0, 5.0})
    EXPECT_THAT(surface_.Normal(0, v), Near({std::sqrt(0.5), 0, -std::sqrt(0.5)})) << "v = " << v;

  // v is the point's own axial coordinate, not that of its foot on the cone.
  double deviations[1] = {9};
  LONG flags[1] = {9};
  double uv[2];
  const double onAxis[] = {0, 0, 3};
  ASSERT_EQ(surface_.eval->PointsToParams(1, onAxis, nullptr, deviations, uv, flags), S_OK);
  EXPECT_THAT(Values(uv, 2), Near({0, 3}));
  EXPECT_EQ(deviations[0], 0);
  EXPECT_EQ(flags[0], 9) << "the cone leaves the flags alone";
  // The point (0, -7, -2) gives angle 3 pi / 2 and its own height, -2, as v.
  EXPECT_THAT(surface_.Project({0, -7, -2}), Near({3 * pi / 2, -2}));

  double du[3], k[1];
  // Derivatives, curvatures and Reserved10 are not implemented for the cone.
  EXPECT_EQ(surface_.eval->GetDerivatives(1, uv, du, du), E_NOTIMPL);
  EXPECT_EQ(surface_.eval->GetCurvatures(1, uv, nullptr, k, k), E_NOTIMPL);
  EXPECT_EQ(surface_.eval->Reserved10(1, uv, nullptr), E_NOTIMPL);
  double u[2], v[2];
  LONG uFlag = 9, vFlag = 9;
  EXPECT_EQ(surface_.eval->GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr), S_OK);
  EXPECT_THAT(Values(u, 2), Near({2 * pi, 0}));
  GUID kind{};
  EXPECT_EQ(surface_.eval->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMConeData);
}

// Of a cone whose side passes 1.2 times the coordinate tolerance from its
// axis, turned across the diagonal, every point there lies within the
// tolerance of the axis in each coordinate though not by distance: each was
// taken for the axis (u 0). Each gives back its u; the apex stays on the axis.
TEST_F(Cone, ProjectionInvertsEvaluationOnAMicroCone) {
  double base[] = {2e-6, -1e-6, 3e-6}, axis[] = {1, 1, 1}, x[] = {1, 0, 0};
  ASSERT_EQ(cone_->SetConeData2(base, axis, x, 1.2e-6, 0.1, 1), S_OK);
  for (int k = 0; k < 12; ++k) {
    const double u = 2 * pi * k / 12 + 0.1;
    EXPECT_THAT(surface_.Project(surface_.Point(u, 0)), Near({u, 0}, 1e-12)) << k;
  }
  // The radius 1.2e-6 + v tan 0.1 reaches 0 at v ≈ -1.196e-5, the apex. A point there, taken at
  // any u, must give u = 0.
  const double apexV = -1.2e-6 / std::tan(0.1);
  EXPECT_THAT(surface_.Project(surface_.Point(2.0, apexV)), Near({0, apexV}, 1e-12));
}

// With half angle 0 the cone has slope 0 and is the cylinder of its radius.
TEST_F(Cone, AZeroHalfAngleMakesTheConeACylinder) {
  double base[] = {1, 2, 3}, axis[] = {0, 1, 1}, x[] = {1, 0, 0};
  // The cone is built with half angle 0.3 and then made cylindrical by put_HalfAngle(0). The
  // cylinder below shares its base, axis, x direction and radius.
  ASSERT_EQ(cone_->SetConeData2(base, axis, x, 2, 0.3, 1), S_OK);
  ASSERT_EQ(dual_->put_HalfAngle(0), S_OK);
  double halfAngle = -1;
  EXPECT_EQ(dual_->get_HalfAngle(&halfAngle), S_OK);
  EXPECT_EQ(halfAngle, 0);

  auto cylinder = Create<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
  ASSERT_EQ(cylinder->SetCylinderData2(base, axis, x, 2), S_OK);
  Surface asCylinder;
  ASSERT_EQ(cylinder.As(asCylinder.eval), S_OK);
  for (double u : {0.0, 1.0, 4.0})
    for (double v : {-2.0, 3.0}) {
      const auto p = asCylinder.Point(u, v), n = asCylinder.Normal(u, v);
      // Points and normals must match the cylinder's at each of the six (u, v) pairs.
      EXPECT_THAT(surface_.Point(u, v), Near({p[0], p[1], p[2]}));
      EXPECT_THAT(surface_.Normal(u, v), Near({n[0], n[1], n[2]}));
    }
}

TEST_F(Cone, AlphaAndBetaAreTheDistanceToOrigin) {
  Set({0, 0, 3}, {0, 0, 1}, 1, 0.5, 1);
  double d = 0, alpha = 0, beta = 0;
  dual_->get_DO(&d), dual_->get_Alpha(&alpha), dual_->get_Beta(&beta);
  EXPECT_EQ(d, 3);
  EXPECT_EQ(alpha, 3);
  EXPECT_EQ(beta, 3);
  // put_Beta(-2) moves the base along the axis to (0, 0, -2). This put and put_Radius count once
  // each; the SetConeData in Set is not counted.
  EXPECT_EQ(dual_->put_Beta(-2), S_OK);
  double point[3];
  data_->GetConeData(point, nullptr, nullptr, nullptr, nullptr);
  EXPECT_THAT(Values(point, 3), Near({0, 0, -2}));
  EXPECT_EQ(dual_->put_Radius(4), S_OK);
  EXPECT_EQ(ChangeCountOf(cone_.get()), 2);
  EXPECT_EQ(dual_->get_Alpha(nullptr), E_POINTER);
}

// Which defining data the same-surface test looks at, per kind.
TEST_F(GeometryServer, SameSurfaceComparesPointAxisAndSizes) {
  // Each helper hands its surface back as IUnknown, so both kinds and the plane fit one table.
  auto cone = [&](std::vector<double> base, std::vector<double> axis, double r, double half, CHAR expanding) {
    auto c = Create<IOVGeoCone3>(CLSID_OVGeoCone3);
    EXPECT_EQ(c->SetConeData(base.data(), axis.data(), r, half, expanding), S_OK);
    return ComPtr<IUnknown>(c.get());
  };
  auto cylinder = [&](std::vector<double> base, std::vector<double> axis, std::vector<double> x, double r) {
    auto c = Create<IOVGeoCylinder3>(CLSID_OVGeoCylinder3);
    EXPECT_EQ(c->SetCylinderData2(base.data(), axis.data(), x.data(), r), S_OK);
    return ComPtr<IUnknown>(c.get());
  };
  // A radius difference of 1e-15 is enough for cones to differ, yet a narrowing cone matches the
  // widening one on the reversed axis. Cylinders ignore x but not the sense of the axis, base
  // points 2e-6 apart differ, and a cylinder does not match the zero-half-angle cone.
  const struct {
    const char* name;
    ComPtr<IUnknown> a, b;
    SHORT same;
  } cases[] = {
      {"cones differing only in half angle", cone({0, 0, 0}, {0, 0, 1}, 1, 0.5, 1), cone({0, 0, 0}, {0, 0, 1}, 1, 0.6, 1),
       0},
      {"a narrowing cone and the widening one with the opposite axis", cone({1, 2, 3}, {0, 0, 1}, 2, 0.5, 0),
       cone({1, 2, 3}, {0, 0, -1}, 2, 0.5, 1), 1},
      {"cones differing in radius by a rounding", cone({0, 0, 0}, {0, 0, 1}, 1, 0.5, 1),
       cone({0, 0, 0}, {0, 0, 1}, 1 + 1e-15, 0.5, 1), 0},
      {"cylinders differing only in x direction", cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2),
       cylinder({0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 2), 1},
      {"cylinders with base points 2e-6 apart", cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2),
       cylinder({0, 2e-6, 0}, {0, 0, 1}, {1, 0, 0}, 2), 0},
      {"cylinders with opposite axes", cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2),
       cylinder({0, 0, 0}, {0, 0, -1}, {1, 0, 0}, 2), 0},
      {"a cylinder and a cone", cylinder({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1), cone({0, 0, 0}, {0, 0, 1}, 1, 0, 1), 0},
      {"a cone and a plane", cone({0, 0, 0}, {0, 0, 1}, 1, 0.5, 1), Create(CLSID_OVGeoPlane3), 0},
  };
  for (const auto& c : cases) {
    ComPtr<IOVGeoSurfaceMatch> match;
    // Only the first surface's IOVGeoSurfaceMatch is used; the second is passed as a bare
    // IUnknown.
    ASSERT_EQ(c.a.As(match), S_OK) << c.name;
    // Seeded with -1 so that an answer left unwritten fails.
    SHORT same = -1;
    EXPECT_EQ(match->IsSameSurface(c.b.get(), &same), S_OK) << c.name;
    EXPECT_EQ(same, c.same) << c.name;
  }
}

}  // namespace
