// The B-spline basis (the span-local evaluation against the recursion) and
// the points of curves and rational surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry_builders.h"
#include "toolkit/angle_constants.h"
#include "toolkit/knot_vectors.h"

namespace {

using namespace ov;
using namespace ov::geometry_test;

// Tests that build records through the geometry builders use PoolTest as their base.
class EvaluationTest : public PoolTest {};

TEST(Binomials, FactorialAndBinomial) {
  // These are exact double results for the small values used by the Bernstein comparison below,
  // e.g. C(10,5) = 252.
  EXPECT_EQ(factorial(0), 1.0);
  EXPECT_EQ(factorial(5), 120.0);
  EXPECT_EQ(binomial(7, 0), 1.0);
  EXPECT_EQ(binomial(7, 1), 7.0);
  EXPECT_EQ(binomial(7, 3), 35.0);
  EXPECT_EQ(binomial(7, 7), 1.0);
  EXPECT_EQ(binomial(10, 5), 252.0);
}

// Knot vectors with interior multiplicities, clamped and not.
std::vector<std::vector<double>> KnotCases(int p, std::mt19937& random) {
  // Each degree gets four variants. Even variants are clamped, with p + 1 copies of each end knot.
  // Odd variants have single end knots and are padded upward to at least 2p + 2 knots, which
  // leaves p + 1 basis functions. Variants 2 and 3 repeat their second interior knot p times.
  // Steps between distinct knots are 0.2 to 1.5, drawn from the caller's seeded generator, so runs
  // repeat exactly.
  std::uniform_real_distribution<double> step(0.2, 1.5);
  std::vector<std::vector<double>> cases;
  for (int variant = 0; variant < 4; ++variant) {
    std::vector<double> knots;
    double value = 0.0;
    const bool clamped = variant % 2 == 0;
    for (int i = 0; i < (clamped ? p + 1 : 1); ++i) knots.push_back(value);
    const int interior = 2 + variant;
    for (int k = 0; k < interior; ++k) {
      value += step(random);
      const int repeat = variant >= 2 && k == 1 ? p : 1;  // a knot of multiplicity p
      for (int r = 0; r < repeat; ++r) knots.push_back(value);
    }
    value += step(random);
    for (int i = 0; i < (clamped ? p + 1 : 1); ++i) knots.push_back(value);
    if (!clamped)
      while (static_cast<int>(knots.size()) < 2 * p + 2) knots.push_back(value += step(random));
    cases.push_back(knots);
  }
  return cases;
}

// basis_functions_at returns only the window of values starting at index first. Every index
// outside that window must match the recursive bspline_basis by being zero.
TEST(BSplineBasis, SpanLocalValuesEqualTheRecursion) {
  std::mt19937 random(1234);
  for (int p = 1; p <= 5; ++p) {
    for (const std::vector<double>& knots : KnotCases(p, random)) {
      // There are knots - p - 1 basis functions. The NURBS case below, for example, has 7 knots at
      // degree 2, giving 4.
      const int n = static_cast<int>(knots.size()) - p - 1;
      // The samples are every knot, a point 37% into each span, just past the last knot, and one
      // unit beyond each end. A span of zero length gives its knot again. The points beyond the
      // ends check that both evaluations agree outside the knot range as well.
      std::vector<double> samples(knots.begin(), knots.end());  // every knot, interior ones included
      for (int k = 0; k + 1 < static_cast<int>(knots.size()); ++k)
        samples.push_back(knots[k] + 0.37 * (knots[k + 1] - knots[k]));
      samples.push_back(knots.back() + 5e-11);  // inside the widened last span
      samples.push_back(knots.back() + 1.0);
      samples.push_back(knots.front() - 1.0);
      for (double t : samples) {
        int first = 0;
        std::vector<double> basis;
        basis_functions_at(knots, p, n, t, &first, &basis);
        for (int i = 0; i < n; ++i) {
          const int k = i - first;
          const double local = k >= 0 && k < static_cast<int>(basis.size()) ? basis[static_cast<std::size_t>(k)] : 0.0;
          // bspline_basis takes the order p + 1, not the degree, followed by the degree and the
          // count.
          EXPECT_NEAR(local, bspline_basis(i, p + 1, t, knots.data(), p, n), 1e-13)
              << "p " << p << " i " << i << " t " << t;
        }
      }
    }
  }
}

// A degree past the basis's stack storage (one Bezier span of degree 15)
// goes through its kept storage to the same values; a parameter that is no
// number weighs no pole, over the whole basis as before.
TEST(BSplineBasis, HighDegreeAndNoNumber) {
  const int p = 15;
  // Sixteen zeros and sixteen twos make one span of degree 15 with 16 basis functions, all inside
  // the window that starts at 0. The same workspace is reused across calls.
  std::vector<double> knots(16, 0.0);
  knots.insert(knots.end(), 16, 2.0);
  const int n = 16;
  basis_workspace workspace;
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    int first = -1;
    basis_functions_at(knots, p, n, t, &first, &workspace);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(workspace.values.size(), 16U);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      const double value = workspace.values[static_cast<std::size_t>(i)];
      // The Bernstein polynomial of degree 15 at t / 2: an oracle apart from
      // the recursion.
      const double s = t / 2.0;
      // On [0, 2] this single-span basis equals the Bernstein polynomials in s = t / 2. At t = 1
      // and i = 7, for example, the value is C(15,7) / 2^15.
      EXPECT_NEAR(value, binomial(p, i) * std::pow(s, i) * std::pow(1.0 - s, p - i), 1e-12) << "t " << t << " i " << i;
      sum += value;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << t;
  }
  // Each knot vector has degree + 2 functions (2(degree + 1) + 1 knots, minus degree + 1). With a
  // NaN parameter all of them must come back as zeros from index 0, for degrees on both sides of
  // the stack storage.
  for (int degree : {1, 3, 15}) {
    std::vector<double> clamped(static_cast<std::size_t>(degree) + 1, 0.0);
    clamped.push_back(0.5);
    clamped.insert(clamped.end(), static_cast<std::size_t>(degree) + 1, 1.0);
    const int count = static_cast<int>(clamped.size()) - degree - 1;
    int first = -1;
    basis_functions_at(clamped, degree, count, std::nan(""), &first, &workspace);
    EXPECT_EQ(first, 0) << degree;
    ASSERT_EQ(workspace.values.size(), static_cast<std::size_t>(count)) << degree;
    for (double value : workspace.values) EXPECT_EQ(value, 0.0) << degree;
  }
}

