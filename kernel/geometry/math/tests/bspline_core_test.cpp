// The B-spline core without COM: basis functions, curve points against the
// textbook de Boor algorithm, surface derivatives against differences, the
// span safeguards, the shape refusals and the principal-curvature cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bspline_basis.h"
#include "bspline_curve.h"
#include "bspline_surface.h"
#include "testing/de_boor_reference.h"

namespace {

using namespace ov;
using namespace ov::geometry;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A clamped knot vector for n poles of degree p over [0, 1] with unevenly
// spaced interior knots, so that no span is a scaled copy of another.
std::vector<double> ClampedKnots(int n, int p) {
  std::vector<double> knots(p + 1, 0.0);
  const int inner = n - p - 1;
  for (int i = 1; i <= inner; ++i) {
    const double x = double(i) / (inner + 1);
    knots.push_back(x + 0.3 * x * (1 - x) * (i % 2 ? 1 : -1) / (inner + 1));
  }
  knots.insert(knots.end(), p + 1, 1.0);
  return knots;
}

template <class Point>
BSplineCurveData<Point> RandomCurve(int n, int p, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
  std::uniform_real_distribution<double> weight(0.3, 3.0);
  BSplineCurveData<Point> c;
  c.degree = p;
  c.knots = ClampedKnots(n, p);
  for (int i = 0; i < n; ++i) {
    Point pole;
    pole.x = coordinate(random);
    pole.y = coordinate(random);
    if constexpr (requires { pole.z; }) pole.z = coordinate(random);
    c.poles.push_back(pole);
    c.weights.push_back(weight(random));
  }
  return c;
}

BSplineSurfaceData RandomSurface(int nu, int nv, int du, int dv, bool rational, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
  std::uniform_real_distribution<double> weight(0.3, 3.0);
  BSplineSurfaceData s;
  s.nu = nu, s.nv = nv, s.du = du, s.dv = dv;
  s.knotsU = ClampedKnots(nu, du);
  s.knotsV = ClampedKnots(nv, dv);
  for (int k = 0; k < nu * nv; ++k) {
    s.poles.push_back({coordinate(random), coordinate(random), coordinate(random)});
    s.weights.push_back(rational ? weight(random) : 1.0);
  }
  return s;
}

double Distance(const GeoVector3& a, const GeoVector3& b) { return Length3(Sub3(a, b)); }
double Distance(const GeoVector2& a, const GeoVector2& b) { return Length2(Sub2(a, b)); }

// ---- Shape checks -------------------------------------------------------------

TEST(BSplineShape, CountFaultsAreNamed) {
  struct Case {
    std::int64_t order, poles;
    BSplineCountFault fault;
  } cases[] = {
      {0, 3, BSplineCountFault::kOrderNotPositive},  {-2, 3, BSplineCountFault::kOrderNotPositive},
      {2, 0, BSplineCountFault::kPoleCountNotPositive}, {2, -1, BSplineCountFault::kPoleCountNotPositive},
      {31, 40, BSplineCountFault::kDegreeTooHigh},   {4, 3, BSplineCountFault::kTooFewPoles},
      {1, 1, BSplineCountFault::kNone},              {30, 30, BSplineCountFault::kNone},
      {4, 1LL << 40, BSplineCountFault::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckBSplineCounts(c.order, c.poles), c.fault) << "order " << c.order << ", poles " << c.poles;
}

TEST(BSplineShape, FirstDecreasingKnotFindsDropsAndNaNs) {
  struct Case {
    std::vector<double> knots;
    std::ptrdiff_t index;
  } cases[] = {
      {{0, 0, 1, 1}, -1},      {{2, 2, 2, 2}, -1}, {{0, 0, 1, 0.5, 1}, 3},
      {{kNaN, 0, 1, 1}, 0},    {{0, 0, kNaN, 1}, 2}, {{0, 1, 1, kNaN}, 3},
      {{-1e300, 1e300}, -1},   {{1, 0}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstDecreasingKnot(c.knots), c.index);
}

// ---- Basis functions ----------------------------------------------------------

// Partition of unity, and derivatives that agree with differences of the
// functions themselves (on a fixed span, away from its ends).
TEST(BSplineBasis, FunctionsSumToOneAndDerivativesMatchDifferences) {
  for (int p : {0, 1, 2, 3, 5, 7, kMaxBSplineDegree}) {
    SCOPED_TRACE(p);
    const int n = p + 4;
    const std::vector<double> knots = ClampedKnots(n, p);
    for (double t : {0.05, 0.41, 0.77}) {
      const int s = FindKnotSpan(knots, n, p, t);
      BasisDerivatives ders;
      BasisFunctionDerivatives(knots, s, p, t, 2, ders);
      BasisRow plain;
      BasisFunctions(knots, s, p, t, plain);
      const double h = 1e-6;
      BasisRow below, above;
      BasisFunctions(knots, s, p, t - h, below);
      BasisFunctions(knots, s, p, t + h, above);
      double sum = 0, sum1 = 0, sum2 = 0;
      for (int j = 0; j <= p; ++j) {
        EXPECT_NEAR(ders[0][j], plain[j], 1e-14);
        EXPECT_NEAR(ders[1][j], (above[j] - below[j]) / (2 * h), 1e-5 * (1 + std::fabs(ders[1][j])));
        sum += ders[0][j], sum1 += ders[1][j], sum2 += ders[2][j];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12);
      EXPECT_NEAR(sum1, 0.0, 1e-8);
      EXPECT_NEAR(sum2, 0.0, 1e-4);
      if (p < 2) {
        EXPECT_EQ(ders[2][0], 0.0) << "second derivatives vanish below degree 2";
      }
    }
  }
}

// ---- Curves -------------------------------------------------------------------

template <class Point>
void ExpectCurveMatchesDeBoor(int p) {
  SCOPED_TRACE(p);
  const auto curve = RandomCurve<Point>(p + 5, p, 17u + p);
  // Knots, mid-span values, below the range and (extrapolated) above it.
  std::vector<double> params = {-0.5, 0.0, 1.0, 1.25};
  for (int i = 1; i < 40; ++i) params.push_back(i / 40.0);
  params.insert(params.end(), curve.knots.begin(), curve.knots.end());
  for (double t : params) {
    const Point expected = reference::DeBoorCurvePoint(curve, t);
    const Point actual = NurbsCurvePoint(curve, t);
    EXPECT_LE(Distance(actual, expected), 1e-10 * (1 + Distance(expected, Point{}))) << "t = " << t;
  }
  EXPECT_LE(Distance(NurbsCurvePoint(curve, -3.0), curve.poles.front()), 1e-14) << "below the range: the first pole";
  EXPECT_LE(Distance(NurbsCurvePoint(curve, 1.0), curve.poles.back()), 1e-14);
}

TEST(NurbsCurvePoint, MatchesDeBoorAtEveryDegree) {
  for (int p : {0, 1, 2, 3, 7, kMaxBSplineDegree}) {
    ExpectCurveMatchesDeBoor<GeoVector3>(p);
    ExpectCurveMatchesDeBoor<GeoVector2>(p);
  }
}

// Knot vectors the definition cannot evaluate stay inside the arrays: an
// unclamped vector does not reach before the first pole, and an end knot
// repeated once too often answers the limit from below, not 0/0.
TEST(NurbsCurvePoint, SpanSafeguardsKeepOddKnotsInsideThePoles) {
  BSplineCurveData<GeoVector3> unclamped;
  unclamped.degree = 2;
  unclamped.poles = {{0, 0, 0}, {1, 2, 0}, {3, 2, 0}};
  unclamped.weights = {1, 1, 1};
  unclamped.knots = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(FindKnotSpan(unclamped.knots, 3, 2, 0.5), 2);
  const GeoVector3 p = NurbsCurvePoint(unclamped, 0.5);
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));

  BSplineCurveData<GeoVector3> overRepeated;
  overRepeated.degree = 1;
  overRepeated.poles = {{0, 0, 0}, {1, 0, 0}, {7, 7, 7}};
  overRepeated.weights = {1, 1, 1};
  overRepeated.knots = {0, 0, 1, 1, 1};
  EXPECT_EQ(FindKnotSpan(overRepeated.knots, 3, 1, 1.0), 1);
  EXPECT_EQ(Distance(NurbsCurvePoint(overRepeated, 1.0), {1, 0, 0}), 0.0);
}

// The span-caching evaluator agrees with the one-point evaluator whatever the
// order of the parameters: along the curve, backwards, off both ends, on the
// knots, and on knot vectors that have no span to keep.
template <class Point>
void ExpectEvaluatorMatchesPoints(const BSplineCurveData<Point>& curve) {
  std::vector<double> params = {-0.5, 1.25, kNaN};
  for (int i = 0; i <= 60; ++i) params.push_back(i / 60.0);
  for (int i = 60; i >= 0; i -= 7) params.push_back(i / 60.0);
  params.insert(params.end(), curve.knots.begin(), curve.knots.end());
  NurbsCurveEvaluator<Point> at(curve);
  for (double t : params) {
    const Point expected = NurbsCurvePoint(curve, t);
    const Point actual = at.At(t);
    if (std::isnan(expected.x)) {
      EXPECT_TRUE(std::isnan(actual.x)) << "t = " << t;
      continue;
    }
    EXPECT_LE(Distance(actual, expected), 1e-12 * (1 + Distance(expected, Point{}))) << "t = " << t;
  }
}

TEST(NurbsCurveEvaluator, AgreesWithTheOnePointEvaluator) {
  for (int p : {0, 1, 2, 3, 5, 7, 9, 10, kMaxBSplineDegree}) {
    SCOPED_TRACE(p);
    ExpectEvaluatorMatchesPoints(RandomCurve<GeoVector3>(p + 9, p, 41u + p));
    ExpectEvaluatorMatchesPoints(RandomCurve<GeoVector2>(p + 2, p, 43u + p));
  }
  BSplineCurveData<GeoVector3> odd = RandomCurve<GeoVector3>(5, 2, 7u);
  for (const std::vector<double>& knots : {std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7},    // unclamped
                                           std::vector<double>{0, 0, 0, 0.5, 0.5, 0.5, 1, 1},  // a double knot inside
                                           std::vector<double>{0, 0, 0, 1, 1, 1, 1, 1},    // over-repeated end
                                           std::vector<double>{0, 0, 0, 0.7, 0.4, 1, 1, 1}}) {  // decreasing
    odd.knots = knots;
    ExpectEvaluatorMatchesPoints(odd);
  }
}

