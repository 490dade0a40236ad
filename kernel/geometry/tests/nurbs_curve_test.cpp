// OVGeoNurbs3 and OVGeoNurbs2 through their interfaces: evaluation, ends,
// kind data, the chord queries, the refusals of bad data, and the records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_constants.h"
#include "kernel/geometry_interfaces.h"
#include "platform/oleauto.h"
#include "testing/memory_stream.h"
#include "kernel/variant_vectors.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// NaN is used for the knots, parameters and lengths that must be refused.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A curve as the setters take it; no weights means not rational.
struct CurveInput {
  // Order is degree plus one, so the knots number order plus the pole count.
  int order;
  std::vector<double> poles;  // 3 (or 2) doubles per pole
  std::vector<double> knots;
  std::vector<double> weights;
  // These flags go to the setters as they stand; Set passes planar only to the 3D class.
  char closed = 0, periodic = 0, planar = 0;
};

// The example curve: (0,0,0), (1,0,0), (1,1,0) joined by straight pieces.
const CurveInput kCorner{2, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 2, 2}, {}};
// At t = 0.5 the weight 2 moves the point to x = (1·2·0.5) / (0.5 + 2·0.5) = 2/3.
const CurveInput kWeightedCorner{2, {0, 0, 0, 1, 0, 0, 1, 1, 0}, {0, 0, 1, 2, 2}, {1, 2, 1}};
// A rational quadratic quarter of the unit circle, from (1, 0) to (0, 1).
const CurveInput kQuarterCircle{3, {1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 0, 1, 1, 1}, {1, std::numbers::sqrt2 / 2, 1}};
// Four poles of degree 3, every field distinct, for the byte-exact record.
const CurveInput kCubic{4, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 2, 3, 4}, 2, 3, 1};

// The 2D form of a 3D curve: the z coordinates dropped.
CurveInput Flattened(CurveInput input) {
  // Knots, weights and flags carry over unchanged; only every third coordinate is dropped.
  std::vector<double> uv;
  for (std::size_t i = 0; i < input.poles.size(); i += 3) uv.insert(uv.end(), {input.poles[i], input.poles[i + 1]});
  input.poles = uv;
  return input;
}

// A failed As is recorded as a test failure, and the pointer returned is then empty.
template <class I, class From>
ComPtr<I> Query(const ComPtr<From>& from) {
  ComPtr<I> to;
  EXPECT_EQ(from.As(to), S_OK);
  return to;
}

class NurbsCurve : public GeometryServer {
 protected:
  // The pole count comes from the array size divided by three. A non-empty weights vector makes
  // the curve rational; otherwise null is passed for the weights.
  HRESULT Set(IOVGeoNurbs3* curve, CurveInput c) {
    const INT n = static_cast<INT>(c.poles.size() / 3);
    return curve->SetBSplineData(c.order, n, !c.weights.empty(), c.closed, c.periodic, c.planar, c.poles.data(),
                                 c.knots.data(), c.weights.empty() ? nullptr : c.weights.data());
  }
  // The 2D setter takes two doubles per pole and has no planar flag.
  HRESULT Set(IOVGeoNurbs2* curve, CurveInput c) {
    const INT n = static_cast<INT>(c.poles.size() / 2);
    return curve->SetBSplineData(c.order, n, !c.weights.empty(), c.closed, c.periodic, c.poles.data(),
                                 c.knots.data(), c.weights.empty() ? nullptr : c.weights.data());
  }
  // A setter failure is recorded, but the curve is still returned so the test can go on.
  ComPtr<IOVGeoNurbs3> Make3(const CurveInput& c) {
    auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
    EXPECT_EQ(Set(curve.get(), c), S_OK);
    return curve;
  }
  ComPtr<IOVGeoNurbs2> Make2(const CurveInput& c) {
    auto curve = Create<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
    EXPECT_EQ(Set(curve.get(), c), S_OK);
    return curve;
  }
  template <class I>
  ComPtr<DMCurve3Eval> Eval3(const ComPtr<I>& curve) {
    return Query<DMCurve3Eval>(curve);
  }

  // The points come back three doubles per parameter, in the order of the parameters.
  static std::vector<double> PointsAt(DMCurve3Eval* eval, std::vector<double> params) {
    std::vector<double> points(3 * params.size());
    EXPECT_EQ(eval->ParamsToPoints(static_cast<ULONG>(params.size()), params.data(), points.data()), S_OK);
    return points;
  }
};

// ---- Evaluation -----------------------------------------------------------------

TEST_F(NurbsCurve, PointsOfTheExampleCurves) {
  // Input holds a reference to one of the example curves above, which live for the whole program.
  struct Case {
    const char* name;
    const CurveInput& input;
    double t;
    std::initializer_list<double> point;
  } cases[] = {
      {"first piece", kCorner, 0.5, {0.5, 0, 0}},
      {"second piece", kCorner, 1.5, {1, 0.5, 0}},
      {"below the range: the first pole", kCorner, -1.0, {0, 0, 0}},
      {"the last knot: the last pole", kCorner, 2.0, {1, 1, 0}},
      {"beyond the range: the last piece extended", kCorner, 3.0, {1, 2, 0}},
      {"weights pull towards the heavy pole", kWeightedCorner, 0.5, {2.0 / 3, 0, 0}},
      {"rational quarter circle", kQuarterCircle, 0.5, {std::numbers::sqrt2 / 2, std::numbers::sqrt2 / 2, 0}},
  };
  // Each case is checked on the 3D curve and again on its flattened 2D form.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(PointsAt(Eval3(Make3(c.input)).get(), {c.t}), Near(c.point));

    auto flat = Query<DMCurve2Eval>(Make2(Flattened(c.input)));
    double uv[2];
    ASSERT_EQ(flat->ParamsToPoints(1, &c.t, uv), S_OK);
    // The 2D answer is compared with the first two coordinates of the 3D point.
    EXPECT_THAT(Values(uv, 2), Near({c.point.begin()[0], c.point.begin()[1]}));
  }
}