// The implied knots written straight into arrays are the knot sequences'
// (their own vectors, the oracle) for every form, including forms whose
// counts imply no knot at all.
TEST(ImpliedKnots, WrittenIntoArraysAsTheSequences) {
  struct Case {
    entity_code code;
    int n, p;
  };
  // The oracle chooses the sequence builder by code: 122 and 233 give piecewise Bezier knots, 123
  // and 234 give single Bezier knots, and any other code gives quasi-uniform knots.
  const auto oracle = [](const Case& c) {
    switch (c.code) {
      case 122:
      case 233: return piecewise_bezier_knots(c.n, c.p);
      case 123:
      case 234: return bezier_knots(c.p);
      default: return quasi_uniform_knots(c.n, c.p);
    }
  };
  int checked = 0;
  for (const Case c : {Case{121, 2, 1}, Case{121, 7, 3}, Case{125, 4, 3}, Case{121, 2, 3}, Case{122, 7, 3},
                       Case{122, 5, 2}, Case{233, 9, 2}, Case{123, 4, 3}, Case{234, 2, 1}, Case{123, 2, 1},
                       Case{232, 6, 2}, Case{121, 40, 1}}) {
    SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.n) + " " + std::to_string(c.p));
    const knot_sequence expected = oracle(c);
    // The arrays are prefilled with -1, so any entry that write_implied_knots leaves unwritten
    // fails the comparison with the oracle.
    const int count = implied_knot_count(c.code, c.n, c.p);
    ASSERT_EQ(count, static_cast<int>(expected.values.size()));
    std::vector<double> values(static_cast<std::size_t>(count), -1.0);
    std::vector<int> multiplicities(static_cast<std::size_t>(count), -1);
    write_implied_knots(c.code, c.n, c.p, values.data(), multiplicities.data());
    EXPECT_EQ(values, expected.values);
    EXPECT_EQ(multiplicities, expected.multiplicities);
    checked += count > 0;
  }
  EXPECT_EQ(checked, 11);  // every case but the one of more degree than points
}