// The power form of a span gives the basis functions of BasisFunctions at
// every t of the span, at every degree it serves, beside knots of every
// multiplicity; spans of no length and higher degrees have none.
TEST(SpanPowerForm, GivesTheBasisFunctionsOnItsSpan) {
  for (int p = 0; p <= SpanPowerForm::kMaxDegree; ++p) {
    SCOPED_TRACE(p);
    std::vector<double> knots(p + 1, 0.0);
    knots.push_back(0.13);
    knots.insert(knots.end(), std::max(p, 1), 0.41);  // a knot of multiplicity p inside
    knots.insert(knots.end(), {0.47, 0.9});
    knots.insert(knots.end(), p + 1, 1.0);
    const int n = static_cast<int>(knots.size()) - p - 1;
    int spans = 0;
    for (int s = p; s < n; ++s) {
      if (!(knots[s] < knots[s + 1])) continue;
      ++spans;
      SpanPowerForm form;
      ASSERT_TRUE(form.Build(knots, s, p));
      for (double a : {0.0, 0.21, 0.5, 0.77, 1.0}) {
        const double t = knots[s] + a * (knots[s + 1] - knots[s]);
        BasisRow expected;
        BasisFunctions(knots, s, p, t, expected);
        const double x = (t - form.start) * form.scale;
        for (int j = 0; j <= p; ++j) {
          double value = form.coefficients[p][j];
          for (int k = p - 1; k >= 0; --k) value = value * x + form.coefficients[k][j];
          EXPECT_NEAR(value, expected[j], 1e-11) << "span " << s << ", t " << t << ", N_" << j;
        }
      }
    }
    EXPECT_EQ(spans, 5);
  }
  SpanPowerForm form;
  EXPECT_FALSE(form.Build(std::vector<double>{0, 0, 0.5, 0.5, 1, 1}, 2, 1));  // [0.5, 0.5)
  const std::vector<double> high = ClampedKnots(SpanPowerForm::kMaxDegree + 2, SpanPowerForm::kMaxDegree + 1);
  EXPECT_FALSE(form.Build(high, SpanPowerForm::kMaxDegree + 1, SpanPowerForm::kMaxDegree + 1));
}