// A batch is evaluated span by span, in whatever order it is given: each
// answer still lands at its own position, equal to the one-point answer.
TEST_F(NurbsCurve, BatchesInAnyOrderAnswerEachPointAtItsPosition) {
  // The batch mixes the two pieces, a repeat, both knot ends, and points below and beyond the
  // range.
  auto eval = Eval3(Make3(kCorner));
  const std::vector<double> params = {1.5, 0.25, 3.0, -1.0, 0.75, 1.5, 2.0, 0.0, 1.25};
  const std::vector<double> points = PointsAt(eval.get(), params);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::vector<double> one = PointsAt(eval.get(), {params[i]});
    // Each three-value slice of the batch must match a separate one-point call.
    EXPECT_THAT(std::vector<double>(points.begin() + 3 * i, points.begin() + 3 * i + 3), Near({one[0], one[1], one[2]}))
        << "t = " << params[i];
  }
}

// Side 0 gives the first pole. Every other side tried here, 1, 7 and -1, gives the last.
TEST_F(NurbsCurve, EndsAndEndPointsAreTheFirstAndLastPoles) {
  auto curve = Make3(kQuarterCircle);
  auto bounded = Query<IOVGeoBoundedCurve3>(curve);
  double end[3];
  for (INT side : {1, 7, -1}) {
    ASSERT_EQ(bounded->Ends(side, end), S_OK);
    EXPECT_THAT(Values(end, 3), Near({0, 1, 0})) << "side " << side;
  }
  ASSERT_EQ(bounded->Ends(0, end), S_OK);
  EXPECT_THAT(Values(end, 3), Near({1, 0, 0}));
  EXPECT_EQ(bounded->Ends(0, nullptr), E_POINTER);

  double start[3], last[3];
  ASSERT_EQ(Eval3(curve)->GetEndPoints(start, last), S_OK);
  EXPECT_THAT(Values(start, 3), Near({1, 0, 0}));
  EXPECT_THAT(Values(last, 3), Near({0, 1, 0}));

  auto flat = Query<IOVGeoBoundedCurve2>(Make2(Flattened(kQuarterCircle)));
  double uv[2];
  ASSERT_EQ(flat->Ends(3, uv), S_OK);
  EXPECT_THAT(Values(uv, 2), Near({0, 1}));
}

// The box of the poles, not of the curve: the middle pole sticks out.
TEST_F(NurbsCurve, ExtentsAreThePoleBox) {
  // The middle pole (1, 5, -1) sets the box's largest y and smallest z, though the curve itself
  // only reaches y = 2.5 at t = 0.5.
  auto eval = Eval3(Make3({3, {0, 0, 0, 1, 5, -1, 2, 0, 0}, {0, 0, 0, 1, 1, 1}, {}}));
  double lo[3], hi[3];
  ASSERT_EQ(eval->GetExtents(lo, hi), S_OK);
  EXPECT_THAT(Values(lo, 3), Near({0, 0, -1}));
  EXPECT_THAT(Values(hi, 3), Near({2, 5, 0}));
  EXPECT_EQ(eval->GetExtents(lo, nullptr), E_POINTER);
}

// Raw pole differences at the two ends; an inner parameter stops the batch
// with the tangents before it written and those after it untouched.
TEST_F(NurbsCurve, TangentsAreRawPoleDifferencesAtTheEndsOnly) {
  // Weights 1, 9, 1 do not scale the answers. At the start the tangent is pole 1 minus pole 0,
  // (2,1,0), and at the end it is pole 2 minus pole 1, (3,4,5). A parameter of 1e-6 still counts
  // as the start, but 2e-6 does not.
  auto eval = Eval3(Make3({3, {0, 0, 0, 2, 1, 0, 5, 5, 5}, {0, 0, 0, 2, 2, 2}, {1, 9, 1}}));
  const double params[] = {0.0, 1e-6, 2.0, 2e-6, 0.0};
  std::vector<double> tangents(15, -7.0);
  EXPECT_EQ(eval->GetTangents(5, params, tangents.data()), E_NOTIMPL);
  // The fourth and fifth slots keep their -7, so nothing is written once the inner parameter is
  // met.
  EXPECT_THAT(tangents, Near({2, 1, 0, 2, 1, 0, 3, 4, 5, -7, -7, -7, -7, -7, -7}));

  // A count of zero is refused before either pointer is checked.
  EXPECT_EQ(eval->GetTangents(0, params, tangents.data()), E_INVALIDARG);
  EXPECT_EQ(eval->GetTangents(1, nullptr, tangents.data()), E_POINTER);
  EXPECT_EQ(eval->GetTangents(1, params, nullptr), E_POINTER);

  auto flat = Query<DMCurve2Eval>(Make2(Flattened(kCorner)));
  EXPECT_EQ(flat->GetTangents(1, params, tangents.data()), E_NOTIMPL) << "2D curves have no tangents";
}

// When the curve is periodic, the answer is the last knot minus the first, then the first knot:
// {4, 0} for knots 0 to 4 and {4, 1} for 1 to 5. When it is not periodic, both are 0. In every
// case the flag comes back as 0.
TEST_F(NurbsCurve, PeriodicityIsTheKnotRangeOnlyWhenPeriodic) {
  struct Case {
    char periodic;
    std::vector<double> knots;
    std::initializer_list<double> answer;
  } cases[] = {
      {1, {0, 0, 2, 4, 4}, {4, 0}},
      {1, {1, 1, 3, 5, 5}, {4, 1}},
      {0, {1, 1, 3, 5, 5}, {0, 0}},
  };
  for (const Case& c : cases) {
    CurveInput input = kCorner;
    input.periodic = c.periodic;
    input.knots = c.knots;
    double period[2];
    BYTE flag = 9;
    ASSERT_EQ(Eval3(Make3(input))->GetPeriodicity(period, &flag), S_OK);
    EXPECT_THAT(Values(period, 2), Near(c.answer));
    EXPECT_EQ(flag, 0);
  }
}