TEST(BSplineBasis, PartitionOfUnityInsideSpans) {
  // Degree 3 over these 11 knots gives 7 functions. The sampled parameters avoid the interior
  // knots 1 and 2; only the ends 0 and 3 are knots.
  const std::vector<double> knots = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
  for (double t : {0.0, 0.5, 1.5, 2.5, 3.0}) {
    int first = 0;
    std::vector<double> basis;
    basis_functions_at(knots, 3, 7, t, &first, &basis);
    double sum = 0;
    for (double b : basis) sum += b;
    EXPECT_NEAR(sum, 1.0, 1e-14) << t;
  }
  // At an interior knot both spans count: the sum is 2, divided out later.
  int first = 0;
  std::vector<double> basis;
  basis_functions_at(knots, 3, 7, 1.0, &first, &basis);
  double sum = 0;
  for (double b : basis) sum += b;
  EXPECT_NEAR(sum, 2.0, 1e-14);
}

// The oracle is an independent De Casteljau evaluation: adjacent points are interpolated level by
// level, in place, in a copy taken by value. It needs at least one point.
Xyz DeCasteljau(std::vector<Xyz> points, double t) {
  for (std::size_t level = points.size() - 1; level > 0; --level)
    for (std::size_t i = 0; i < level; ++i)
      for (int c = 0; c < 3; ++c) points[i][static_cast<std::size_t>(c)] = (1 - t) * points[i][static_cast<std::size_t>(c)] + t * points[i + 1][static_cast<std::size_t>(c)];
  return points[0];
}

// At degree 3, ten points make three cubic pieces that share points 3 and 6 (3·3 + 1 = 10).
const std::vector<Xyz> kTenPoints = {{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 1}, {4, -1, 0},
                                     {5, 0, 2}, {6, 3, 2}, {7, 3, 0}, {8, 1, 1}, {9, 0, 0}};

TEST_F(EvaluationTest, PiecewiseBezierMatchesItsPieces) {
  // Piece k covers [k, k + 1], so piece + t is checked against De Casteljau of points 3k to 3k + 3
  // at t. Parameters outside [0, 3] give the first or last point.
  select_ref* curve = SelectOf(MakeCurve<piecewise_bezier_curve>(3, kTenPoints));
  EXPECT_XYZ_NEAR(Evaluate(curve, 1.0), kTenPoints[3], 1e-14);  // shared control point
  EXPECT_XYZ_NEAR(Evaluate(curve, 2.0), kTenPoints[6], 1e-14);
  EXPECT_XYZ_NEAR(Evaluate(curve, 7.5), kTenPoints[9], 1e-14);   // beyond the last knot
  EXPECT_XYZ_NEAR(Evaluate(curve, -1.0), kTenPoints[0], 1e-14);
  for (int piece = 0; piece < 3; ++piece) {
    const std::vector<Xyz> bezier(kTenPoints.begin() + 3 * piece, kTenPoints.begin() + 3 * piece + 4);
    for (double t : {0.1, 0.5, 0.9}) EXPECT_XYZ_NEAR(Evaluate(curve, piece + t), DeCasteljau(bezier, t), 1e-13);
  }
}