// Doubles compared as their bits: -0.0 is not 0.0, and a NaN matches itself.
std::vector<std::uint64_t> BitsOf(std::initializer_list<double> values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}
std::vector<std::uint64_t> BitsOf(const GeoVector3& p) { return BitsOf({p.x, p.y, p.z}); }

// A kept curve evaluator answers a fresh one's bits whatever it was asked
// before (forwards, backwards, off the ends, on knots), with weights all 1
// as with weights; its state is sized by the degree.
TEST(NurbsCurveEvaluator, AnswersAreAFreshEvaluatorsToTheBit) {
  std::vector<double> params = {0.5, -0.5, 1.25, 0.3};
  for (int i = 0; i <= 40; ++i) params.push_back(i / 40.0);
  for (int i = 40; i >= 0; i -= 3) params.push_back(i / 40.0);
  for (int p : {1, 3, 7, 9, 10}) {
    for (bool rational : {false, true}) {
      SCOPED_TRACE(std::to_string(p) + (rational ? " rational" : ""));
      BSplineCurveData<GeoVector3> c = RandomCurve<GeoVector3>(p + 9, p, 51u + p);
      if (!rational) c.weights.assign(c.weights.size(), 1.0);
      params.insert(params.end(), c.knots.begin(), c.knots.end());
      NurbsCurveEvaluator<GeoVector3> kept(c);
      for (double t : params) {
        NurbsCurveEvaluator<GeoVector3> fresh(c);
        const GeoVector3 expected = fresh.At(t);
        EXPECT_EQ(BitsOf(kept.At(t)), BitsOf(expected)) << "t = " << t;
        EXPECT_LE(Distance(expected, NurbsCurvePoint(c, t)), 1e-12 * (1 + Length3(expected))) << "t = " << t;
      }
      if (p == 3) {
        EXPECT_LE(kept.BytesHeld(), rational ? 256u : 224u);
      }
    }
  }
}