// The range runs from the first knot to the last, which is 0 to 2 for kCorner.
TEST_F(NurbsCurve, TypeAndRangeQueries) {
  auto eval = Eval3(Make3(kCorner));
  GUID type{};
  ASSERT_EQ(eval->GetTypeIID(&type), S_OK);
  EXPECT_EQ(type, IID_DMBSplineCurve3Data);
  double first = -1, last = -1;
  ASSERT_EQ(eval->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(last, 2.0);
  ASSERT_EQ(Query<DMCurve2Eval>(Make2(Flattened(kCorner)))->GetTypeIID(&type), S_OK);
  EXPECT_EQ(type, IID_DMBSplineCurve2Data);

  LONG value = 0;
  double params[1] = {0};
  double out[3];
  // Curvatures, derivatives and the two reserved slots all answer E_NOTIMPL.
  EXPECT_EQ(eval->GetCurvatures(1, params, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetDerivatives(1, params, out, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->Reserved12(&value), E_NOTIMPL);
  EXPECT_EQ(eval->Reserved14(&value), E_NOTIMPL);
}

// ---- Kind data -------------------------------------------------------------------

TEST_F(NurbsCurve, KindDataReportsTheDataAsSetAndWeightsAlways) {
  // kCorner is set without weights, yet it reports itself rational with order 2, 3 poles and 5
  // knots. A null eighth output is refused.
  auto curve = Make3(kCorner);
  auto data = Query<DMBSplineCurve3Data>(curve);
  LONG order = 0, poles = 0, knots = 0;
  BYTE rational = 0, closed = 9, periodic = 9, planar = 9;
  double extra[3] = {7, 8, 9};
  ASSERT_EQ(data->GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic, &planar, extra), S_OK);
  EXPECT_EQ(std::vector<LONG>({order, poles, knots}), std::vector<LONG>({2, 3, 5}));
  EXPECT_EQ(std::vector<int>({rational, closed, periodic, planar}), std::vector<int>({1, 0, 0, 0}))
      << "weights are held, so the curve reports itself rational";
  EXPECT_THAT(Values(extra, 3), Near({7, 8, 9})) << "the eighth output is left as it was";
  EXPECT_EQ(data->GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic, &planar, nullptr), E_POINTER);

  std::vector<double> p(9), k(5), w(3);
  // Counts equal to the curve's own fetch all of it, including weights of 1 for the weights it was
  // never given.
  ASSERT_EQ(data->GetBSplineData(3, 5, 3, p.data(), k.data(), w.data()), S_OK);
  EXPECT_THAT(p, Near({0, 0, 0, 1, 0, 0, 1, 1, 0}));
  EXPECT_THAT(k, Near({0, 0, 1, 2, 2}));
  EXPECT_THAT(w, Near({1, 1, 1}));

  // No weights asked for: none needed.
  std::vector<double> p2(6, -1), k2(3, -1);
  // Smaller counts copy only the first poles and knots. A weight count of 0 accepts a null weights
  // pointer.
  ASSERT_EQ(data->GetBSplineData(2, 3, 0, p2.data(), k2.data(), nullptr), S_OK);
  EXPECT_THAT(p2, Near({0, 0, 0, 1, 0, 0}));
  EXPECT_THAT(k2, Near({0, 0, 1}));

  // The 2D query has six outputs, with no planar flag and no extra array.
  auto flat = Query<DMBSplineCurve2Data>(Make2(Flattened(kWeightedCorner)));
  ASSERT_EQ(flat->GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic), S_OK);
  EXPECT_EQ(std::vector<LONG>({order, poles, knots}), std::vector<LONG>({2, 3, 5}));
  std::vector<double> uv(6);
  ASSERT_EQ(flat->GetBSplineData(3, 5, 3, uv.data(), k.data(), w.data()), S_OK);
  EXPECT_THAT(uv, Near({0, 0, 1, 0, 1, 1}));
  EXPECT_THAT(w, Near({1, 2, 1}));
}

// Counts beyond the curve's would read past its arrays: refused, with nothing
// written; the long-standing checks keep their order.
TEST_F(NurbsCurve, GetBSplineDataRefusesCountsBeyondTheCurve) {
  // The order of the cases mirrors the checks: zero counts, then null pointers, then counts past
  // the curve's 3 poles, 5 knots and 3 weights, or negative ones.
  auto data = Query<DMBSplineCurve3Data>(Make3(kCorner));
  struct Case {
    const char* name;
    LONG poles, knots, weights;
    bool nullPoles, nullKnots, nullWeights;
    HRESULT hr;
  } cases[] = {
      {"no poles asked", 0, 5, 3, false, false, false, E_INVALIDARG},
      {"no knots asked", 3, 0, 3, false, false, false, E_INVALIDARG},
      {"null poles", 3, 5, 3, true, false, false, E_POINTER},
      {"null weights with weights asked", 3, 5, 1, false, false, true, E_POINTER},
      {"null knots", 3, 5, 3, false, true, false, E_POINTER},
      {"one pole too many", 4, 5, 3, false, false, false, E_INVALIDARG},
      {"one knot too many", 3, 6, 3, false, false, false, E_INVALIDARG},
      {"one weight too many", 3, 5, 4, false, false, false, E_INVALIDARG},
      {"negative weights", 3, 5, -1, false, false, false, E_INVALIDARG},
      {"negative poles", -3, 5, 3, false, false, false, E_INVALIDARG},
  };
  // The buffers are larger than any count asked for, so any write, even a partial one, would show
  // as a value other than -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> p(12, -1), k(6, -1), w(4, -1);
    EXPECT_EQ(data->GetBSplineData(c.poles, c.knots, c.weights, c.nullPoles ? nullptr : p.data(),
                                   c.nullKnots ? nullptr : k.data(), c.nullWeights ? nullptr : w.data()),
              c.hr);
    EXPECT_EQ(p, std::vector<double>(12, -1));
    EXPECT_EQ(k, std::vector<double>(6, -1));
    EXPECT_EQ(w, std::vector<double>(4, -1));
  }
}

// ---- Chord queries ---------------------------------------------------------------

TEST_F(NurbsCurve, LengthsAndParametersAlongStraightPiecesAreExact) {
  // Parameters outside the range are clamped, so -5 to 9 measures the whole length of 2, and a
  // range from 1 to 1 has length 0.
  auto eval = Eval3(Make3(kCorner));
  struct Case {
    double t0, t1, length;
  } lengths[] = {{0, 2, 2}, {0.5, 1.5, 1}, {1, 1, 0}, {-5, 9, 2}};
  for (const Case& c : lengths) {
    double length = -1;
    ASSERT_EQ(eval->LengthBetween(c.t0, c.t1, &length), S_OK);
    EXPECT_NEAR(length, c.length, 1e-12) << c.t0 << " .. " << c.t1;
  }
  // A walk stops at the last knot. Starting at 0.5 and walking 10 ends at 2, and starting at 2
  // stays at 2.
  struct Walk {
    double start, length, param;
  } walks[] = {{0, 1.5, 1.5}, {0.5, 0, 0.5}, {0.5, 10, 2}, {2, 1, 2}};
  for (const Walk& w : walks) {
    double param = -1;
    ASSERT_EQ(eval->ParamAtLength(w.start, w.length, &param), S_OK);
    EXPECT_NEAR(param, w.param, 1e-12) << w.start << " + " << w.length;
  }
}