TEST_F(EvaluationTest, ImpliedKnotFormsEvaluate) {
  const std::vector<Xyz> quad = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  // One Bezier piece.
  select_ref* bezier = SelectOf(MakeCurve<bezier_curve>(2, quad));
  EXPECT_XYZ_NEAR(Evaluate(bezier, 0.25), DeCasteljau(quad, 0.25), 1e-14);
  // A quasi-uniform form with p + 1 points is one Bezier piece over [0, 1].
  select_ref* uniform = SelectOf(MakeCurve<quasi_uniform_curve>(2, quad));
  EXPECT_XYZ_NEAR(Evaluate(uniform, 0.25), DeCasteljau(quad, 0.25), 1e-14);
  // Rational quasi-uniform: a quarter circle of radius 1 about the origin.
  rational_bspline_curve* arc = MakeCurve<rational_bspline_curve>(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  // Weights 1, √½, 1 with the corner pole (1,1) make an exact quarter circle. The check is that
  // each point lies at radius 1.
  arc->weights = PoolCopy(std::vector<double>{1.0, std::sqrt(0.5), 1.0});
  select_ref* arc_select = SelectOf(arc);
  for (double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
    const Xyz p = Evaluate(arc_select, t);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-14);
  }
  // Quasi-uniform with inner knots: 5 quadratic points span [0, 3].
  select_ref* five = SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}));
  // The implied knots are 0,0,0,1,2,3,3,3. At t = 1 only points 1 and 2 weigh, half each: ((1,1) +
  // (2,0)) / 2 = (1.5, 0.5).
  EXPECT_XYZ_NEAR(Evaluate(five, 3.0), (Xyz{4, 0, 0}), 1e-14);
  EXPECT_XYZ_NEAR(Evaluate(five, 1.0), (Xyz{1.5, 0.5, 0}), 1e-14);
}

TEST_F(EvaluationTest, LinesAndConicsAtEveryParameter) {
  select_ref* l = SelectOf(MakeLine({1, 2, 3}, {5, 6, 7}));
  // The line's ends are checked with zero tolerance, so parameters 0 and 1 must reproduce the
  // given points exactly.
  EXPECT_XYZ_NEAR(Evaluate(l, 0.0), (Xyz{1, 2, 3}), 0.0);
  EXPECT_XYZ_NEAR(Evaluate(l, 1.0), (Xyz{5, 6, 7}), 0.0);
  EXPECT_XYZ_NEAR(Evaluate(l, 0.25), (Xyz{2, 3, 4}), 1e-15);

  select_ref* c = SelectOf(MakeCircle({1, 1, 1}, {0, 1, 0}, {1, 0, 0}, 2.0));  // Y = Z x X = (0, 0, 1)
  // The expected points place angle 0 at the centre plus 2·(0,1,0), and the quarter turn at the
  // centre plus 2·(0,0,1).
  EXPECT_XYZ_NEAR(Evaluate(c, 0.0), (Xyz{1, 3, 1}), 1e-15);
  EXPECT_XYZ_NEAR(Evaluate(c, kToolkitHalfPi), (Xyz{1, 1, 3}), 1e-14);

  ellipse* e = new_ellipse();
  e->position = MakePlacement3d({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  e->semi_axis_1 = 3;
  e->semi_axis_2 = 1;
  select_ref* es = SelectOf(e);
  // Angle 0 lies along the first semi-axis, 3 along x. The quarter turn lies along the second, 1
  // along y.
  EXPECT_XYZ_NEAR(Evaluate(es, 0.0), (Xyz{3, 0, 0}), 1e-15);
  EXPECT_XYZ_NEAR(Evaluate(es, kToolkitHalfPi), (Xyz{0, 1, 0}), 1e-14);
}

TEST_F(EvaluationTest, InconsistentDataLeavesTheTarget) {
  struct Case {
    const char* what;
    select_ref* curve;
  };
  // Multiplicities 3 + 2 = 5 fall short of n + p + 1 = 3 + 2 + 1 = 6.
  nurbs_curve* short_knots = MakeNurbs(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1, 1}, {0, 1}, {3, 2});
  nurbs_curve* decreasing = MakeNurbs(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1, 1}, {1, 0}, {3, 3});
  nurbs_curve* zero_mult = MakeNurbs(1, {{0, 0, 0}, {1, 1, 0}}, {1, 1}, {0, 0.5, 1}, {2, 0, 2});
  nurbs_curve* no_knots = MakeCurve<nurbs_curve>(1, {{0, 0, 0}, {1, 1, 0}});
  bspline_curve_with_knots* huge = MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {1, 1, 0}});
  // Each multiplicity fits in an int, but their sum 4e9 does not.
  SetKnots(huge, {0, 1}, {2000000000, 2000000000});
  // Five points at degree 3 cannot end a piece, since piecewise Bezier points number 3k + 1.
  piecewise_bezier_curve* odd = MakeCurve<piecewise_bezier_curve>(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}});
  piecewise_bezier_curve* degree0 = MakeCurve<piecewise_bezier_curve>(0, {{0, 0, 0}, {1, 1, 0}});
  bezier_curve* long_bezier = MakeCurve<bezier_curve>(1, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
  const Case cases[] = {
      {"multiplicities short of n + p + 1", SelectOf(short_knots)},
      {"decreasing knots", SelectOf(decreasing)},
      {"zero multiplicity", SelectOf(zero_mult)},
      {"no knot arrays", SelectOf(no_knots)},
      {"overflowing multiplicities", SelectOf(huge)},
      {"points beyond the last piece", SelectOf(odd)},
      {"degree 0 piecewise Bezier", SelectOf(degree0)},
      {"Bezier with more than p + 1 points", SelectOf(long_bezier)},
      {"no rule (hyperbola)", MakeSelect(113, new_hyperbola())},
  };
  for (const Case& c : cases) {
    // The target starts at (7,8,9) with dimension 2. eval_curve_point must leave it unchanged for
    // every case it cannot evaluate.
    cartesian_point target{{}, 2, 7, 8, 9};
    eval_curve_point(c.curve, 0.5, &target);
    SCOPED_TRACE(c.what);
    EXPECT_XYZ_NEAR(Coordinates(&target), (Xyz{7, 8, 9}), 0.0);
    EXPECT_EQ(target.dimension, 2);
  }
}