// ---- Surfaces -----------------------------------------------------------------

struct SurfaceCase {
  const char* name;
  int nu, nv, du, dv;
  bool rational;
};
const SurfaceCase kSurfaces[] = {
    {"bilinear", 2, 2, 1, 1, false},       {"rational bilinear", 3, 2, 1, 1, true},
    {"rational 2 x 1", 4, 3, 2, 1, true},  {"bicubic", 6, 5, 3, 3, false},
    {"rational bicubic", 6, 5, 3, 3, true}, {"rational 5 x 2", 7, 4, 5, 2, true},
};

// The one evaluator is exact for every degree: points agree with de Boor,
// first derivatives with differences of points, second derivatives with
// differences of first derivatives (Suv included, at every degree).
TEST(NurbsSurfaceEvaluator, PointsAndDerivativesAgreeWithDeBoorAndDifferences) {
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(c.name);
    const BSplineSurfaceData s = RandomSurface(c.nu, c.nv, c.du, c.dv, c.rational, 5u + c.du * 7 + c.dv);
    for (double u : {0.0, 0.137, 0.61, 0.883})
      for (double v : {0.071, 0.52, 0.93, 1.0}) {
        const double h = 1e-6;
        const auto at = [&](double du, double dv) { return EvaluateNurbsSurface(s, u + du, v + dv, 2); };
        const SurfaceDerivatives d = at(0, 0);
        const auto near = [](const GeoVector3& actual, const GeoVector3& expected, double tolerance) {
          return Distance(actual, expected) <= tolerance * (1 + Length3(expected));
        };
        const auto diff = [&](const GeoVector3& plus, const GeoVector3& minus) {
          return Scale3(Sub3(plus, minus), 1 / (2 * h));
        };
        EXPECT_TRUE(near(d.S, reference::DeBoorSurfacePoint(s, u, v), 1e-12)) << u << ", " << v;
        if (u == 0.0 || v == 1.0) continue;  // differences would step off the patch
        EXPECT_TRUE(near(d.Su, diff(at(h, 0).S, at(-h, 0).S), 1e-5)) << u << ", " << v;
        EXPECT_TRUE(near(d.Sv, diff(at(0, h).S, at(0, -h).S), 1e-5)) << u << ", " << v;
        EXPECT_TRUE(near(d.Suu, diff(at(h, 0).Su, at(-h, 0).Su), 1e-5)) << u << ", " << v;
        EXPECT_TRUE(near(d.Suv, diff(at(0, h).Su, at(0, -h).Su), 1e-5)) << u << ", " << v;
        EXPECT_TRUE(near(d.Svv, diff(at(0, h).Sv, at(0, -h).Sv), 1e-5)) << u << ", " << v;
      }
  }
}

