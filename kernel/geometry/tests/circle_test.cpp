// Circles in space and in the parameter plane, and the fixed 3D arc: setters,
// dual properties, extents, projection, evaluation and arc lengths.
#include <cmath>
#include <numbers>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "platform/oleauto.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::Values;
using ov::ComPtr;
using std::numbers::pi;

// Each test gets a new circle, with its evaluator and dispatch interfaces queried from the same
// object. Checks through eval_ and dual_ therefore see every change made through circle_, and
// ChangeCountOf counts only this test's puts.
class Circle3 : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    circle_ = Create<IOVGeoCircle3>(CLSID_OVGeoCircle3);
    ASSERT_TRUE(circle_);
    ASSERT_EQ(circle_.As(eval_), S_OK);
    ASSERT_EQ(circle_.As(dual_), S_OK);
  }
  // The vectors reach the setter as bare pointers, so each must hold three values. A failed ASSERT
  // here returns from this helper only, and the calling test carries on.
  void Set(std::vector<double> centre, std::vector<double> axis, double radius) {
    ASSERT_EQ(circle_->SetCircleData(centre.data(), axis.data(), radius), S_OK);
  }
  // Evaluates one parameter through the batch call with a count of 1. It uses EXPECT because
  // gtest's fatal assertions cannot be used in a function that returns a value.
  std::vector<double> PointAt(double t) {
    double p[3];
    EXPECT_EQ(eval_->ParamsToPoints(1, &t, p), S_OK);
    return Values(p, 3);
  }
  // GetExtents writes the minimum corner to box[0..2] and the maximum to box[3..5]. For the unit
  // circle about z that reads {-1, -1, 0, 1, 1, 0}.
  std::vector<double> Extents() {
    double box[6];
    EXPECT_EQ(eval_->GetExtents(box, box + 3), S_OK);
    return Values(box, 6);
  }
  // The x and y directions, read as P(0) - M and P(pi/2) - M of a unit circle.
  std::vector<double> XDirection() {
    double centre[3], radius;
    EXPECT_EQ(circle_.As(data_), S_OK);
    data_->GetCircleData(centre, nullptr, &radius);
    auto p = PointAt(0);
    // Dividing P(0) minus the centre by the radius gives a unit vector whatever the radius. For
    // radius 2 about the origin with P(0) = (0, 2, 0), it gives (0, 1, 0).
    return {(p[0] - centre[0]) / radius, (p[1] - centre[1]) / radius, (p[2] - centre[2]) / radius};
  }

  ComPtr<IOVGeoCircle3> circle_;
  ComPtr<DMCurve3Eval> eval_;
  ComPtr<IOVDispGeoCircle3> dual_;
  ComPtr<DMCircle3Data> data_;
};

// A default circle is centred at the origin, with axis z and radius 1. It is closed: both end
// points are P(0) = (1, 0, 0), and the parameter range is exactly [0, 2 pi].
TEST_F(Circle3, NewCircleIsTheUnitCircleAboutZ) {
  EXPECT_THAT(PointAt(pi / 2), Near({0, 1, 0}));
  EXPECT_THAT(Extents(), Near({-1, -1, 0, 1, 1, 0}));
  double start[3], end[3];
  EXPECT_EQ(eval_->GetEndPoints(start, end), S_OK);
  EXPECT_THAT(Values(start, 3), Near({1, 0, 0}));
  EXPECT_THAT(Values(end, 3), Near({1, 0, 0}));
  GUID kind{};
  EXPECT_EQ(eval_->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMCircle3Data);
  double first = -1, last = -1;
  EXPECT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2 * pi);
}

