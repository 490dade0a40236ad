// The circular arc construction of OVGeoNurbs3: pole counts, knots, poles and
// weights of the pieces, the points of the result, and the control polygon
// handed out as a polyline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "nurbs_circle.h"
#include "platform/oleauto.h"
#include "kernel/variant_vectors.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using ov::ComPtr;
using ov::geometry::BuildCircleArc;
using ov::geometry::CircleKnotValue;
using ov::geometry::CirclePoleCount;
using ov::geometry::CircleSweep;
using ov::GeoVector3;

// Sweep angles in the cases below are written as fractions of kPi, so each quarter-turn boundary
// is exact.
constexpr double kPi = std::numbers::pi;

// The pole count rises by two after each quarter turn. A quarter itself still takes 3 poles, and
// nextafter gives the smallest double above π/2, which already takes 5. A zero sweep still gives
// 3, and negative sweeps count by their size: -π/2 gives 3 and -π gives 5.
TEST(CircleConstruction, PoleCountStepsAtEachQuarterTurn) {
  const struct {
    double sweep;
    int poles;
  } cases[] = {{0, 3},           {kPi / 2, 3},           {std::nextafter(kPi / 2, 4.0), 5}, {kPi, 5},
               {kPi + 1e-9, 7},  {1.5 * kPi, 7},         {1.5 * kPi + 1e-9, 9},             {2 * kPi - 1e-9, 9},
               {-kPi / 2, 3},    {-kPi, 5}};
  // The sweep is streamed so that a failing case names its angle.
  for (const auto& c : cases) EXPECT_EQ(CirclePoleCount(c.sweep), c.poles) << c.sweep;
}

// Order 3 with n poles needs n + 3 knots. Each inner whole number appears twice and both ends
// three times, so the last knot is (n - 1) / 2. For example, 5 poles give 0 0 0 1 1 2 2 2.
TEST(CircleConstruction, KnotsAreWholeNumbersEachTwiceClampedAtBothEnds) {
  const struct {
    int n;
    std::vector<double> knots;
  } cases[] = {{3, {0, 0, 0, 1, 1, 1}},
               {5, {0, 0, 0, 1, 1, 2, 2, 2}},
               {7, {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}},
               {9, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}}};
  for (const auto& c : cases) {
    std::vector<double> knots;
    // The knot value is asked for at each index from 0 to n + 2 and compared as a whole list.
    for (int i = 0; i < c.n + 3; ++i) knots.push_back(CircleKnotValue(i, c.n));
    EXPECT_EQ(knots, c.knots) << c.n;
  }
}

// From (1,0,0), reaching (0,-1,0) by turning positively about +z takes three quarters, 1.5π. About
// -z the same end is one quarter away.
TEST(CircleConstruction, SweepTurnsPositivelyAboutTheNormal) {
  const GeoVector3 o{}, s{1, 0, 0}, e{0, -1, 0};
  EXPECT_NEAR(CircleSweep(o, s, e, {0, 0, 1}), 1.5 * kPi, 1e-12);
  EXPECT_NEAR(CircleSweep(o, s, e, {0, 0, -1}), kPi / 2, 1e-12);
  // The comparison is exact: a zero sweep must come out as 0.0, not as 2π.
  EXPECT_EQ(CircleSweep(o, s, s, {0, 0, 1}), 0.0) << "end on start is no turn, not a full circle";
}

// The centre lies 2 away from the start. With the end on the start and a sweep of zero, all three
// poles sit exactly at the start and every weight is 1.
TEST(CircleConstruction, EndOnStartIsADegenerateArcOfThreeEqualPoles) {
  const GeoVector3 s{3, 4, 5};
  const auto arc = BuildCircleArc({1, 4, 5}, s, s, {0, 0, 1}, 0.0);
  ASSERT_EQ(arc.poles.size(), 3u);
  for (const GeoVector3& p : arc.poles) {
    EXPECT_DOUBLE_EQ(p.x, 3);
    EXPECT_DOUBLE_EQ(p.y, 4);
    EXPECT_DOUBLE_EQ(p.z, 5);
  }
  EXPECT_THAT(arc.weights, ::testing::ElementsAre(1, 1, 1));
}