// The knots each form implies or stores, written out by hand; the range is
// their first and last, and a form whose counts do not hold has neither.
TEST_F(EvaluationTest, KnotVectorsAndRangesOfEveryForm) {
  struct Case {
    const char* what;
    select_ref* curve;
    std::vector<double> knots;  // empty: no consistent knots
  };
  const std::vector<Xyz> quad = {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
  bspline_curve_with_knots* stored = MakeCurve<bspline_curve_with_knots>(1, {{0, 0, 0}, {1, 1, 0}});
  // Stored knots -1 and 4, each with multiplicity 2, expand to the four values below.
  SetKnots(stored, {-1, 4}, {2, 2});
  const Case cases[] = {
      {"quasi-uniform, inner knots", SelectOf(MakeCurve<quasi_uniform_curve>(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}})),
       {0, 0, 0, 1, 2, 3, 3, 3}},
      {"quasi-uniform, one piece", SelectOf(MakeCurve<quasi_uniform_curve>(2, quad)), {0, 0, 0, 1, 1, 1}},
      {"rational quasi-uniform", SelectOf(MakeCurve<rational_bspline_curve>(2, quad)), {0, 0, 0, 1, 1, 1}},
      {"piecewise Bezier of three pieces", SelectOf(MakeCurve<piecewise_bezier_curve>(3, kTenPoints)),
       {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3}},
      {"Bezier", SelectOf(MakeCurve<bezier_curve>(2, quad)), {0, 0, 0, 1, 1, 1}},
      {"stored knots", SelectOf(stored), {-1, -1, 4, 4}},
      {"NURBS", SelectOf(MakeNurbs(2, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {1, 1, 1, 1}, {0, 1, 2}, {3, 1, 3})),
       {0, 0, 0, 1, 2, 2, 2}},
      {"NURBS, multiplicities short", SelectOf(MakeNurbs(2, quad, {1, 1, 1}, {0, 1}, {3, 2})), {}},
      {"NURBS, no knot arrays", SelectOf(MakeCurve<nurbs_curve>(1, {{0, 0, 0}, {1, 1, 0}})), {}},
      {"piecewise Bezier, points beyond the last piece",
       SelectOf(MakeCurve<piecewise_bezier_curve>(3, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}})), {}},
      {"Bezier with more than p + 1 points", SelectOf(MakeCurve<bezier_curve>(1, quad)), {}},
      {"degree 0", SelectOf(MakeCurve<quasi_uniform_curve>(0, quad)), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* head = static_cast<const bspline_curve_head*>(c.curve->target);
    EXPECT_EQ(curve_knot_vector(c.curve->code, head), c.knots);
    // The overload with an output vector must replace the leftover contents entirely, even leaving
    // the vector empty for the inconsistent forms.
    std::vector<double> reused(40, 9.0);  // what an earlier curve left
    curve_knot_vector(c.curve->code, head, &reused);
    EXPECT_EQ(reused, c.knots);
    double first = 7.0, last = 7.0;
    // curve_knot_range returns whether the form has consistent knots. first and last are compared
    // only when it does.
    EXPECT_EQ(curve_knot_range(c.curve->code, head, &first, &last), !c.knots.empty());
    if (!c.knots.empty()) {
      EXPECT_EQ(first, c.knots.front());
      EXPECT_EQ(last, c.knots.back());
    }
  }
}