TEST_F(NurbsCurve, ProjectionSnapsToEndPolesAndOtherwiseFollowsTheChords) {
  auto eval = Eval3(Make3(kCorner));
  // The four points are: the last pole, the first pole, a point 1 below the middle of the first
  // piece, and a point 0.5 off the middle of the second piece.
  const double points[] = {1, 1, 0, 0, 0, 0, 0.5, -1, 0, 1.5, 0.5, 0};
  double params[4] = {-1, -1, -1, -1};
  double deviations[4] = {5, 5, 5, 5};
  LONG flags[4] = {5, 5, 5, 5};
  ASSERT_EQ(eval->PointsToParams(4, points, nullptr, deviations, params, flags), S_OK);
  EXPECT_THAT(Values(params, 4), Near({2, 0, 0.5, 1.5}));
  // All four deviations and flags are expected as 0, including those of the two points off the
  // curve.
  EXPECT_THAT(Values(deviations, 4), Near({0, 0, 0, 0}));
  EXPECT_EQ(std::vector<LONG>(flags, flags + 4), std::vector<LONG>(4, 0));
  // Every optional output may be null at once.
  EXPECT_EQ(eval->PointsToParams(1, points, nullptr, nullptr, params, nullptr), S_OK) << "optional outputs";
}

// On a curved piece the length is the arc's; the projection and the
// parameter at a length are those of the chain of chords, within the
// subdivision's tolerance of the true circle.
TEST_F(NurbsCurve, ChordQueriesOnACircularArcStayWithinTheSubdivisionTolerance) {
  // The length of a quarter of the unit circle is π/2, which both classes must return within a
  // relative 1e-12.
  const double quarter = std::numbers::pi / 2;
  auto eval = Eval3(Make3(kQuarterCircle));
  auto flat = Query<DMCurve2Eval>(Make2(Flattened(kQuarterCircle)));
  for (const std::function<HRESULT(double, double, double*)>& lengthBetween :
       {std::function<HRESULT(double, double, double*)>(
            [&](double a, double b, double* l) { return eval->LengthBetween(a, b, l); }),
        std::function<HRESULT(double, double, double*)>(
            [&](double a, double b, double* l) { return flat->LengthBetween(a, b, l); })}) {
    double length = 0;
    ASSERT_EQ(lengthBetween(0, 1, &length), S_OK);
    EXPECT_NEAR(length, quarter, 1e-12 * quarter) << "the arc's length, not its chords'";
  }

  // By symmetry half the length is reached at half the parameter range.
  double total = 0, half = 0;
  ASSERT_EQ(eval->LengthBetween(0, 1, &total), S_OK);
  ASSERT_EQ(eval->ParamAtLength(0, total / 2, &half), S_OK);
  EXPECT_NEAR(half, 0.5, 1e-3);

  // Just off the arc: the foot on a chord drifts from the radial line by the
  // point's offset times the chord's half angle, so far points project only
  // as well as the chords allow.
  for (double angle : {0.3, 0.8, 1.2}) {
    // Each point lies 1% outside the unit radius, at the given angle.
    const double near[] = {1.01 * std::cos(angle), 1.01 * std::sin(angle), 0};
    double t = -1;
    ASSERT_EQ(eval->PointsToParams(1, near, nullptr, nullptr, &t, nullptr), S_OK);
    const std::vector<double> p = PointsAt(eval.get(), {t});
    // The projected parameter's point must sit within 1e-3 of the true angle.
    EXPECT_NEAR(std::atan2(p[1], p[0]), angle, 1e-3);

    const double nearUv[] = {near[0], near[1]};
    double tFlat = -1;
    ASSERT_EQ(flat->PointsToParams(1, nearUv, nullptr, nullptr, &tFlat, nullptr), S_OK);
    // The flattened curve must give the same parameter as the 3D one to 1e-12.
    EXPECT_NEAR(tFlat, t, 1e-12) << "the 2D curve projects like the 3D one";
  }
}

// Parameter checks run before any work: lengths must be ordered and not NaN, walks must not be
// negative or NaN, batch counts must not be zero, and required pointers must not be null.
TEST_F(NurbsCurve, BatchAndQueryArgumentsAreChecked) {
  auto eval = Eval3(Make3(kCorner));
  double value = 0;
  double out[3];
  const double in[3] = {0, 0, 0};
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
    HRESULT hr;
  } cases[] = {
      {"length backwards", [&] { return eval->LengthBetween(1, 0.5, &value); }, E_INVALIDARG},
      {"length from NaN", [&] { return eval->LengthBetween(kNaN, 1, &value); }, E_INVALIDARG},
      {"length to NaN", [&] { return eval->LengthBetween(0, kNaN, &value); }, E_INVALIDARG},
      {"length into null", [&] { return eval->LengthBetween(0, 1, nullptr); }, E_POINTER},
      {"negative walk", [&] { return eval->ParamAtLength(0, -1e-9, &value); }, E_INVALIDARG},
      {"NaN walk", [&] { return eval->ParamAtLength(0, kNaN, &value); }, E_INVALIDARG},
      {"walk into null", [&] { return eval->ParamAtLength(0, 1, nullptr); }, E_POINTER},
      {"project nothing", [&] { return eval->PointsToParams(0, in, nullptr, nullptr, out, nullptr); }, E_INVALIDARG},
      {"project null points", [&] { return eval->PointsToParams(1, nullptr, nullptr, nullptr, out, nullptr); },
       E_POINTER},
      {"project into null", [&] { return eval->PointsToParams(1, in, nullptr, nullptr, nullptr, nullptr); },
       E_POINTER},
      {"evaluate nothing", [&] { return eval->ParamsToPoints(0, in, out); }, E_INVALIDARG},
      {"evaluate null params", [&] { return eval->ParamsToPoints(1, nullptr, out); }, E_POINTER},
      {"evaluate into null", [&] { return eval->ParamsToPoints(1, in, nullptr); }, E_POINTER},
      {"periodicity into null", [&] { return eval->GetPeriodicity(nullptr, nullptr); }, E_POINTER},
      {"range into null", [&] { return eval->GetParamRange(&value, nullptr); }, E_POINTER},
      {"end points into null", [&] { return eval->GetEndPoints(out, nullptr); }, E_POINTER},
      {"type into null", [&] { return eval->GetTypeIID(nullptr); }, E_POINTER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.hr) << c.name;
}