// Just beyond three quarters: three whole quarters, then a remainder piece
// whose weights are scaled by 8; the end is kept exactly.
TEST(CircleConstruction, NinePolesBeyondThreeQuarters) {
  // The angle is three quarters plus a remainder of 0.2, whose half angle 0.1 sets the last
  // piece's middle pole and weight.
  const double angle = 1.5 * kPi + 0.2;
  const GeoVector3 end{std::cos(angle), std::sin(angle), 0};
  const auto arc = BuildCircleArc({}, {1, 0, 0}, end, {0, 0, 1}, CircleSweep({}, {1, 0, 0}, end, {0, 0, 1}));
  ASSERT_EQ(arc.poles.size(), 9u);
  // Here 1 + t² equals 1/cos²(0.1), so the end pole's weight is 8/cos²(0.1), against 8 for the
  // start and middle poles of that piece.
  const double t = std::tan(0.1);
  EXPECT_THAT(arc.weights, ::testing::Pointwise(::testing::DoubleNear(1e-12),
                                                std::vector<double>{1, 1, 2, 2, 4, 4, 8, 8, 8 * (1 + t * t)}));
  // Pole 6 ends the third whole quarter, at (0, -1) on the unit circle.
  EXPECT_NEAR(arc.poles[6].y, -1, 1e-15);
  // The remainder's middle pole lies 1/cos(0.1) from the centre, where the tangents at its two
  // ends meet.
  EXPECT_NEAR(std::hypot(arc.poles[7].x, arc.poles[7].y), 1 / std::cos(0.1), 1e-12) << "middle pole on the bisector";
  // The last pole must equal the given end bit for bit, not a value recomputed from the angle.
  EXPECT_EQ(arc.poles[8].x, end.x);
  EXPECT_EQ(arc.poles[8].y, end.y);
}

// ---- Through the dispatch interface ------------------------------------------

class Variant {
 public:
  // VariantInit runs first so that the destructor's VariantClear is valid even if DoublesToVariant
  // writes nothing.
  explicit Variant(std::vector<double> values) {
    VariantInit(&v_);
    ov::DoublesToVariant(values, &v_);
  }
  ~Variant() { VariantClear(&v_); }
  // Copying is deleted so that each VARIANT is cleared exactly once.
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  const VARIANT& get() const { return v_; }

 private:
  VARIANT v_;
};

// The flags start at 9 so that a test can see whether GetBSplineInfo wrote them.
struct CircleData {
  std::vector<double> poles, knots, weights;
  BYTE closed = 9, periodic = 9, planar = 9;
  LONG order = 0;
};

class NurbsCircle : public GeometryServer {
 protected:
  // Each test gets a fresh curve created through the geometry server.
  void SetUp() override {
    GeometryServer::SetUp();
    curve_ = Create<IOVDispGeoNurbs3>(CLSID_OVGeoNurbs3);
  }

  // The four Variants live until SetAsCircle returns, and they are cleared when this function
  // ends.
  HRESULT SetAsCircle(std::vector<double> center, std::vector<double> start, std::vector<double> end,
                      std::vector<double> normal) {
    const Variant c(center), s(start), e(end), n(normal);
    return curve_->SetAsCircle(c.get(), s.get(), e.get(), n.get());
  }

  // GetBSplineInfo supplies the counts first. The buffers are then sized at three doubles and one
  // weight per pole before GetBSplineData fills them. The eighth output of GetBSplineInfo lands in
  // extra and is not used.
  CircleData Data() {
    ComPtr<DMBSplineCurve3Data> data;
    EXPECT_EQ(curve_->QueryInterface(data.Put()), S_OK);
    CircleData out;
    LONG poles = 0, knots = 0;
    BYTE rational = 0;
    double extra[3];
    EXPECT_EQ(data->GetBSplineInfo(&out.order, &poles, &knots, &rational, &out.closed, &out.periodic, &out.planar,
                                   extra),
              S_OK);
    out.poles.resize(3 * poles);
    out.knots.resize(knots);
    out.weights.resize(poles);
    // The pole count is passed again as the weight count, so every weight is fetched.
    EXPECT_EQ(data->GetBSplineData(poles, knots, poles, out.poles.data(), out.knots.data(), out.weights.data()),
              S_OK);
    return out;
  }

  // Each parameter yields three coordinates, laid out in the order of the parameters.
  std::vector<double> PointsAt(const std::vector<double>& params) {
    ComPtr<DMCurve3Eval> eval;
    EXPECT_EQ(curve_->QueryInterface(eval.Put()), S_OK);
    std::vector<double> points(3 * params.size());
    EXPECT_EQ(eval->ParamsToPoints(static_cast<ULONG>(params.size()), params.data(), points.data()), S_OK);
    return points;
  }

  ComPtr<IOVDispGeoNurbs3> curve_;
};

// With poles (1,0), (1,1), (0,1) and weights 1, 1, 2, the Bernstein factors at t = 0.5 are 0.25,
// 0.5 and 0.25. That gives x = 0.75 and y = 1.0 over a denominator of 1.25, which is (0.6, 0.8),
// not the 45° point. The change count stays 0 after SetAsCircle.
TEST_F(NurbsCircle, QuarterCircleIsExactAndNotUniformInAngle) {
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), S_OK);
  const CircleData d = Data();
  EXPECT_EQ(d.order, 3);
  EXPECT_EQ(d.closed, 0);
  EXPECT_EQ(d.periodic, 0);
  EXPECT_EQ(d.planar, 1);
  EXPECT_THAT(d.poles, Near({1, 0, 0, 1, 1, 0, 0, 1, 0}));
  EXPECT_THAT(d.weights, Near({1, 1, 2}));
  EXPECT_THAT(d.knots, Near({0, 0, 0, 1, 1, 1}));
  EXPECT_THAT(PointsAt({0.5}), Near({0.6, 0.8, 0}));
  EXPECT_EQ(ChangeCountOf(curve_.get()), 0);
}