// SetCircleData picks the x direction itself. For axis (1, 0, 0) the test pins x = (0, 1, 0) and y
// = (0, 0, 1), which is axis cross x, so the box is flat in x.
TEST_F(Circle3, SettersBuildTheFrameWithoutCounting) {
  Set({0, 0, 0}, {1, 0, 0}, 2);
  EXPECT_THAT(PointAt(0), Near({0, 2, 0}));
  EXPECT_THAT(PointAt(pi / 2), Near({0, 0, 2})) << "y direction (0, 0, 1)";
  EXPECT_THAT(Extents(), Near({0, -2, -2, 0, 2, 2}));

  // SetCircleData2 takes an x direction that is neither unit nor perpendicular to the axis. (1, 1,
  // 5) loses its part along (0, 0, 1), and (1, 1, 0) is normalised to (sqrt 0.5, sqrt 0.5, 0).
  // Neither setter is counted as a change.
  double c[] = {0, 0, 0}, a[] = {0, 0, 1}, x[] = {1, 1, 5};
  ASSERT_EQ(circle_->SetCircleData2(c, a, x, 1), S_OK);
  EXPECT_THAT(XDirection(), Near({std::sqrt(0.5), std::sqrt(0.5), 0}));
  EXPECT_EQ(ChangeCountOf(circle_.get()), 0);
  EXPECT_EQ(circle_->SetCircleData(c, nullptr, 1), E_POINTER);
}

