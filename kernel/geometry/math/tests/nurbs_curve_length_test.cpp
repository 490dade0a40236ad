// The integrated arc length of NURBS curves against lengths known exactly
// (straight pieces, circles as rational quadratics, from the angle their end
// points make) and against an independent integration: the textbook de Boor
// points, differentiated by fourth-order central differences and summed by
// five-point Gauss-Legendre on many pieces of every knot span (more where
// the speed has sharp peaks).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "bspline_curve.h"
#include "nurbs_curve_length.h"
#include "testing/de_boor_reference.h"

namespace {

using namespace ov;
using namespace ov::geometry;

constexpr double kPi = std::numbers::pi;

BSplineCurveData<GeoVector3> Curve(int degree, std::vector<GeoVector3> poles, std::vector<double> knots,
                                   std::vector<double> weights = {}) {
  BSplineCurveData<GeoVector3> c;
  c.degree = degree;
  if (weights.empty()) weights.assign(poles.size(), 1.0);
  c.poles = std::move(poles);
  c.knots = std::move(knots);
  c.weights = std::move(weights);
  return c;
}

std::vector<double> ClampedKnots(int poles, int degree) {
  std::vector<double> knots(static_cast<std::size_t>(degree) + 1, 0.0);
  const int spans = poles - degree;
  for (int i = 1; i < spans; ++i) knots.push_back(double(i) / spans);
  knots.insert(knots.end(), static_cast<std::size_t>(degree) + 1, 1.0);
  return knots;
}

// A circle of the given radius and centre in the plane z = centre.z as four
// rational quadratic quarters over [0, 4].
BSplineCurveData<GeoVector3> Circle(double radius, GeoVector3 centre) {
  const double s = std::numbers::sqrt2 / 2;
  const double xy[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  std::vector<GeoVector3> poles;
  for (const auto& p : xy) poles.push_back({centre.x + radius * p[0], centre.y + radius * p[1], centre.z});
  return Curve(2, poles, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, {1, s, 1, s, 1, s, 1, s, 1});
}

// The angle the circle has turned through from t0 to t1 (t0 < t1 < 4), from
// its points: each quarter's point stays inside its own quadrant.
double CircleAngle(const BSplineCurveData<GeoVector3>& c, GeoVector3 centre, double t0, double t1) {
  const auto angle = [&](double t) {
    const GeoVector3 p = reference::DeBoorCurvePoint(c, t);
    double a = std::atan2(p.y - centre.y, p.x - centre.x);
    if (a < 0 || (a == 0 && t > 2)) a += 2 * kPi;
    return a;
  };
  return angle(t1) - angle(t0);
}

// The bench's space spiral: rational, n poles, degree p, even knots.
BSplineCurveData<GeoVector3> Spiral(int degree, int n, double weightSwing) {
  std::vector<GeoVector3> poles;
  std::vector<double> weights;
  for (int i = 0; i < n; ++i) {
    const double a = 0.5 * i;
    poles.push_back({(1 + 0.1 * i) * std::cos(a), (1 + 0.1 * i) * std::sin(a), 0.2 * i});
    weights.push_back(1.0 + weightSwing * (i % 3));
  }
  return Curve(degree, poles, ClampedKnots(n, degree), weights);
}

// Degree 4, 12 poles: inner knots 0.2 twice and 0.6 four times (a corner).
std::vector<double> RepeatedKnots() { return {0, 0, 0, 0, 0, 0.2, 0.2, 0.6, 0.6, 0.6, 0.6, 0.8, 1, 1, 1, 1, 1}; }
std::vector<double> EvenKnots(int count) {
  std::vector<double> knots;
  for (int i = 0; i < count; ++i) knots.push_back(double(i) / (count - 1));
  return knots;
}
BSplineCurveData<GeoVector3> WithKnots(BSplineCurveData<GeoVector3> c, std::vector<double> knots) {
  c.knots = std::move(knots);
  return c;
}

template <class Point>
double Distance(const Point& a, const Point& b) {
  if constexpr (sizeof(Point) == sizeof(GeoVector3))
    return Length3(Sub3(a, b));
  else
    return std::hypot(a.x - b.x, a.y - b.y);
}

template <class Point>
double ReferenceLength(const BSplineCurveData<Point>& c, double t0, double t1, int pieces) {
  constexpr std::array<double, 5> x{0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                    0.9061798459386640};
  constexpr std::array<double, 5> w{0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};
  const auto at = [&](double t) { return reference::DeBoorCurvePoint(c, t); };
  double sum = 0;
  for (std::size_t k = 0; k + 1 < c.knots.size(); ++k) {
    const double a = std::max(c.knots[k], t0), b = std::min(c.knots[k + 1], t1);
    if (!(a < b)) continue;
    const double half = (b - a) / (2 * pieces);
    // Steps a thousandth of a piece: the differences stay inside the span.
    const double h = 2e-3 * half;
    for (int q = 0; q < pieces; ++q) {
      const double mid = a + (2 * q + 1) * half;
      for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = mid + half * x[i];
        // (8 (f(t + h) - f(t - h)) - (f(t + 2h) - f(t - 2h))) / 12 h.
        Point derivative{};
        AddScaled(derivative, at(t + h), 8.0);
        AddScaled(derivative, at(t - h), -8.0);
        AddScaled(derivative, at(t + 2 * h), -1.0);
        AddScaled(derivative, at(t - 2 * h), 1.0);
        sum += half * w[i] * Distance(derivative, Point{}) / (12 * h);
      }
    }
  }
  return sum;
}

struct Case {
  std::string name;
  BSplineCurveData<GeoVector3> curve;
  double t0, t1;
  std::function<double()> exact;  // known lengths
  double relative;
};

std::vector<Case> Cases() {
  const GeoVector3 far{1e5, -3e4, 7};
  const auto corner = Curve(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 0, 1, 2, 2});
  // Poles along one line, bunched unevenly: the speed varies, the length is
  // the distance between the ends.
  const GeoVector3 d{1.0 / 3, 2.0 / 3, 2.0 / 3};
  std::vector<GeoVector3> line;
  for (double s : {0.0, 0.1, 0.15, 0.9, 2.0, 2.1, 3.0}) line.push_back(Scale3(d, s));
  const auto straight = Curve(3, line, ClampedKnots(7, 3), {1, 2, 0.5, 1, 3, 1, 1});
  const auto unit = Circle(1, {0, 0, 0});
  const auto big = Circle(1e4, far);
  const auto tiny = Circle(1e-5, {2, 3, 4});
  const auto quarter = Curve(2, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 0, 0, 1, 1, 1}, {1, std::numbers::sqrt2 / 2, 1});
  return {
      {"corner, whole", corner, 0, 2, [] { return 2.0; }, 1e-14},
      {"corner, across the knot", corner, 0.5, 1.5, [] { return 1.0; }, 1e-14},
      {"corner, clamped to its range", corner, -5, 9, [] { return 2.0; }, 1e-14},
      {"corner, empty", corner, 1, 1, [] { return 0.0; }, 0},
      {"straight, uneven rational cubic", straight, 0, 1, [] { return 3.0; }, 1e-12},
      {"quarter circle", quarter, 0, 1, [] { return kPi; }, 1e-12},
      {"quarter circle, inside", quarter, 0.2, 0.7,
       [=] { return 2 * CircleAngle(quarter, {0, 0, 0}, 0.2, 0.7); }, 1e-12},
      {"unit circle", unit, 0, 4, [] { return 2 * kPi; }, 1e-12},
      {"unit circle, across two knots", unit, 0.3, 2.6, [=] { return CircleAngle(unit, {0, 0, 0}, 0.3, 2.6); },
       1e-12},
      {"circle of 10 km far from the origin", big, 0, 4, [] { return 2 * kPi * 1e4; }, 1e-12},
      // Its poles, 3.6 m from the origin, are themselves held to 1e-11 of its radius.
      {"circle of 10 um", tiny, 0, 4, [] { return 2 * kPi * 1e-5; }, 1e-10},
  };
}