// ---- Refusals (setters) ------------------------------------------------------------

// Data the evaluator cannot honour is refused before anything changes, by
// both classes; the long-standing checks keep their order (counts, then
// arrays).
TEST_F(NurbsCurve, SettersRefuseUnusableDataAndKeepTheOldCurve) {
  // Order 31 is refused even with 31 poles and 62 knots. In the case with order 0 and null arrays,
  // the count check answers first, with E_INVALIDARG.
  struct Case {
    const char* name;
    int order, n;
    std::vector<double> knots;
    bool rational, nullPoles, nullKnots, nullWeights;
    HRESULT hr;
  } cases[] = {
      {"order 0", 0, 3, {0, 0, 1}, false, false, false, false, E_INVALIDARG},
      {"no poles", 2, 0, {0, 0}, false, false, false, false, E_INVALIDARG},
      {"negative pole count", 2, -4, {0, 0}, false, false, false, false, E_INVALIDARG},
      {"degree 30", 31, 31, std::vector<double>(62, 0.0), false, false, false, false, E_INVALIDARG},
      {"fewer poles than the order", 4, 3, {0, 0, 0, 0, 1, 1, 1}, false, false, false, false, E_INVALIDARG},
      {"decreasing knots", 2, 3, {0, 0, 2, 1, 2}, false, false, false, false, E_INVALIDARG},
      {"a NaN knot", 2, 3, {0, 0, kNaN, 2, 2}, false, false, false, false, E_INVALIDARG},
      {"counts before arrays", 0, 3, {0, 0, 1}, false, true, true, false, E_INVALIDARG},
      {"null poles", 2, 3, {0, 0, 1, 2, 2}, false, true, false, false, E_POINTER},
      {"null knots", 2, 3, {0, 0, 1, 2, 2}, false, false, true, false, E_POINTER},
      {"rational without weights", 2, 3, {0, 0, 1, 2, 2}, true, false, false, true, E_POINTER},
  };
  // These arrays are large enough for every case, so a refusal never comes from reading past them.
  std::vector<double> poles(3 * 64, 0.5), weights(64, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> knots = c.knots;
    double* p = c.nullPoles ? nullptr : poles.data();
    double* k = c.nullKnots ? nullptr : knots.data();
    double* w = c.nullWeights ? nullptr : weights.data();

    // A fresh kCorner is made for each case, and its points at 0.5 and 1.5 must be unchanged
    // afterwards.
    auto curve3 = Make3(kCorner);
    EXPECT_EQ(curve3->SetBSplineData(c.order, c.n, c.rational, 0, 0, 0, p, k, w), c.hr);
    // The 2D copy is checked only at 1.5, on its second piece.
    EXPECT_THAT(PointsAt(Eval3(curve3).get(), {0.5, 1.5}), Near({0.5, 0, 0, 1, 0.5, 0}));

    auto curve2 = Make2(Flattened(kCorner));
    EXPECT_EQ(curve2->SetBSplineData(c.order, c.n, c.rational, 0, 0, p, k, w), c.hr);
    double uv[2];
    const double t = 1.5;
    ASSERT_EQ(Query<DMCurve2Eval>(curve2)->ParamsToPoints(1, &t, uv), S_OK);
    EXPECT_THAT(Values(uv, 2), Near({1, 0.5}));
  }
}

TEST_F(NurbsCurve, SettersAcceptTheLimitsAndIgnoreWeightsOfPolynomialCurves) {
  // Degree 29 with 30 poles: the largest curve the working arrays hold.
  std::vector<double> poles, knots(30, 0.0), weights(30, 2.0);
  // With 30 knots at 0 and 30 at 1, the curve is a single Bezier piece. The poles x = i are evenly
  // spaced, so t = 0.5 gives x = 29 · 0.5 = 14.5.
  for (int i = 0; i < 30; ++i) poles.insert(poles.end(), {double(i), 0, 0});
  knots.insert(knots.end(), 30, 1.0);
  auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
  ASSERT_EQ(curve->SetBSplineData(30, 30, 0, 0, 0, 0, poles.data(), knots.data(), nullptr), S_OK);
  EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5}), Near({14.5, 0, 0}, 1e-9)) << "evenly spaced poles, linear curve";

  // Equal knots never decrease; IsRational 0 reads no weights at all.
  ASSERT_EQ(curve->SetBSplineData(1, 1, 0, 0, 0, 0, poles.data(), knots.data(), nullptr), S_OK);
  // After both setter calls the change count is still 0.
  EXPECT_EQ(ChangeCountOf(curve.get()), 0) << "no setter moves the counter";
  double tangent[3];
  // A curve of one pole answers E_FAIL for a tangent.
  EXPECT_EQ(Eval3(curve)->GetTangents(1, knots.data(), tangent), E_FAIL) << "one pole has no direction";
}

// ---- Dispatch setter ---------------------------------------------------------------

class Variant {
 public:
  // A default Variant stays VT_EMPTY and serves as "no weights".
  Variant() { VariantInit(&v_); }
  explicit Variant(std::vector<double> values) : Variant() { ov::DoublesToVariant(values, &v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  // An array of n elements of another type.
  Variant(VARTYPE elementType, ULONG n) : Variant() {
    v_.vt = VT_ARRAY | elementType;
    v_.parray = SafeArrayCreateVector(elementType, 0, n);
  }
  const VARIANT& get() const { return v_; }

 private:
  VARIANT v_;
};

TEST_F(NurbsCurve, DispatchSetterStoresFullFlagsAndLeavesTheCounter) {
  auto curve = Make3(kCorner);
  auto disp = Query<IOVDispGeoNurbs3>(curve);
  const Variant poles({0, 0, 0, 2, 0, 0, 2, 2, 0}), knots({0, 0, 1, 2, 2}), weights({1, 2, 1}), none;
  // The flags are LONGs, but only their low bytes are kept: 0x1234 becomes 0x34, and 0x10001 and
  // 0x201 both become 1. With poles scaled by 2 and weights 1, 2, 1, the point at 0.5 is (2·2·0.5)
  // / 1.5 = 4/3.
  ASSERT_EQ(disp->SetBSplineDataD(2, 3, 1, 0x1234, 0x10001, 0x201, poles.get(), knots.get(), weights.get()), S_OK);
  EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5}), Near({4.0 / 3, 0, 0}));

  LONG order, n, k;
  BYTE rational, closed, periodic, planar;
  double extra[3];
  ASSERT_EQ(Query<DMBSplineCurve3Data>(curve)->GetBSplineInfo(&order, &n, &k, &rational, &closed, &periodic,
                                                                &planar, extra),
            S_OK);
  EXPECT_EQ(std::vector<int>({closed, periodic, planar}), std::vector<int>({0x34, 0x01, 0x01})) << "low bytes";
  double period[2];
  BYTE flag;
  ASSERT_EQ(Eval3(curve)->GetPeriodicity(period, &flag), S_OK);
  // The periodic byte of 1 makes the period the knot range 2 with first knot 0.
  EXPECT_THAT(Values(period, 2), Near({2, 0}));

  // With rational 0 the empty Variant is accepted, and the point at 0.5 falls back to the
  // unweighted 1.
  ASSERT_EQ(disp->SetBSplineDataD(2, 3, 0, 0, 0, 0, poles.get(), knots.get(), none.get()), S_OK)
      << "weights are not read when not rational";
  EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5}), Near({1, 0, 0}));
  EXPECT_EQ(ChangeCountOf(curve.get()), 0);
}