// The reported second-order frame keeps the long-standing zero Suu and Svv
// along directions of degree 1, but not the zero Suv of degree-1 patches.
TEST(NurbsSurfaceD2, ZeroesSecondDerivativesOfDegreeOneDirectionsOnly) {
  const BSplineSurfaceData s = RandomSurface(3, 2, 1, 1, true, 99u);
  const SurfaceDerivatives exact = EvaluateNurbsSurface(s, 0.3, 0.6, 2);
  ASSERT_GT(Length3(exact.Suu), 1e-3) << "a rational degree-1 direction curves";
  const SurfaceDerivatives reported = NurbsSurfaceD2(s, 0.3, 0.6);
  EXPECT_EQ(Length3(reported.Suu), 0.0);
  EXPECT_EQ(Length3(reported.Svv), 0.0);
  EXPECT_EQ(Distance(reported.Suv, exact.Suv), 0.0);
  EXPECT_GT(Length3(reported.Suv), 1e-3);
}

// The row-caching evaluator agrees with the one-point evaluators at every
// order, walking a grid by rows and by columns and stepping off the patch.
TEST(NurbsSurfaceEvaluator, CachingEvaluatorAgreesWithTheOnePointEvaluators) {
  const auto near = [](const GeoVector3& actual, const GeoVector3& expected) {
    return Distance(actual, expected) <= 1e-11 * (1 + Length3(expected));
  };
  std::vector<double> values = {-0.25, 1.2};
  for (int i = 0; i <= 12; ++i) values.push_back(i / 12.0);
  for (const SurfaceCase& c : kSurfaces) {
    SCOPED_TRACE(c.name);
    const BSplineSurfaceData s = RandomSurface(c.nu, c.nv, c.du, c.dv, c.rational, 11u + c.du * 5 + c.dv);
    NurbsSurfaceEvaluator at(s);
    for (bool byRows : {true, false})
      for (double a : values)
        for (double b : values) {
          const double u = byRows ? b : a, v = byRows ? a : b;
          EXPECT_TRUE(near(at.Point(u, v), NurbsSurfacePoint(s, u, v))) << u << ", " << v;
          const SurfaceDerivatives d1 = at.D1(u, v), e1 = NurbsSurfaceD1(s, u, v);
          EXPECT_TRUE(near(d1.Su, e1.Su) && near(d1.Sv, e1.Sv) && near(d1.normal, e1.normal)) << u << ", " << v;
          const SurfaceDerivatives d2 = at.D2(u, v), e2 = NurbsSurfaceD2(s, u, v);
          for (auto [actual, expected] : {std::pair{d2.S, e2.S}, {d2.Suu, e2.Suu}, {d2.Suv, e2.Suv},
                                          {d2.Svv, e2.Svv}, {d2.normal, e2.normal}})
            EXPECT_TRUE(near(actual, expected)) << u << ", " << v;
        }
  }
}