// Along each world axis the circle reaches r sqrt(1 - a_i^2) either side of
// its centre; sampled points never leave the box and touch each face.
TEST_F(Circle3, ExtentsAreTheExactBoxOfATiltedCircle) {
  Set({1, 2, 3}, {1, 2, 2}, 3);  // unit axis (1, 2, 2) / 3
  // With r = 3 and unit axis (1/3, 2/3, 2/3), the reaches are 3 sqrt(8/9) ≈ 2.83 in x and 3
  // sqrt(5/9) ≈ 2.24 in y and z. The box therefore runs from about (-1.83, -0.24, 0.76) to (3.83,
  // 4.24, 5.24).
  const double reach[] = {3 * std::sqrt(1 - 1.0 / 9), 3 * std::sqrt(1 - 4.0 / 9), 3 * std::sqrt(1 - 4.0 / 9)};
  EXPECT_THAT(Extents(), Near({1 - reach[0], 2 - reach[1], 3 - reach[2], 1 + reach[0], 2 + reach[1], 3 + reach[2]}));

  const std::vector<double> box = Extents();
  std::vector<double> seen = {1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
  // The samples are 0.1 degree apart. The nearest one can miss an extremum by at most about r (pi
  // / 3600)^2 / 2 ≈ 1.1e-6 for r = 3, well inside the 1e-5 allowed below. The seeds of ±1e9 are
  // replaced by the first sample.
  for (int k = 0; k < 3600; ++k) {
    auto p = PointAt(2 * pi * k / 3600);
    for (int i = 0; i < 3; ++i) {
      seen[i] = std::min(seen[i], p[i]);
      seen[3 + i] = std::max(seen[3 + i], p[i]);
    }
  }
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(seen[i], box[i], 1e-5) << i;

  Set({0, 0, 0}, {0, 0, 1}, -2);
  EXPECT_THAT(Extents(), Near({-2, -2, 0, 2, 2, 0})) << "a negative radius still spans its size";
}

// On the default unit circle about z, the parameter is the point's angle about the axis, and its
// height is ignored: (-1, 0, 4) gives pi. Neither (0, 0, 7) nor the centre has an angle, and both
// get 0. Only the centre is flagged, with 2.
TEST_F(Circle3, ProjectionTakesTheAngleInThePlaneAndFlagsOnlyTheCentre) {
  const double points[] = {0, 0, 7, 0, 0, 0, 0, -3, 0, -1, 0, 4};
  double params[4] = {-1, -1, -1, -1}, deviations[4] = {9, 9, 9, 9};
  LONG flags[4] = {9, 9, 9, 9};
  ASSERT_EQ(eval_->PointsToParams(4, points, nullptr, deviations, params, flags), S_OK);
  // Angles come back in [0, 2 pi), so the point below the centre gives 3 pi / 2 rather than -pi /
  // 2.
  EXPECT_THAT(Values(params, 4), Near({0, 0, 3 * pi / 2, pi}));
  EXPECT_EQ(std::vector<LONG>(flags, flags + 4), (std::vector<LONG>{0, 2, 0, 0}))
      << "on the axis but off the centre is not flagged";
  EXPECT_THAT(Values(deviations, 4), Near({0, 0, 0, 0}));

  // Only the parameters are required.
  EXPECT_EQ(eval_->PointsToParams(1, points, nullptr, nullptr, params, nullptr), S_OK);
  EXPECT_EQ(eval_->PointsToParams(0, points, nullptr, nullptr, params, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->PointsToParams(1, nullptr, nullptr, nullptr, params, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, points, nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

// Moved, rotated and resized circles give back the parameter a point was made
// at, however small: the rim of a pin 0.3 um across on a micro part lies
// within the coordinate tolerance of its axis everywhere, and each of its
// points was taken for the axis (parameter 0), its arcs trimmed to nothing.
// So did the points of a rim a little wider than the tolerance where the
// circle's tilt kept each coordinate of their offsets within it (a micro
// hole 2.4 um across, drawn closed in one copy of its part and trimmed to
// nothing in a copy turned another way).
TEST_F(Circle3, ProjectionInvertsEvaluationOnAnyCircle) {
  struct Case {
    const char* name;
    double centre[3], axis[3], radius;
  };
  const Case cases[] = {
      {"tilted", {-4, 1, 2.5}, {0.3, -1, 2}, 0.75},
      {"a micro pin's rim", {-1.58e-6, -8.37e-6, 1.15e-5}, {0, 0, 1}, 1.44e-7},
      {"tilted, far below the tolerance", {2e-6, -3e-6, 1e-6}, {0.3, -1, 2}, 2e-9},
      {"tilted, a little wider than the tolerance", {5.75e-5, -1.38e-4, -1.42e-4}, {0.84, -0.2232, 0.4942}, 1.2188e-6},
      {"across the diagonal, 1.3 times the tolerance", {0, 0, 0}, {1, 1, 1}, 1.3e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double centre[3] = {c.centre[0], c.centre[1], c.centre[2]}, axis[3] = {c.axis[0], c.axis[1], c.axis[2]};
    // For the tilted and diagonal axes the fixed reference (1, 0, 0) is not perpendicular, so the
    // setter has to build the frame from it.
    double x[] = {1, 0, 0};
    ASSERT_EQ(circle_->SetCircleData2(centre, axis, x, c.radius), S_OK);
    std::vector<double> ts;
    // Twelve parameters 30 degrees apart, each shifted by 0.1 so that none is 0. A point wrongly
    // taken for the axis comes back as 0 and fails; an unshifted first sample would pass anyway.
    for (int k = 0; k < 12; ++k) ts.push_back(2 * pi * k / 12 + 0.1);
    std::vector<double> points(3 * ts.size()), back(ts.size());
    ASSERT_EQ(eval_->ParamsToPoints(static_cast<ULONG>(ts.size()), ts.data(), points.data()), S_OK);
    ASSERT_EQ(
        eval_->PointsToParams(static_cast<ULONG>(ts.size()), points.data(), nullptr, nullptr, back.data(), nullptr),
        S_OK);
    // 1e-12 is an absolute error in radians, so even the 2e-9 circle must return its angles to
    // twelve places.
    for (std::size_t k = 0; k < ts.size(); ++k) EXPECT_NEAR(back[k], ts[k], 1e-12) << k;
    // The centre, and a point on the axis off it, still project to 0.
    const double onAxis[] = {centre[0], centre[1], centre[2], centre[0] + 3 * c.radius * axis[0],
                             centre[1] + 3 * c.radius * axis[1], centre[2] + 3 * c.radius * axis[2]};
    double params[2] = {-1, -1};
    // The second point is centre + 3 r axis, using the axis as given, not a unit one. For the
    // tilted case |axis| = sqrt(5.09) ≈ 2.26, so the point lies about 5.08 from the centre, still
    // on the axis line.
    ASSERT_EQ(eval_->PointsToParams(2, onAxis, nullptr, nullptr, params, nullptr), S_OK);
    EXPECT_THAT(Values(params, 2), Near({0, 0}));
  }
}

// Radius 2 about (1, 1, 0). The curvature 1 / r = 0.5 at both parameters, and the direction output
// is expected to equal the unit tangent.
TEST_F(Circle3, TangentsCurvaturesAndDerivatives) {
  Set({1, 1, 0}, {0, 0, 1}, 2);
  const double t[] = {0, pi / 2};
  double tangents[6];
  ASSERT_EQ(eval_->GetTangents(2, t, tangents), S_OK);
  EXPECT_THAT(Values(tangents, 6), Near({0, 1, 0, -1, 0, 0}));

  double directions[6], curvatures[2];
  ASSERT_EQ(eval_->GetCurvatures(2, t, directions, curvatures), S_OK);
  EXPECT_THAT(Values(directions, 6), Near({0, 1, 0, -1, 0, 0}));
  EXPECT_THAT(Values(curvatures, 2), Near({0.5, 0.5}));
  EXPECT_EQ(eval_->GetCurvatures(2, t, nullptr, curvatures), S_OK);
  // Directions are optional, but with both outputs null the call fails with E_INVALIDARG, not
  // E_POINTER.
  EXPECT_EQ(eval_->GetCurvatures(2, t, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->GetCurvatures(0, t, directions, curvatures), E_INVALIDARG);
  EXPECT_EQ(eval_->GetCurvatures(1, nullptr, directions, curvatures), E_POINTER);

  // With P(t) = M + r (cos t x + sin t y), the derivatives are P' = r(-sin t, cos t), P'' = -r(cos
  // t, sin t) and P''' = r(sin t, -cos t). At t = 0 these give (0, 2, 0), (-2, 0, 0) and (0, -2,
  // 0).
  double first[6], second[6], third[6];
  ASSERT_EQ(eval_->GetDerivatives(2, t, first, second, third), S_OK);
  EXPECT_THAT(Values(first, 6), Near({0, 2, 0, -2, 0, 0}));
  EXPECT_THAT(Values(second, 6), Near({-2, 0, 0, 0, -2, 0})) << "towards the centre";
  EXPECT_THAT(Values(third, 6), Near({0, -2, 0, 2, 0, 0}));
  // Any one derivative output is enough; all three null gives E_POINTER.
  EXPECT_EQ(eval_->GetDerivatives(1, t, nullptr, second, nullptr), S_OK);
  EXPECT_EQ(eval_->GetDerivatives(1, t, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(eval_->GetDerivatives(0, t, first, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->GetTangents(0, t, tangents), E_INVALIDARG);
  EXPECT_EQ(eval_->GetTangents(1, t, nullptr), E_POINTER);
}

// The length is r times the forward angle (t1 - t0) taken modulo 2 pi, with 0 read as a full turn.
// From 3 to 1 the angle is 2 pi - 2, so with r = 2 the length is 4 pi - 4 ≈ 8.57.
TEST_F(Circle3, LengthsWrapForwardsThroughTheStart) {
  Set({0, 0, 0}, {0, 0, 1}, 2);
  const struct {
    double t0, t1, length;
  } cases[] = {
      {1, 1, 4 * pi},     // equal parameters: the whole circumference
      {3, 1, 4 * pi - 4},  // backwards wraps once through 2 pi
      {1, 3, 4},
  };
  for (const auto& c : cases) {
    double length = -1;
    EXPECT_EQ(eval_->LengthBetween(c.t0, c.t1, &length), S_OK);
    EXPECT_NEAR(length, c.length, 1e-12) << c.t0 << " to " << c.t1;
  }
  double t = -1;
  // The result is the start plus length / r: 6 + 4 / 2 = 8, which stays above 2 pi ≈ 6.28.
  EXPECT_EQ(eval_->ParamAtLength(6, 4, &t), S_OK);
  EXPECT_EQ(t, 8) << "not wrapped into [0, 2 pi]";
  EXPECT_EQ(eval_->LengthBetween(0, 1, nullptr), E_POINTER);
}

TEST_F(Circle3, ConstantsAndPeriodicity) {
  LONG twelfth = 0, fourteenth = 0;
  EXPECT_EQ(eval_->Reserved12(&twelfth), S_OK);
  EXPECT_EQ(eval_->Reserved14(&fourteenth), S_OK);
  EXPECT_EQ(twelfth, 10);
  EXPECT_EQ(fourteenth, 2);
  // Both period entries and the flag are seeded, so the checks prove that they are written.
  double period[2] = {-1, -1};
  BYTE flag = 9;
  EXPECT_EQ(eval_->GetPeriodicity(period, &flag), S_OK);
  EXPECT_THAT(Values(period, 2), Near({2 * pi, 0}));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(eval_->GetPeriodicity(period, nullptr), E_POINTER);
}

TEST_F(Circle3, AxisPropertiesRebuildTheFrameAndCount) {
  double c[] = {0, 0, 0}, a[] = {0, 0, 1}, x[] = {0, 1, 0};
  ASSERT_EQ(circle_->SetCircleData2(c, a, x, 1), S_OK);
  // put_XD(1) turns axis (0, 0, 1) into (1, 0, 1) and normalises it, so XD and ZD both read sqrt
  // 0.5. The frame is rebuilt to x = (sqrt 0.5, 0, -sqrt 0.5), even though the earlier x (0, 1, 0)
  // is still perpendicular to the new axis.
  EXPECT_EQ(dual_->put_XD(1), S_OK);
  double xd = 0, zd = 0;
  dual_->get_XD(&xd);
  dual_->get_ZD(&zd);
  EXPECT_NEAR(xd, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(zd, std::sqrt(0.5), 1e-15);
  EXPECT_THAT(XDirection(), Near({std::sqrt(0.5), 0, -std::sqrt(0.5)})) << "the given x direction is lost";
  EXPECT_EQ(ChangeCountOf(circle_.get()), 1);

  // put_Radius and put_ZC count once each, taking the total to 3, and both values read back
  // exactly.
  EXPECT_EQ(dual_->put_Radius(3), S_OK);
  EXPECT_EQ(dual_->put_ZC(-1), S_OK);
  double r = 0, zc = 0;
  dual_->get_Radius(&r);
  dual_->get_ZC(&zc);
  EXPECT_EQ(r, 3);
  EXPECT_EQ(zc, -1);
  EXPECT_EQ(ChangeCountOf(circle_.get()), 3);
  EXPECT_EQ(dual_->get_YC(nullptr), E_POINTER);
}

// Builds a VT_ARRAY|VT_R8 VARIANT of values; the test owns and clears it.
VARIANT DoubleArray(std::vector<double> values) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  v.parray = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) SafeArrayPutElement(v.parray, &i, &values[i]);
  return v;
}

// Reads indices 0 through the upper bound, then clears v. Each out VARIANT is thus consumed once
// and can take the next get. If the bound cannot be read, upper stays -1 and the result is empty.
std::vector<double> ArrayValues(VARIANT& v) {
  EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
  std::vector<double> out;
  LONG upper = -1;
  SafeArrayGetUBound(v.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    double d = 0;
    SafeArrayGetElement(v.parray, &i, &d);
    out.push_back(d);
  }
  VariantClear(&v);
  return out;
}

TEST_F(Circle3, VectorPropertiesTravelAsArrays) {
  VARIANT centre = DoubleArray({1, 2, 3});
  EXPECT_EQ(dual_->put_Center(centre), S_OK);
  VariantClear(&centre);
  // The direction keeps its sign but is stored with unit length: (0, 0, -4) reads back as (0, 0,
  // -1). Each of the two puts counts once.
  VARIANT direction = DoubleArray({0, 0, -4});
  EXPECT_EQ(dual_->put_Direction(direction), S_OK);
  VariantClear(&direction);
  EXPECT_EQ(ChangeCountOf(circle_.get()), 2);

  VARIANT out;
  ASSERT_EQ(dual_->get_Center(&out), S_OK);
  EXPECT_THAT(ArrayValues(out), Near({1, 2, 3}));
  ASSERT_EQ(dual_->get_Direction(&out), S_OK);
  EXPECT_THAT(ArrayValues(out), Near({0, 0, -1})) << "stored unit";

  // A short array fails at the missing element and changes nothing.
  VARIANT shortArray = DoubleArray({9, 9});
  EXPECT_EQ(dual_->put_Center(shortArray), DISP_E_BADINDEX);
  VariantClear(&shortArray);
  ASSERT_EQ(dual_->get_Center(&out), S_OK);
  EXPECT_THAT(ArrayValues(out), Near({1, 2, 3}));
  // The refused put is not counted.
  EXPECT_EQ(ChangeCountOf(circle_.get()), 2);
  EXPECT_EQ(dual_->get_Direction(nullptr), E_POINTER);
}

class Circle2 : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    circle_ = Create<IOVGeoCircle2>(CLSID_OVGeoCircle2);
    ASSERT_TRUE(circle_);
    ASSERT_EQ(circle_.As(eval_), S_OK);
  }
  ComPtr<IOVGeoCircle2> circle_;
  ComPtr<DMCurve2Eval> eval_;
};

// The reference direction is ignored, and parameters are measured from the u axis. P(0) = centre +
// r (1, 0) = (3, -1), and P(pi / 2) = (1, 1).
TEST_F(Circle2, EvaluatesAndProjectsFromTheUAxis) {
  double centre[] = {1, -1}, ignored[] = {0, 1};
  ASSERT_EQ(circle_->SetCircleData2(centre, ignored, 2), S_OK);
  const double t[] = {0, pi / 2};
  double points[4];
  ASSERT_EQ(eval_->ParamsToPoints(2, t, points), S_OK);
  EXPECT_THAT(Values(points, 4), Near({3, -1, 1, 1})) << "the reference direction is not used";

  // (1, -4) lies below the centre and gives 3 pi / 2; (-5, -1) lies to its left and gives pi. The
  // centre, and a point 1e-7 from it in each coordinate, both give 0 with flag 2.
  const double given[] = {1, -4, 1, -1, 1 - 1e-7, -1 + 1e-7, -5, -1};
  double params[4];
  LONG flags[4] = {9, 9, 9, 9};
  ASSERT_EQ(eval_->PointsToParams(4, given, nullptr, nullptr, params, flags), S_OK);
  EXPECT_THAT(Values(params, 4), Near({3 * pi / 2, 0, 0, pi}));
  EXPECT_EQ(std::vector<LONG>(flags, flags + 4), (std::vector<LONG>{0, 2, 2, 0}));
  EXPECT_EQ(eval_->PointsToParams(0, given, nullptr, nullptr, params, nullptr), E_INVALIDARG);

  double tangents[4];
  ASSERT_EQ(eval_->GetTangents(2, t, tangents), S_OK);
  EXPECT_THAT(Values(tangents, 4), Near({0, 1, -1, 0}));
  // Unlike the space circle's evaluator, which refuses a count of 0, this one returns S_OK for a
  // count of 0, even with null arrays.
  EXPECT_EQ(eval_->GetTangents(0, nullptr, nullptr), S_OK) << "count 0 does nothing";

  double curvatures[2];
  ASSERT_EQ(eval_->GetCurvatures(2, t, nullptr, curvatures), S_OK);
  EXPECT_THAT(Values(curvatures, 2), Near({0.5, 0.5}));
  EXPECT_EQ(eval_->GetCurvatures(2, t, nullptr, nullptr), E_INVALIDARG);

  double length = 0;
  EXPECT_EQ(eval_->LengthBetween(3, 1, &length), S_OK);
  EXPECT_NEAR(length, 4 * pi - 4, 1e-12);
}

// Circles of the parameter plane give back the parameter a point was made
// at, however small: every point of one narrower than the coordinate
// tolerance lies within it of the centre, and of one up to 1.4 times as wide
// the points at 45 degrees lie within it in each coordinate; each was taken
// for the centre (parameter 0).
TEST_F(Circle2, ProjectionInvertsEvaluationOnAnyCircle) {
  const struct {
    const char* name;
    double centre[2], radius;
  } cases[] = {
      {"ordinary", {1, -1}, 2},
      {"1.3 times the tolerance", {3e-6, -2e-6}, 1.3e-6},
      {"1.4 times the tolerance", {0, 0}, 1.4e-6},
      {"a micro pin's rim", {-1.58e-6, -8.37e-6}, 1.44e-7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double centre[] = {c.centre[0], c.centre[1]}, ignored[] = {1, 0};
    ASSERT_EQ(circle_->SetCircleData2(centre, ignored, c.radius), S_OK);
    std::vector<double> ts;
    // Even k are shifted by 0.1; odd k sit exactly on the 45-degree diagonals, where each
    // coordinate offset is r sqrt 0.5. At 1.4 times the tolerance that is about 0.99 of it.
    for (int k = 0; k < 8; ++k) ts.push_back(pi / 4 * k + (k % 2 == 1 ? 0.0 : 0.1));
    std::vector<double> points(2 * ts.size()), back(ts.size());
    ASSERT_EQ(eval_->ParamsToPoints(static_cast<ULONG>(ts.size()), ts.data(), points.data()), S_OK);
    ASSERT_EQ(
        eval_->PointsToParams(static_cast<ULONG>(ts.size()), points.data(), nullptr, nullptr, back.data(), nullptr),
        S_OK);
    for (std::size_t k = 0; k < ts.size(); ++k) EXPECT_NEAR(back[k], ts[k], 1e-12) << k;
    double param = -1;
    ASSERT_EQ(eval_->PointsToParams(1, centre, nullptr, nullptr, &param, nullptr), S_OK);
    EXPECT_EQ(param, 0) << "the centre";
  }
}

TEST_F(Circle2, AnswersNoExtentsEndPointsOrDerivatives) {
  double a[2], b[2], t = 0;
  EXPECT_EQ(eval_->GetExtents(a, b), E_NOTIMPL);
  EXPECT_EQ(eval_->GetEndPoints(a, b), E_NOTIMPL);
  EXPECT_EQ(eval_->GetDerivatives(1, &t, a, a, a), E_NOTIMPL);
  GUID kind{};
  EXPECT_EQ(eval_->GetTypeIID(&kind), S_OK);
  EXPECT_EQ(kind, IID_DMCircle2Data);
  LONG twelfth = 0;
  EXPECT_EQ(eval_->Reserved12(&twelfth), S_OK);
  EXPECT_EQ(twelfth, 10);
}

// The getter accepts null for either output, or for both.
TEST_F(Circle2, KindDataOutputsAreOptional) {
  double centre[] = {4, 5};
  circle_->SetCircleData(centre, 6);
  ComPtr<DMCircle2Data> data;
  ASSERT_EQ(circle_.As(data), S_OK);
  double radius = 0, back[2] = {};
  EXPECT_EQ(data->GetCircleData(nullptr, &radius), S_OK);
  EXPECT_EQ(radius, 6);
  EXPECT_EQ(data->GetCircleData(back, nullptr), S_OK);
  EXPECT_THAT(Values(back, 2), Near({4, 5}));
  EXPECT_EQ(data->GetCircleData(nullptr, nullptr), S_OK);
}

// The centre property takes the array shapes a script may hand over; a refused
// one leaves the centre and the counter as they were.
TEST_F(Circle2, CentrePropertyConvertsOrRefusesWithoutChangingAnything) {
  ComPtr<IOVDispGeoCircle2> dual;
  ASSERT_EQ(circle_.As(dual), S_OK);
  // Builds a zero-based VT_VARIANT array. SafeArrayPutElement stores a copy of each VARIANT, so
  // the source is cleared afterwards to free its own copy of any string.
  const auto variantArray = [](std::vector<VARIANT> elements) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(elements.size()));
    for (LONG i = 0; i < static_cast<LONG>(elements.size()); ++i) {
      SafeArrayPutElement(array, &i, &elements[static_cast<std::size_t>(i)]);
      VariantClear(&elements[static_cast<std::size_t>(i)]);
    }
    return array;
  };
  const auto value = [](VARTYPE vt, double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    if (vt == VT_R8) v.dblVal = d;
    if (vt == VT_I2) v.iVal = static_cast<SHORT>(d);
    if (vt == VT_BSTR) v.bstrVal = SysAllocString(u"2");
    return v;
  };
  const auto centre = [&] {
    VARIANT out;
    EXPECT_EQ(dual->get_Center(&out), S_OK);
    return ArrayValues(out);
  };

  const std::vector<double> before = centre();
  // An empty-created BSTR array holds null strings, and put_Center refuses it with E_POINTER.
  VARIANT strings;
  VariantInit(&strings);
  strings.vt = VT_ARRAY | VT_BSTR;
  strings.parray = SafeArrayCreateVector(VT_BSTR, 0, 2);
  EXPECT_EQ(dual->put_Center(strings), E_POINTER);
  VariantClear(&strings);

  // A double followed by a string is refused as a whole. The convertible first element is not
  // written on its own, so the centre and the counter keep their earlier values.
  VARIANT mixed;
  VariantInit(&mixed);
  mixed.vt = VT_ARRAY | VT_VARIANT;
  mixed.parray = variantArray({value(VT_R8, 1), value(VT_BSTR, 0)});
  EXPECT_EQ(dual->put_Center(mixed), E_POINTER);
  VariantClear(&mixed);
  EXPECT_EQ(centre(), before);
  EXPECT_EQ(ChangeCountOf(circle_.get()), 0);

  // VT_I2 elements reached by reference are converted to (1, 2). byRef only points at shorts, so
  // the test destroys that array itself and never clears byRef.
  SAFEARRAY* shorts = variantArray({value(VT_I2, 1), value(VT_I2, 2)});
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_ARRAY | VT_BYREF | VT_VARIANT;
  byRef.pparray = &shorts;
  EXPECT_EQ(dual->put_Center(byRef), S_OK);
  SafeArrayDestroy(shorts);
  EXPECT_THAT(centre(), Near({1, 2}));
  EXPECT_EQ(ChangeCountOf(circle_.get()), 1);

  VARIANT one = DoubleArray({7});
  // A one-element array fails with DISP_E_BADINDEX at the missing second element.
  EXPECT_EQ(dual->put_Center(one), DISP_E_BADINDEX);
  VariantClear(&one);
  EXPECT_THAT(centre(), Near({1, 2}));
  EXPECT_EQ(ChangeCountOf(circle_.get()), 1);
}

// The arc's ends are fixed. Index 0 gives the start (1, 0, 0), and the other index tried, -7,
// gives the end (0, 1, 0).
TEST_F(GeometryServer, ArcHasFixedEndsAndOnlyAPeriod) {
  auto arc = Create<IOVGeoBoundedCurve3>(CLSID_OVGeoArc3);
  double start[3], end[3];
  EXPECT_EQ(arc->Ends(0, start), S_OK);
  EXPECT_EQ(arc->Ends(-7, end), S_OK);
  EXPECT_THAT(Values(start, 3), Near({1, 0, 0}));
  EXPECT_THAT(Values(end, 3), Near({0, 1, 0}));
  EXPECT_EQ(arc->Ends(1, nullptr), E_POINTER);

  ComPtr<DMCurve3Eval> eval;
  ASSERT_EQ(arc.As(eval), S_OK);
  double period[2];
  BYTE flag = 9;
  // The arc reports the circle's period, but point evaluation and GetEndPoints are not
  // implemented, so its ends are read only through Ends.
  EXPECT_EQ(eval->GetPeriodicity(period, &flag), S_OK);
  EXPECT_THAT(Values(period, 2), Near({2 * pi, 0}));
  EXPECT_EQ(flag, 0);
  double t = 0, p[3];
  EXPECT_EQ(eval->ParamsToPoints(1, &t, p), E_NOTIMPL);
  EXPECT_EQ(eval->GetEndPoints(start, end), E_NOTIMPL);
}

}  // namespace