// Each direction has degree 1 and weights of 1. u spans [0, 2] and v spans [-1, 1]. The grid is
// indexed [u][v], so p10 is the corner at the far end of u and the near end of v.
nurbs_surface* BilinearPatch(const Xyz& p00, const Xyz& p10, const Xyz& p01, const Xyz& p11) {
  nurbs_surface* s = new_nurbs_surface();
  s->u_degree = s->v_degree = 1;
  s->u_count = s->v_count = 2;
  s->control_points = PoolArray<cartesian_point**>(2);
  s->weights = PoolArray<double*>(2);
  const Xyz grid[2][2] = {{p00, p01}, {p10, p11}};
  for (int i = 0; i < 2; ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(2);
    s->weights[i] = PoolCopy(std::vector<double>{1.0, 1.0});
    for (int j = 0; j < 2; ++j) s->control_points[i][j] = MakePoint(grid[i][j]);
  }
  s->u_knot_count = s->v_knot_count = 2;
  s->u_knots = PoolCopy(std::vector<double>{0, 2});
  s->v_knots = PoolCopy(std::vector<double>{-1, 1});
  s->u_multiplicities = PoolCopy(std::vector<int>{2, 2});
  s->v_multiplicities = PoolCopy(std::vector<int>{2, 2});
  return s;
}

TEST_F(EvaluationTest, NurbsSurfacePoint) {
  nurbs_surface* s = BilinearPatch({0, 0, 0}, {2, 0, 1}, {0, 3, 0}, {2, 3, 5});
  for (double u : {0.0, 0.5, 2.0})
    for (double v : {-1.0, 0.0, 0.4}) {
      const double a = u / 2, b = (v + 1) / 2;
      // The patch is bilinear in a = u / 2 and b = (v + 1) / 2. At u = 0.5 and v = 0, for example,
      // z = 0.25·0.5·1 + 0.25·0.5·5 = 0.75.
      const Xyz expected = {2 * a, 3 * b, (1 - a) * b * 0 + a * (1 - b) * 1 + a * b * 5};
      cartesian_point p;
      eval_nurbs_surface_point(s, u, v, &p);
      EXPECT_XYZ_NEAR(Coordinates(&p), expected, 1e-14);
    }
  cartesian_point clamped;
  // Parameters outside the ranges clamp to their ends, so (9, -9) gives the corner p10, which is
  // (2, 0, 1).
  eval_nurbs_surface_point(s, 9.0, -9.0, &clamped);
  EXPECT_XYZ_NEAR(Coordinates(&clamped), (Xyz{2, 0, 1}), 1e-14);
  // The v multiplicities now sum to 5 against 2 + 1 + 1 = 4. The point must keep its preset
  // coordinates.
  s->v_multiplicities[1] = 3;  // no longer n + p + 1
  cartesian_point untouched{{}, 3, 4, 4, 4};
  eval_nurbs_surface_point(s, 1.0, 0.0, &untouched);
  EXPECT_XYZ_NEAR(Coordinates(&untouched), (Xyz{4, 4, 4}), 0.0);
}

}  // namespace