// Automation clients reach the setter through IDispatch with integers for
// the counts and flags and arrays of doubles for the data.
TEST_F(NurbsCurve, DispatchSetterIsReachedThroughInvoke) {
  auto curve = Make3(kCorner);
  auto dispatch = Query<IDispatch>(curve);
  // The method's DISPID is looked up by name.
  OLECHAR name[] = u"SetBSplineDataD";
  LPOLESTR names[] = {name};
  DISPID id = 0;
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);

  const Variant poles({0, 0, 0, 4, 0, 0, 4, 4, 0}), knots({0, 0, 1, 2, 2}), none;
  // The VARIANTs are copied shallowly, so their arrays stay owned by the Variant objects and args
  // is never cleared.
  VARIANT args[9];  // last argument first
  args[0] = none.get();
  args[1] = knots.get();
  args[2] = poles.get();
  // The integers run in reverse parameter order, ending with NumPoles 3 and Order 2.
  const LONG integers[] = {0, 0, 0, 0, 3, 2};  // planar, periodic, closed, rational, NumPoles, Order
  for (int i = 0; i < 6; ++i) {
    VariantInit(&args[3 + i]);
    args[3 + i].vt = VT_I4;
    args[3 + i].lVal = integers[i];
  }
  // All nine arguments are positional, with no named ones.
  DISPPARAMS params{args, nullptr, 9, 0};
  ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  // At 1.5 the point lies halfway along the second piece, from (4,0,0) to (4,4,0).
  EXPECT_THAT(PointsAt(Eval3(curve).get(), {1.5}), Near({4, 2, 0}));
}

// Every VARIANT is converted before anything changes: a failure in the last
// one still leaves the old curve. A pole count far beyond the arrays fails
// like the conversion does, without first sizing anything for it.
TEST_F(NurbsCurve, DispatchSetterConvertsEverythingBeforeChanging) {
  const Variant poles({0, 0, 0, 2, 0, 0, 2, 2, 0}), knots({0, 0, 1, 2, 2}), weights({1, 2, 1});
  const Variant shortKnots({0, 0, 1}), strings(VT_BSTR, 5), decreasing({0, 0, 3, 2, 2}), none;
  // The by-reference VARIANT points at the knots' own SAFEARRAY, and the setter refuses it with
  // E_POINTER.
  SAFEARRAY* knotArray = knots.get().parray;
  VARIANT knotsByReference;
  VariantInit(&knotsByReference);
  knotsByReference.vt = VT_ARRAY | VT_BYREF | VT_R8;
  knotsByReference.pparray = &knotArray;
  struct Case {
    const char* name;
    INT order, n;
    LONG rational;
    const VARIANT &p, &k, &w;
    HRESULT hr;
  } cases[] = {
      {"knots of strings", 2, 3, 1, poles.get(), strings.get(), weights.get(), E_POINTER},
      {"knots by reference", 2, 3, 1, poles.get(), knotsByReference, weights.get(), E_POINTER},
      {"too few knots", 2, 3, 1, poles.get(), shortKnots.get(), weights.get(), DISP_E_BADINDEX},
      {"weights missing", 2, 3, 1, poles.get(), knots.get(), none.get(), E_POINTER},
      {"decreasing knots", 2, 3, 0, poles.get(), decreasing.get(), none.get(), E_INVALIDARG},
      {"order 0", 0, 3, 0, poles.get(), knots.get(), none.get(), E_INVALIDARG},
      {"degree 30", 31, 40, 0, poles.get(), knots.get(), none.get(), E_INVALIDARG},
      {"a hostile pole count", 2, 0x7fffffff / 3, 1, poles.get(), knots.get(), weights.get(), DISP_E_BADINDEX},
  };
  // Every case starts from a fresh kCorner, which must still evaluate as before. This holds even
  // when only the weights Variant or the oversized pole count is at fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto curve = Make3(kCorner);
    EXPECT_EQ(Query<IOVDispGeoNurbs3>(curve)->SetBSplineDataD(c.order, c.n, c.rational, 0, 0, 0, c.p, c.k, c.w),
              c.hr);
    EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5, 1.5}), Near({0.5, 0, 0, 1, 0.5, 0}));
  }
}

// ---- Empty curves -----------------------------------------------------------------