// One evaluator per order, as the server objects keep them: a grid walked by
// rows, by columns, and by points that change both parameters every time
// (each leaving the kept line, often the patch), all derivatives agreeing.
TEST(NurbsSurfaceEvaluator, EveryWalkOrderAgreesAtEveryOrder) {
  const auto near = [](const GeoVector3& actual, const GeoVector3& expected) {
    return Distance(actual, expected) <= 1e-11 * (1 + Length3(expected));
  };
  constexpr int kSide = 9;
  const auto grid = [](int i) { return -0.1 + 1.2 * i / (kSide - 1); };
  struct Walk {
    const char* name;
    std::pair<double, double> (*at)(int step, double (*grid)(int));
  };
  const Walk walks[] = {
      {"rows", [](int i, double (*g)(int)) { return std::pair{g(i % kSide), g(i / kSide)}; }},
      {"columns", [](int i, double (*g)(int)) { return std::pair{g(i / kSide), g(i % kSide)}; }},
      {"scattered",
       [](int i, double (*g)(int)) { return std::pair{g((i * 5) % kSide), g((i * 7 + i / kSide) % kSide)}; }},
  };
  for (const SurfaceCase& c : kSurfaces)
    for (int order = 0; order <= 2; ++order)
      for (const Walk& walk : walks) {
        SCOPED_TRACE(std::string(c.name) + ", " + walk.name + ", order " + std::to_string(order));
        const BSplineSurfaceData s = RandomSurface(c.nu, c.nv, c.du, c.dv, c.rational, 17u + c.du * 3 + c.dv);
        NurbsSurfaceEvaluator at(s);
        for (int i = 0; i < kSide * kSide; ++i) {
          const auto [u, v] = walk.at(i, grid);
          const SurfaceDerivatives d = at.Evaluate(u, v, order), e = EvaluateNurbsSurface(s, u, v, order);
          EXPECT_TRUE(near(d.S, e.S) && near(d.Su, e.Su) && near(d.Sv, e.Sv) && near(d.Suu, e.Suu) &&
                      near(d.Suv, e.Suv) && near(d.Svv, e.Svv))
              << u << ", " << v;
          if (order == 0) {
            EXPECT_TRUE(near(at.Point(u, v), e.S)) << u << ", " << v;
          }
        }
      }
}

// What a surface evaluator answers, as bits: every field.
std::vector<std::uint64_t> BitsOf(const SurfaceDerivatives& d) {
  std::vector<std::uint64_t> bits;
  for (const GeoVector3& v : {d.S, d.Su, d.Sv, d.Suu, d.Suv, d.Svv, d.normal}) {
    const std::vector<std::uint64_t> b = BitsOf(v);
    bits.insert(bits.end(), b.begin(), b.end());
  }
  return bits;
}