// The first quarter keeps weights 1, 1, 2. The second piece continues with 2 and 4, and its middle
// pole is (-1, 1).
TEST_F(NurbsCircle, HalfCircleHasOneWholeQuarterAndARemainder) {
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}), S_OK);
  const CircleData d = Data();
  EXPECT_THAT(d.poles, Near({1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 0}));
  EXPECT_THAT(d.weights, Near({1, 1, 2, 2, 4}));
  EXPECT_THAT(d.knots, Near({0, 0, 0, 1, 1, 2, 2, 2}));
}

// Turning about +z to (0,-1,0) takes three quarters, hence 7 weights. About -z the same end is one
// quarter, and the middle pole is (1, -1).
TEST_F(NurbsCircle, ReversedNormalTurnsTheOtherWay) {
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}), S_OK);
  EXPECT_EQ(Data().weights.size(), 7u);
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, -1}), S_OK);
  EXPECT_THAT(Data().poles, Near({1, 0, 0, 1, -1, 0, 0, -1, 0}));
}

// An off-origin, tilted arc of almost a full turn stays on its circle and in
// its plane along the whole parameter range, across every piece joint.
TEST_F(NurbsCircle, LongArcStaysOnItsCircle) {
  const GeoVector3 c{1, 2, 3};
  const GeoVector3 normal{0, std::sqrt(0.5), std::sqrt(0.5)};
  const GeoVector3 u{2, 0, 0};                       // radius 2
  const GeoVector3 v = ov::Cross3(normal, u);       // a quarter turn on from u
  // An arc of 1.9π is beyond three quarters, so it has 9 poles and a parameter range of 0 to 4.
  const double angle = 1.9 * kPi;
  const GeoVector3 end = ov::Add3(c, ov::Add3(ov::Scale3(u, std::cos(angle)), ov::Scale3(v, std::sin(angle))));
  ASSERT_EQ(SetAsCircle({c.x, c.y, c.z}, {c.x + 2, c.y, c.z}, {end.x, end.y, end.z}, {normal.x, normal.y, normal.z}),
            S_OK);
  std::vector<double> params;
  // The 41 parameters from 0 to 4 in steps of 0.1 include each whole-number joint between pieces.
  for (int i = 0; i <= 40; ++i) params.push_back(i * 0.1);
  const std::vector<double> points = PointsAt(params);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const GeoVector3 r{points[3 * i] - c.x, points[3 * i + 1] - c.y, points[3 * i + 2] - c.z};
    EXPECT_NEAR(ov::Length3(r), 2, 1e-12) << params[i];
    EXPECT_NEAR(ov::Dot3(r, normal), 0, 1e-12) << params[i];
  }
  // Only the z coordinate of the last point is compared with the end.
  EXPECT_NEAR(points.back() - end.z, 0, 1e-12);
}

TEST_F(NurbsCircle, BadVariantLeavesTheCurve) {
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), S_OK);
  // A normal of only two values is refused, and the earlier quarter circle must survive.
  EXPECT_NE(SetAsCircle({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0}), S_OK) << "a normal of two values";
  EXPECT_THAT(Data().weights, Near({1, 1, 2}));
}

// A null output gives E_POINTER. The polyline's vertices are the five poles of the half circle,
// and its parameter at each whole step from the first lands on one vertex.
TEST_F(NurbsCircle, PolesAreASeparatePolyline) {
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}), S_OK);
  EXPECT_EQ(curve_->Poles(nullptr), E_POINTER);
  ComPtr<IOVGeoPolyline3> polyline;
  ASSERT_EQ(curve_->Poles(polyline.Put()), S_OK);
  // Re-setting the curve after the polyline is handed out must not alter the polyline's vertices.
  ASSERT_EQ(SetAsCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}), S_OK) << "later changes do not reach it";

  ComPtr<DMCurve3Eval> eval;
  ASSERT_EQ(polyline->QueryInterface(eval.Put()), S_OK);
  double first = 0, last = 0;
  ASSERT_EQ(eval->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(last - first, 4) << "five vertices";
  const double params[] = {first, first + 1, first + 2, first + 3, first + 4};
  double points[15];
  ASSERT_EQ(eval->ParamsToPoints(5, params, points), S_OK);
  EXPECT_THAT(analytic_test::Values(points, 15), Near({1, 0, 0, 1, 1, 0, 0, 1, 0, -1, 1, 0, -1, 0, 0}));
}

}  // namespace