TEST_F(NurbsCurve, QueriesOfAnEmptyCurveFail) {
  // This curve was never given data.
  auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
  auto eval = Eval3(curve);
  auto data = Query<DMBSplineCurve3Data>(curve);
  auto flat = Query<DMCurve2Eval>(Create(CLSID_OVGeoNurbs2));
  double d[3] = {0, 0, 0}, e[3];
  double value;
  BYTE b[4];
  LONG l[3];
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"GetEndPoints", [&] { return eval->GetEndPoints(d, e); }},
      {"GetParamRange", [&] { return eval->GetParamRange(&value, &value); }},
      {"PointsToParams", [&] { return eval->PointsToParams(1, d, nullptr, nullptr, e, nullptr); }},
      {"ParamsToPoints", [&] { return eval->ParamsToPoints(1, d, e); }},
      {"2D ParamsToPoints", [&] { return flat->ParamsToPoints(1, d, e); }},
      {"GetTangents", [&] { return eval->GetTangents(1, d, e); }},
      {"ParamAtLength", [&] { return eval->ParamAtLength(0, 1, &value); }},
      {"LengthBetween", [&] { return eval->LengthBetween(0, 1, &value); }},
      {"2D LengthBetween", [&] { return flat->LengthBetween(0, 1, &value); }},
      {"GetPeriodicity", [&] { return eval->GetPeriodicity(d, b); }},
      {"GetBSplineInfo", [&] { return data->GetBSplineInfo(&l[0], &l[1], &l[2], &b[0], &b[1], &b[2], &b[3], d); }},
      {"GetBSplineData", [&] { return data->GetBSplineData(1, 1, 0, d, e, nullptr); }},
  };
  // Each of these queries answers E_FAIL on an empty curve.
  for (const Case& c : cases) EXPECT_EQ(c.call(), E_FAIL) << c.name;

  // The ends and the box have their own empty answers.
  double end[3] = {5, 5, 5};
  ASSERT_EQ(Query<IOVGeoBoundedCurve3>(curve)->Ends(1, end), S_OK);
  // On an empty curve, Ends succeeds and writes zeros over the 5s.
  EXPECT_THAT(Values(end, 3), Near({0, 0, 0}));
  double lo[3], hi[3];
  ASSERT_EQ(eval->GetExtents(lo, hi), S_OK);
  // The empty box is inverted, from +HUGE_EXTENT down to -HUGE_EXTENT.
  EXPECT_THAT(Values(lo, 3), Near({ov::HUGE_EXTENT, ov::HUGE_EXTENT, ov::HUGE_EXTENT}));
  EXPECT_THAT(Values(hi, 3), Near({-ov::HUGE_EXTENT, -ov::HUGE_EXTENT, -ov::HUGE_EXTENT}));
}

// ---- Records -------------------------------------------------------------------------

std::vector<BYTE> CubicRecord(bool withPlanar, std::int32_t counter) {
  // The record holds int32 1, the counter, the pole count and the degree, then 8 knots and 4
  // weights. The poles follow, each as x y z with an int32 planar flag after them in 3D, or as x y
  // only in 2D. Three int32 flags close it. The 3D form is 16 + 64 + 32 + 96 + 4 + 12 = 224 bytes.
  RecordBytes r;
  r.Int32(1).Int32(counter).Int32(4).Int32(3);
  r.Doubles({0, 0, 0, 0, 1, 1, 1, 1}).Doubles({1, 2, 3, 4});
  if (withPlanar)
    r.Doubles({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).Int32(1);
  else
    r.Doubles({1, 2, 4, 5, 7, 8, 10, 11});
  // These values match kCubic's closed 2 and periodic 3, with 0 between them.
  r.Int32(2).Int32(0).Int32(3);  // closed, second flag, periodic
  return r.bytes();
}

ComPtr<IPersistStream> PersistOf(IUnknown* object) {
  ComPtr<IPersistStream> persist;
  EXPECT_EQ(object->QueryInterface(persist.Put()), S_OK);
  return persist;
}

// The bytes are loaded from an in-memory stream through the object's IPersistStream.
HRESULT Load(IUnknown* object, std::vector<BYTE> bytes) {
  auto stream = ComObject<MemoryStream>::Create(std::move(bytes));
  return PersistOf(object)->Load(stream.get());
}

TEST_F(NurbsCurve, RecordsAreByteExactAndLoadBack) {
  auto curve = Make3(kCubic);
  // The counter of -3 must appear as the record's second field and come back after a load.
  Query<IOVChangeCount>(curve)->SetChangeCount(-3);
  const std::vector<BYTE> record = CubicRecord(true, -3);
  ASSERT_EQ(record.size(), 224u);
  EXPECT_EQ(Saved(curve.get()), record);
  ULARGE_INTEGER size{};
  // GetSizeMax reports the exact record size, not just an upper bound.
  ASSERT_EQ(PersistOf(curve.get())->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 224u);

  auto loaded = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
  ASSERT_EQ(Load(loaded.get(), record), S_OK);
  EXPECT_EQ(ChangeCountOf(loaded.get()), -3);
  const std::vector<double> params = {-1, 0, 0.2, 0.5, 0.9, 1, 1.5};
  EXPECT_EQ(PointsAt(Eval3(loaded).get(), params), PointsAt(Eval3(curve).get(), params));
  EXPECT_EQ(Saved(loaded.get()), record);

  CurveInput flatCubic = kCubic;
  // The poles are kCubic's without their z values.
  flatCubic.poles = {1, 2, 4, 5, 7, 8, 10, 11};
  auto flat = Make2(flatCubic);
  Query<IOVChangeCount>(flat)->SetChangeCount(-3);
  EXPECT_EQ(Saved(flat.get()), CubicRecord(false, -3)) << "no planar flag in 2D";
}

// A straight 2D curve of n poles (i, -i) and order 2, as the setters take it,
// with the weights given (none: not rational).
CurveInput Staircase(int n, std::vector<double> weights) {
  // The knots are 0, 0, 1, ..., n-1, n-1, which is n + 2 values. For n = 2 that is 0 0 1 1.
  CurveInput c{2, {}, {0}, std::move(weights)};
  for (int i = 0; i < n; ++i) c.poles.insert(c.poles.end(), {double(i), -double(i)});
  for (int i = 0; i < n; ++i) c.knots.push_back(i);
  c.knots.push_back(n - 1);
  return c;
}

// Its record, written field by field: weights as given, 1 each when none.
std::vector<BYTE> StaircaseRecord(const CurveInput& c) {
  // Degree 1 and counter 0 follow the leading 1. There is no planar flag in this 2D record.
  const int n = static_cast<int>(c.poles.size() / 2);
  RecordBytes r;
  r.Int32(1).Int32(0).Int32(n).Int32(1);
  for (double knot : c.knots) r.Doubles({knot});
  for (int i = 0; i < n; ++i) r.Doubles({c.weights.empty() ? 1.0 : c.weights[i]});
  for (double coordinate : c.poles) r.Doubles({coordinate});
  r.Int32(0).Int32(0).Int32(0);  // closed, second flag, periodic
  return r.bytes();
}

// Weights of 1 need not be held by each curve; whatever a curve holds them
// as, few poles or many, given or implied, it answers, saves and loads back
// exactly the weights it was given, and one weight off 1 is kept too.
TEST_F(NurbsCurve, WeightsAreAnsweredAndSavedAsGivenAtEveryPoleCount) {
  // The pole counts bracket 64 on both sides. The odd weight is the first or the last, or there is
  // none.
  for (const int n : {2, 63, 64, 65, 200}) {
    for (const int off : {-1, 0, n - 1}) {  // which weight is not 1 (-1: none)
      for (const bool given : {true, false}) {
        // Weights that are not given cannot hold an odd one.
        if (!given && off >= 0) continue;
        std::vector<double> weights;
        if (given) weights.assign(n, 1.0);
        if (off >= 0) weights[off] = 1.5;
        const CurveInput input = Staircase(n, weights);
        SCOPED_TRACE(std::to_string(n) + " poles, weight " + std::to_string(off) + (given ? " given" : ""));
        auto curve = Make2(input);
        const std::vector<BYTE> record = StaircaseRecord(input);
        EXPECT_EQ(Saved(curve.get()), record);

        auto data = Query<DMBSplineCurve2Data>(curve);
        std::vector<double> uv(2 * n), k(n + 2), w(n);
        ASSERT_EQ(data->GetBSplineData(n, n + 2, n, uv.data(), k.data(), w.data()), S_OK);
        EXPECT_EQ(uv, input.poles);
        EXPECT_EQ(k, input.knots);
        std::vector<double> expected(n, 1.0);
        if (off >= 0) expected[off] = 1.5;
        EXPECT_EQ(w, expected);

        auto loaded = Create<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
        ASSERT_EQ(Load(loaded.get(), record), S_OK);
        EXPECT_EQ(Saved(loaded.get()), record);
        // On a straight curve the point at knot i is pole i, whatever the weights.
        const double last = n - 1;
        double point[2] = {};
        ASSERT_EQ(Query<DMCurve2Eval>(loaded)->ParamsToPoints(1, &last, point), S_OK);
        EXPECT_EQ(std::vector<double>(point, point + 2), std::vector<double>({last, -last}));
      }
    }
  }
}

// The second flag is set by nothing but a record, and survives a round trip.
TEST_F(NurbsCurve, SecondFlagSurvivesLoadAndSave) {
  std::vector<BYTE> record = CubicRecord(true, 0);
  // The second flag is the middle of the three trailing int32s, 8 bytes before the end.
  record[record.size() - 8] = 5;
  auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
  ASSERT_EQ(Load(curve.get(), record), S_OK);
  EXPECT_EQ(Saved(curve.get()), record);
  // Setting kCorner with a setter replaces the curve, but the flag of 5 must remain.
  ASSERT_EQ(Set(curve.get(), kCorner), S_OK);
  const std::vector<BYTE> after = Saved(curve.get());
  EXPECT_EQ(after[after.size() - 8], 5) << "setters keep it";
}

TEST_F(NurbsCurve, AnEmptyCurveSavesCountsOnlyAndLoadsBackEmpty) {
  auto empty = Create(CLSID_OVGeoNurbs3);
  RecordBytes expected;
  for (std::int32_t field : {1, 0, 0, 0, 0, 0, 0, 0}) expected.Int32(field);  // counts, then the four flags
  const std::vector<BYTE> record = expected.bytes();
  EXPECT_EQ(Saved(empty.get()), record);
  auto curve = Make3(kCorner);
  // Loading the empty record empties a curve that had data, so its length query then fails.
  ASSERT_EQ(Load(curve.get(), record), S_OK);
  double value;
  EXPECT_EQ(Eval3(curve)->LengthBetween(0, 1, &value), E_FAIL);
}

// A cut anywhere fails with E_FAIL; the curve and its counter stay as they were.
TEST_F(NurbsCurve, TruncatedRecordsLeaveTheCurveUnchanged) {
  // The record carries counter 9, so a partial load that reached the counter would show as a
  // change from 0.
  const std::vector<BYTE> record = CubicRecord(true, 9);
  auto curve = Make3(kCorner);
  for (std::size_t cut = 0; cut < record.size(); ++cut) {
    // Every prefix shorter than the whole record, including the empty one, must fail.
    ASSERT_EQ(Load(curve.get(), {record.begin(), record.begin() + cut}), E_FAIL) << "cut at " << cut;
  }
  EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5, 1.5}), Near({0.5, 0, 0, 1, 0.5, 0}));
  EXPECT_EQ(ChangeCountOf(curve.get()), 0);
}