// One evaluator asked for every kind of answer in turn, as a server object's
// kept one is: walking a grid by rows, by columns, and scattered (off the
// patch too), each answer is a fresh evaluator's to the bit, whichever path
// (kept row, new row, new patch) computed it, with weights all 1 or not.
TEST(NurbsSurfaceEvaluator, AnswersAreAFreshEvaluatorsToTheBitInEveryWalkAndOrderMix) {
  constexpr int kSide = 9;
  const auto grid = [](int i) { return -0.1 + 1.2 * i / (kSide - 1); };
  using Walk = std::pair<double, double> (*)(int step, double (*grid)(int));
  const std::pair<const char*, Walk> walks[] = {
      {"rows", [](int i, double (*g)(int)) { return std::pair{g(i % kSide), g(i / kSide)}; }},
      {"columns", [](int i, double (*g)(int)) { return std::pair{g(i / kSide), g(i % kSide)}; }},
      {"scattered",
       [](int i, double (*g)(int)) { return std::pair{g((i * 5) % kSide), g((i * 7 + i / kSide) % kSide)}; }},
      // Across the spans in turn along each row, as a walk round a face does:
      // patches kept, taken again and (past the slots) built anew.
      {"spans in turn", [](int i, double (*g)(int)) { return std::pair{g((i * 4) % kSide), g(i / kSide)}; }},
  };
  // The kinds of answer, asked in a cycle that differs from point to point.
  const auto ask = [](NurbsSurfaceEvaluator& at, int kind, double u, double v) {
    switch (kind) {
      case 0: {
        SurfaceDerivatives d;
        d.S = at.Point(u, v);
        return d;
      }
      case 1: return at.D1(u, v);
      case 2: return at.D2(u, v);
      case 3: return at.SecondDerivatives(u, v);
      default: return at.Evaluate(u, v, kind - 4);
    }
  };
  for (const SurfaceCase& c : kSurfaces)
    for (const auto& [name, walk] : walks) {
      SCOPED_TRACE(std::string(c.name) + ", " + name);
      const BSplineSurfaceData s = RandomSurface(c.nu, c.nv, c.du, c.dv, c.rational, 23u + c.du * 3 + c.dv);
      NurbsSurfaceEvaluator kept(s);
      for (int i = 0; i < kSide * kSide; ++i) {
        const auto [u, v] = walk(i, grid);
        for (int kind : {(i * 3) % 7, (i + 2) % 7}) {
          NurbsSurfaceEvaluator fresh(s);
          EXPECT_EQ(BitsOf(ask(kept, kind, u, v)), BitsOf(ask(fresh, kind, u, v)))
              << "kind " << kind << " at " << u << ", " << v;
        }
      }
    }
}

// With weights all 1 a point and first derivatives of degrees up to 3 each
// way take paths unrolled for their degrees; the other orders take the
// loops of any degree. Every pair of degrees (4: past the unrolled ones)
// answers the same bits either way, along rows, down columns and scattered
// across the spans, and on the surface (de Boor).
TEST(NurbsSurfaceEvaluator, UnrolledDegreePathsGiveTheLoopsBits) {
  const auto near = [](const GeoVector3& actual, const GeoVector3& expected) {
    return Distance(actual, expected) <= 1e-11 * (1 + Length3(expected));
  };
  constexpr int kSide = 7;
  const auto grid = [](int i) { return -0.05 + 1.1 * i / (kSide - 1); };
  for (int du = 1; du <= 4; ++du)
    for (int dv = 1; dv <= 4; ++dv) {
      SCOPED_TRACE(std::to_string(du) + " x " + std::to_string(dv));
      const BSplineSurfaceData s = RandomSurface(du + 3, dv + 2, du, dv, false, 41u + unsigned(du * 5 + dv));
      NurbsSurfaceEvaluator unrolled(s), loops(s);
      for (int i = 0; i < 3 * kSide * kSide; ++i) {
        const int k = i % (kSide * kSide), walk = i / (kSide * kSide);
        const int a = walk == 2 ? (k * 5) % kSide : k % kSide, b = walk == 2 ? (k * 3 + k / kSide) % kSide : k / kSide;
        const double u = grid(walk == 1 ? b : a), v = grid(walk == 1 ? a : b);
        const GeoVector3 point = unrolled.Point(u, v);
        const SurfaceDerivatives first = unrolled.Evaluate(u, v, 1), second = loops.Evaluate(u, v, 2);
        EXPECT_EQ(BitsOf(point), BitsOf(loops.Evaluate(u, v, 0).S)) << u << ", " << v;
        for (auto [mine, theirs] : {std::pair{first.S, second.S}, {first.Su, second.Su}, {first.Sv, second.Sv}})
          EXPECT_EQ(BitsOf(mine), BitsOf(theirs)) << u << ", " << v;
        EXPECT_TRUE(near(point, NurbsSurfacePoint(s, u, v))) << u << ", " << v;
      }
    }
}

