// The chord queries of OVGeoNurbs3 and OVGeoNurbs2 on spirals of many turns,
// against the arc length integrated here: Gauss-Legendre on every knot span
// of |C'(t)|, with C' by central differences of the textbook de Boor points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "bspline_curve.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "testing/de_boor_reference.h"

namespace {

using ov::ComPtr;
using ov::GeoVector3;
using ov::geometry::BSplineCurveData;
using ov::geometry::reference::DeBoorCurvePoint;

constexpr double kTwoPi = 2 * std::numbers::pi;

// A rational cubic through poles on the spiral r = 0.01 + 0.001 a, eight a
// turn, with uniform inner knots over [0, 1].
BSplineCurveData<GeoVector3> Spiral(int poles) {
  BSplineCurveData<GeoVector3> c;
  c.degree = 3;
  c.knots.assign(4, 0.0);
  const int spans = poles - 3;
  for (int i = 1; i < spans; ++i) c.knots.push_back(double(i) / spans);
  c.knots.insert(c.knots.end(), 4, 1.0);
  for (int i = 0; i < poles; ++i) {
    const double a = i * kTwoPi / 8;
    const double r = 0.01 + 0.001 * a;
    c.poles.push_back({r * std::cos(a), r * std::sin(a), 0});
    c.weights.push_back(1.0 + 0.25 * (i % 2));
  }
  return c;
}

// Twenty turns whose middle point is moved onto the x axis, where its start
// and end already lie: the pole at the middle knot takes the y that puts it
// there (the curve is linear in that pole's homogeneous coordinates).
BSplineCurveData<GeoVector3> SpiralEndingOnItsStartRay() {
  BSplineCurveData<GeoVector3> c = Spiral(8 * 20 + 1);
  GeoVector3& middle = c.poles[80];
  middle.y = 0;
  const double y0 = DeBoorCurvePoint(c, 0.5).y;
  middle.y = 1;
  const double y1 = DeBoorCurvePoint(c, 0.5).y;
  middle.y = -y0 / (y1 - y0);
  return c;
}

double Speed(const BSplineCurveData<GeoVector3>& c, double t, double h) {
  const GeoVector3 a = DeBoorCurvePoint(c, t - h);
  const GeoVector3 b = DeBoorCurvePoint(c, t + h);
  return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z) / (2 * h);
}

// The arc length from t0 to t1: five-point Gauss-Legendre on quarters of
// every knot span, where the curve is one smooth rational piece.
double ArcLength(const BSplineCurveData<GeoVector3>& c, double t0, double t1) {
  constexpr std::array<double, 5> x{0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                    0.9061798459386640};
  constexpr std::array<double, 5> w{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};
  double sum = 0;
  for (std::size_t k = 0; k + 1 < c.knots.size(); ++k) {
    const double a = std::max(c.knots[k], t0);
    const double b = std::min(c.knots[k + 1], t1);
    if (!(a < b)) continue;
    for (int q = 0; q < 4; ++q) {
      const double lo = a + (b - a) * q / 4;
      const double half = (b - a) / 8;
      const double mid = lo + half;
      for (std::size_t i = 0; i < x.size(); ++i) sum += half * w[i] * Speed(c, mid + half * x[i], half * 1e-3);
    }
  }
  return sum;
}

class NurbsCurveLength : public GeometryServer {
 protected:
  ComPtr<DMCurve3Eval> Make3(const BSplineCurveData<GeoVector3>& c) {
    auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
    std::vector<double> poles;
    for (const GeoVector3& p : c.poles) poles.insert(poles.end(), {p.x, p.y, p.z});
    std::vector<double> knots = c.knots, weights = c.weights;
    EXPECT_EQ(curve->SetBSplineData(4, c.PoleCount(), 1, 0, 0, 1, poles.data(), knots.data(), weights.data()), S_OK);
    ComPtr<DMCurve3Eval> eval;
    EXPECT_EQ(curve.As(eval), S_OK);
    return eval;
  }
  ComPtr<DMCurve2Eval> Make2(const BSplineCurveData<GeoVector3>& c) {
    auto curve = Create<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
    std::vector<double> poles;
    for (const GeoVector3& p : c.poles) poles.insert(poles.end(), {p.x, p.y});
    std::vector<double> knots = c.knots, weights = c.weights;
    EXPECT_EQ(curve->SetBSplineData(4, c.PoleCount(), 1, 0, 0, poles.data(), knots.data(), weights.data()), S_OK);
    ComPtr<DMCurve2Eval> eval;
    EXPECT_EQ(curve.As(eval), S_OK);
    return eval;
  }
};