TEST(IntegratedCurveLength, KnownLengthsAreMet) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const double exact = c.exact();
    EXPECT_NEAR(NurbsCurveLength<GeoVector3>(c.curve, c.t0, c.t1), exact, c.relative * exact + 1e-300);
    // The same curve in the plane where it lies in one of constant z.
    BSplineCurveData<GeoVector2> flat;
    flat.degree = c.curve.degree;
    flat.knots = c.curve.knots;
    flat.weights = c.curve.weights;
    for (const GeoVector3& p : c.curve.poles) flat.poles.push_back({p.x, p.y});
    const bool planar = std::all_of(c.curve.poles.begin(), c.curve.poles.end(),
                                    [&](const GeoVector3& p) { return p.z == c.curve.poles.front().z; });
    if (planar) {
      EXPECT_NEAR(NurbsCurveLength<GeoVector2>(flat, c.t0, c.t1), exact, c.relative * exact + 1e-300) << "2D";
    }
  }
}

// Curves whose length only an integration knows: against the fine one here.
// Degree 12 is above the power form's degrees (the basis path); weights of
// 1 and 40 put sharp peaks into the speed, which the rules must halve into.
TEST(IntegratedCurveLength, MatchesAFineIndependentIntegration) {
  struct Fine {
    std::string name;
    BSplineCurveData<GeoVector3> curve;
    double t0, t1;
    int pieces;
  } cases[] = {
      {"degree 7 spiral", Spiral(7, 20, 0.5), 0, 1, 64},
      {"degree 7 spiral, inside", Spiral(7, 20, 0.5), 0.137, 0.861, 64},
      {"degree 3 spiral", Spiral(3, 24, 0.5), 0, 1, 64},
      {"degree 12 spiral", Spiral(12, 20, 0.5), 0, 1, 64},
      {"degree 5, weights up to 40", Spiral(5, 12, 19.5), 0, 1, 1024},
      {"degree 9, not rational", Spiral(9, 16, 0.0), 0.05, 0.95, 64},
      {"degree 4, inner knots twice and four times", WithKnots(Spiral(4, 12, 0.5), RepeatedKnots()), 0, 1, 64},
      // Knots not clamped: the curve between U[p] and U[n], span by span.
      {"degree 3, knots not clamped", WithKnots(Spiral(3, 10, 0.5), EvenKnots(14)), 3.0 / 13, 10.0 / 13, 64},
  };
  for (const Fine& c : cases) {
    SCOPED_TRACE(c.name);
    const double reference = ReferenceLength(c.curve, c.t0, c.t1, c.pieces);
    ASSERT_GT(reference, 1.0);
    EXPECT_NEAR(NurbsCurveLength<GeoVector3>(c.curve, c.t0, c.t1), reference, 1e-9 * reference);
  }
}

// Lengths add up over any split, and do not depend on where knots fall.
TEST(IntegratedCurveLength, LengthsAddUpOverSplits) {
  const auto spiral = Spiral(7, 20, 0.5);
  const double whole = NurbsCurveLength<GeoVector3>(spiral, 0, 1);
  for (double split : {0.0, 1.0 / 13, 0.25, 0.5, 0.999}) {
    const double sum = NurbsCurveLength<GeoVector3>(spiral, 0, split) + NurbsCurveLength<GeoVector3>(spiral, split, 1);
    EXPECT_NEAR(sum, whole, 1e-12 * whole) << split;
  }
}

// A weight that passes through zero sends the curve to infinity: the
// integration ends (its halvings are bounded) and does not answer a length
// that looks sound.
TEST(IntegratedCurveLength, ACurveThroughInfinityEnds) {
  const auto through = Curve(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1}, {1, -1, 1});
  const double length = NurbsCurveLength<GeoVector3>(through, 0, 1);
  EXPECT_FALSE(std::isfinite(length) && length < 1e6) << length;
}

}  // namespace