// What an evaluator keeps is sized by the surface's degrees and spans and
// serves every derivative order: at most four span patches, each with its
// row; a bicubic patch and its row take under a kilobyte, a bilinear one a
// third of that, and the one patch of a plane (one span each way) lives in
// the evaluator itself, asking nothing of the heap. The evaluator carries a
// view of its surface's arrays and counts (80 bytes), as a surface object may
// hold them in itself rather than in vectors whose blocks stay put.
TEST(NurbsSurfaceEvaluator, KeepsStateSizedByTheDegreesAndSpans) {
  struct Case {
    const char* name;
    int n, degree;
    bool rational;
    std::size_t bound;
  } cases[] = {
      {"bilinear, one span", 2, 1, false, 560},   {"rational bilinear, one span", 2, 1, true, 560},
      {"bilinear, 3 x 3 spans", 4, 1, false, 1980}, {"rational bilinear, 3 x 3 spans", 4, 1, true, 2280},
      {"bicubic, 5 x 5 spans", 8, 3, false, 4080},  {"rational bicubic, 5 x 5 spans", 8, 3, true, 4580},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BSplineSurfaceData s = RandomSurface(c.n, c.n, c.degree, c.degree, c.rational, 29u);
    NurbsSurfaceEvaluator at(s);
    const std::size_t unasked = at.BytesHeld();
    for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
      at.Point(t, t);
      at.D1(t, 1 - t);
      at.D2(1 - t, t);
    }
    EXPECT_LE(at.BytesHeld(), c.bound);
    if (c.n == 2) {
      EXPECT_EQ(at.BytesHeld(), unasked);
    } else {
      EXPECT_GT(at.BytesHeld(), unasked);
    }
  }
}

// Below the first knots a surface evaluates at them; the normal of a frame
// whose tangents vanish is the zero vector, never NaN.
TEST(NurbsSurfaceEvaluator, ClampsBelowTheRangeAndDegeneratesToAZeroNormal) {
  const BSplineSurfaceData s = RandomSurface(4, 4, 2, 2, true, 3u);
  EXPECT_EQ(Distance(NurbsSurfacePoint(s, -1.0, -7.0), NurbsSurfacePoint(s, 0.0, 0.0)), 0.0);

  BSplineSurfaceData collapsed = s;
  for (auto& pole : collapsed.poles) pole = {};
  for (const SurfaceDerivatives& d : {NurbsSurfaceD1(collapsed, 0.5, 0.5), NurbsSurfaceD2(collapsed, 0.5, 0.5)})
    EXPECT_EQ(Length3(d.normal), 0.0);
}

// ---- Principal curvatures -------------------------------------------------------

TEST(PrincipalCurvatures, RootsOfTheCharacteristicEquation) {
  const GeoVector3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, o{};
  // A second-order frame with the normal z.
  const auto frame = [&](GeoVector3 su, GeoVector3 sv, GeoVector3 suu, GeoVector3 suv, GeoVector3 svv) {
    SurfaceDerivatives d;
    d.Su = su, d.Sv = sv, d.Suu = suu, d.Suv = suv, d.Svv = svv, d.normal = z;
    return d;
  };
  struct Case {
    const char* name;
    SurfaceDerivatives d;
    double larger, smaller;
  } cases[] = {
      // Sv, Su orthonormal, normal z: L = Svv.z, M = Suv.z, N2 = Suu.z.
      {"flat", frame(x, y, o, o, o), 0.0, 0.0},
      {"cylinder", frame(x, y, Scale3(z, 0.5), o, o), 0.5, 0.0},
      {"saddle", frame(x, y, o, z, o), 1.0, -1.0},
      {"sphere (double root)", frame(x, y, Scale3(z, -2), o, Scale3(z, -2)), -2.0, -2.0},
      // Parallel tangents: a = 0. With b = 0 too both stay 1.0.
      {"degenerate tangents", frame(x, x, o, o, o), 1.0, 1.0},
      // a = 0, b = 2 F M - G L - E N2 = 3, c = L N2 - M^2 = -4: both -c / b.
      {"one root", frame(x, x, o, Scale3(z, 2), z), 4.0 / 3, 4.0 / 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrincipalCurvatures k = CurvaturesOf(c.d);
    EXPECT_NEAR(k.larger, c.larger, 1e-12);
    EXPECT_NEAR(k.smaller, c.smaller, 1e-12);
  }
}

}  // namespace