// Counts are checked before they size anything: unusable ones are refused
// outright, a huge plausible one ends at the end of the stream.
TEST_F(NurbsCurve, HostileRecordsAreRefusedBeforeTheySizeAnything) {
  // The header is 1, counter 4, the pole count, the degree, then four knots of 0 0 1 1.
  const auto header = [](std::int32_t n, std::int32_t degree) {
    return RecordBytes().Int32(1).Int32(4).Int32(n).Int32(degree).Doubles({0, 0, 1, 1}).bytes();
  };
  std::vector<BYTE> decreasing = CubicRecord(true, 0);
  std::vector<BYTE> withNaN = decreasing;
  const double two = 2.0, nan = kNaN;
  // Knots start after the 16 header bytes. Index 4 becomes 2, which gives 0 0 0 0 2 1 1 1, and the
  // NaN replaces knot index 7.
  std::memcpy(&decreasing[16 + 8 * 4], &two, 8);  // knots 0 0 0 0 2 1 1 1
  std::memcpy(&withNaN[16 + 8 * 7], &nan, 8);
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    HRESULT hr;
  } cases[] = {
      {"negative pole count", header(-1, 1), E_INVALIDARG},
      {"no poles but a degree", header(0, 3), E_INVALIDARG},
      {"negative degree", header(2, -1), E_INVALIDARG},
      {"degree 30", header(31, 30), E_INVALIDARG},
      {"fewer poles than the order", header(2, 3), E_INVALIDARG},
      {"largest degree and count", header(0x7fffffff, 29), E_FAIL},
      {"decreasing knots", decreasing, E_INVALIDARG},
      {"a NaN knot", withNaN, E_INVALIDARG},
  };
  // Each refused load must leave a fresh kCorner's points and counter as they were.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto curve = Make3(kCorner);
    EXPECT_EQ(Load(curve.get(), c.bytes), c.hr);
    EXPECT_THAT(PointsAt(Eval3(curve).get(), {0.5, 1.5}), Near({0.5, 0, 0, 1, 0.5, 0}));
    EXPECT_EQ(ChangeCountOf(curve.get()), 0);
  }
}

}  // namespace