// 200 turns take some 15,000 chords at the queries' tolerances (more than a
// drawing would give a curve of its model); the length, and the parameter
// halfway along, are those of the curve.
TEST_F(NurbsCurveLength, SpiralOfTwoHundredTurnsKeepsItsLength) {
  const BSplineCurveData<GeoVector3> spiral = Spiral(8 * 200 + 3);
  const double exact = ArcLength(spiral, 0, 1);
  auto eval = Make3(spiral);
  double length = 0;
  ASSERT_EQ(eval->LengthBetween(0, 1, &length), S_OK);
  EXPECT_NEAR(length, exact, 1e-7 * exact) << "the curve's length, not its chords'";

  double half = 0;
  ASSERT_EQ(eval->ParamAtLength(0, exact / 2, &half), S_OK);
  EXPECT_NEAR(ArcLength(spiral, 0, half), exact / 2, exact * 1e-3);
  double inner = 0;
  ASSERT_EQ(eval->LengthBetween(0.1, 0.3, &inner), S_OK);
  EXPECT_NEAR(inner, ArcLength(spiral, 0.1, 0.3), 1e-3 * exact);
}

// The first span's midpoint lies on the chord between the curve's ends; a
// chain started from that one span took the curve for straight (0.126 for
// some 9).
TEST_F(NurbsCurveLength, SpiralEndingOnItsStartRayIsNotTakenForStraight) {
  const BSplineCurveData<GeoVector3> spiral = SpiralEndingOnItsStartRay();
  const GeoVector3 start = DeBoorCurvePoint(spiral, 0), middle = DeBoorCurvePoint(spiral, 0.5),
                   end = DeBoorCurvePoint(spiral, 1);
  ASSERT_NEAR(middle.y, 0, 1e-15);
  ASSERT_LT(start.x, middle.x);
  ASSERT_LT(middle.x, end.x);
  const double exact = ArcLength(spiral, 0, 1);
  ASSERT_GT(exact, 50 * (end.x - start.x));

  // The inner turns, of radii near 0.01, are followed only to the cosine
  // limit's 11 degrees a chord.
  const double tolerance = 3e-3 * exact;
  auto eval3 = Make3(spiral);
  auto eval2 = Make2(spiral);
  const std::function<double(double, double)> lengths[] = {
      [&](double t0, double t1) {
        double l = -1;
        EXPECT_EQ(eval3->LengthBetween(t0, t1, &l), S_OK);
        return l;
      },
      [&](double t0, double t1) {
        double l = -1;
        EXPECT_EQ(eval2->LengthBetween(t0, t1, &l), S_OK);
        return l;
      },
  };
  for (const auto& length : lengths) {
    EXPECT_NEAR(length(0, 1), exact, tolerance);
    EXPECT_NEAR(length(0.25, 0.5), ArcLength(spiral, 0.25, 0.5), tolerance);
  }

  double half = 0;
  ASSERT_EQ(eval3->ParamAtLength(0, exact / 2, &half), S_OK);
  EXPECT_NEAR(ArcLength(spiral, 0, half), exact / 2, tolerance);

  // Points on inner turns project onto their own turn (a turn is a
  // twentieth of the range), not onto the axis.
  for (double t : {0.23, 0.61, 0.87}) {
    const GeoVector3 p = DeBoorCurvePoint(spiral, t);
    const double xyz[] = {p.x, p.y, p.z};
    double param = -1;
    ASSERT_EQ(eval3->PointsToParams(1, xyz, nullptr, nullptr, &param, nullptr), S_OK);
    EXPECT_NEAR(param, t, 0.005) << t;
  }
}

}  // namespace
