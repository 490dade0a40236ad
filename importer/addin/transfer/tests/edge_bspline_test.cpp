// Lines and circular arcs of edges as B-spline data: pole counts by swept
// angle, the poles, weights and knots of each, and the COM object that hands
// them out.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "transfer/edge_bspline.h"

namespace ov {
namespace {

// Compares to within 1e-12. Because ASSERT_EQ sits in a void helper, a size mismatch returns from
// the helper only, and the calling test goes on.
void ExpectNearAll(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "value " << i;
}

constexpr GeoVector3 kOrigin{0, 0, 0};
constexpr GeoVector3 kZ{0, 0, 1};

// Compares each coordinate to within 1e-12 and names the failing pole's index.
void ExpectPoles(const EdgeBSpline& curve, const std::vector<GeoVector3>& expected) {
  ASSERT_EQ(curve.poles.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(curve.poles[i].x, expected[i].x, 1e-12) << "pole " << i;
    EXPECT_NEAR(curve.poles[i].y, expected[i].y, 1e-12) << "pole " << i;
    EXPECT_NEAR(curve.poles[i].z, expected[i].z, 1e-12) << "pole " << i;
  }
}

// The point of a rational quadratic piece (three poles, three weights) at s in [0, 1].
GeoVector3 QuadraticPoint(const EdgeBSpline& curve, std::size_t first, double s) {
  // These are the degree-2 Bernstein weights. Each pole is scaled by basis times weight, and the
  // sum is divided by the total weight. For the quarter arc with weights 1, 1, 2 at s = 0.5, the
  // scaled weights are 0.25, 0.5 and 0.5, the sum is (0.75, 1, 0), and the point is (0.6, 0.8, 0),
  // of length 1.
  const double basis[3] = {(1 - s) * (1 - s), 2 * s * (1 - s), s * s};
  GeoVector3 sum{};
  double weight = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const double w = basis[k] * curve.weights[first + k];
    sum = Add3(sum, Scale3(curve.poles[first + k], w));
    weight += w;
  }
  return DivScalar3(sum, weight);
}

// A line is non-rational, of order 2, with its ends as the poles, clamped knots and no weights.
TEST(EdgeBSplineTest, LineIsOrderTwoBetweenItsEnds) {
  const EdgeBSpline line = LineBSpline({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(line.order, 2);
  EXPECT_FALSE(line.rational);
  ExpectPoles(line, {{1, 2, 3}, {4, 5, 6}});
  EXPECT_EQ(line.knots, (std::vector<double>{0, 0, 1, 1}));
  EXPECT_TRUE(line.weights.empty());
}

// One arc starting at (1, 0, 0) around the origin: its end and axis, plus the poles, weights and
// knots it must produce.
struct ArcCase {
  const char* name;
  GeoVector3 end;
  GeoVector3 axis;
  std::vector<GeoVector3> poles;
  std::vector<double> weights;
  std::vector<double> knots;
};

class CircleArcTest : public ::testing::TestWithParam<ArcCase> {};

// Every case starts at (1, 0, 0) on the unit circle about the origin.
TEST_P(CircleArcTest, PolesWeightsAndKnots) {
  const ArcCase& c = GetParam();
  const EdgeBSpline arc = CircleBSpline({1, 0, 0}, c.end, kOrigin, c.axis);
  EXPECT_EQ(arc.order, 3);
  EXPECT_TRUE(arc.rational);
  ExpectPoles(arc, c.poles);
  EXPECT_EQ(arc.weights, c.weights);
  EXPECT_EQ(arc.knots, c.knots);
  // Every piece stays on the unit circle.
  for (std::size_t first = 0; first + 2 < arc.poles.size(); first += 2)
    for (double s : {0.25, 0.5, 0.75}) EXPECT_NEAR(Length3(QuadraticPoint(arc, first, s)), 1.0, 1e-12);
}

// Each quarter turn is one quadratic piece sharing its end pole with the next. Pieces give
// 2·pieces + 1 poles and knots 0..pieces, tripled at the ends and doubled inside. Each piece's
// weights keep the ratio 1 : 1 : 2 and start from the previous piece's end weight, so the weights
// double piece by piece. The lambda makes each case's name the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Arcs, CircleArcTest,
    ::testing::Values(
        ArcCase{"Quarter", {0, 1, 0}, kZ, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 1, 2}, {0, 0, 0, 1, 1, 1}},
        ArcCase{"Half",
                {-1, 0, 0},
                kZ,
                {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}},
                {1, 1, 2, 2, 4},
                {0, 0, 0, 1, 1, 2, 2, 2}},
        // Clockwise about z is three quarters about -z; a longer axis changes nothing.
        ArcCase{"ThreeQuarters",
                {0, 1, 0},
                {0, 0, -2},
                {{1, 0, 0}, {1, -1, 0}, {0, -1, 0}, {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}},
                {1, 1, 2, 2, 4, 4, 8},
                {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}},
        // A closed edge (start and end one point) runs round the whole circle.
        ArcCase{"Closed",
                {1, 0, 0},
                kZ,
                {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {1, -1, 0},
                 {1, 0, 0}},
                {1, 1, 2, 2, 4, 4, 8, 8, 16},
                {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}}),
    [](const ::testing::TestParamInfo<ArcCase>& arc) { return arc.param.name; });

// A 60° arc of radius 3 about (2, 0, 5) is less than a quarter turn, so it is one piece of three
// poles. t² = tan²(30°) = 1/3, which gives an end weight of 4/3 against the weights 1 and 1.
TEST(EdgeBSplineTest, ShortArcEndsWithItsOwnSegment) {
  const double a = std::numbers::pi / 3;
  const GeoVector3 centre{2, 0, 5};
  const GeoVector3 end{2 + 3 * std::cos(a), 3 * std::sin(a), 5};
  const EdgeBSpline arc = CircleBSpline({5, 0, 5}, end, centre, kZ);
  ASSERT_EQ(arc.poles.size(), 3u);
  const double t = std::tan(a / 2);
  EXPECT_EQ(arc.weights[0], 1.0);
  EXPECT_EQ(arc.weights[1], 1.0);
  EXPECT_NEAR(arc.weights[2], 1 + t * t, 1e-12);
  for (double s : {0.1, 0.5, 0.9}) EXPECT_NEAR(Length3(Sub3(QuadraticPoint(arc, 0, s), centre)), 3.0, 1e-12);
}

// The angle is measured counter-clockwise about the axis. An end at (0, -1, 0) gives 3π/2, not
// −π/2. Coincident ends give exactly 0, even though CircleBSpline turns them into a whole circle
// (the Closed case).
TEST(EdgeBSplineTest, SweptAngleRunsCounterClockwiseAboutTheAxis) {
  EXPECT_NEAR(SweptAngle({1, 0, 0}, {0, 1, 0}, kOrigin, kZ), std::numbers::pi / 2, 1e-15);
  EXPECT_NEAR(SweptAngle({1, 0, 0}, {0, -1, 0}, kOrigin, kZ), 3 * std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(SweptAngle({1, 0, 0}, {1, 0, 0}, kOrigin, kZ), 0.0);
}

TEST(EdgeBSplineTest, DataObjectHandsOutCountsAndArrays) {
  ComPtr<DMBSplineCurve3Data> data = MakeEdgeBSplineData(CircleBSpline({1, 0, 0}, {0, 1, 0}, kOrigin, kZ));
  LONG order = 0, poles = 0, knots = 0;
  // The sentinels 9 and 7 show what the object writes. All three flags come back as 0 because
  // their sum is 0 rather than 27, and extra[0] is left untouched.
  BYTE rational = 9, closed = 9, periodic = 9, planar = 9;
  double extra[3] = {7, 7, 7};
  ASSERT_EQ(data->GetBSplineInfo(&order, &poles, &knots, &rational, &closed, &periodic, &planar, extra), S_OK);
  EXPECT_EQ(order, 3);
  EXPECT_EQ(poles, 3);
  EXPECT_EQ(knots, 6);
  EXPECT_EQ(rational, 1);
  EXPECT_EQ(closed + periodic + planar, 0);
  EXPECT_EQ(extra[0], 7.0);

  std::vector<double> pole_values(9), knot_values(6), weights(3);
  // Poles come out flat, three values per pole, and the knots and weights match the Quarter case.
  ASSERT_EQ(data->GetBSplineData(3, 6, 3, pole_values.data(), knot_values.data(), weights.data()), S_OK);
  ExpectNearAll(pole_values, {1, 0, 0, 1, 1, 0, 0, 1, 0});
  EXPECT_EQ(knot_values, (std::vector<double>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(weights, (std::vector<double>{1, 1, 2}));

  // A null pole buffer gives E_POINTER, and a negative first count gives E_INVALIDARG.
  EXPECT_EQ(data->GetBSplineData(3, 6, 3, nullptr, knot_values.data(), weights.data()), E_POINTER);
  EXPECT_EQ(data->GetBSplineData(-1, 6, 3, pole_values.data(), knot_values.data(), weights.data()), E_INVALIDARG);
  ComPtr<IUnknown> identity;
  EXPECT_EQ(data->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  ComPtr<DMCurve3Eval> other;
  // The data object answers IUnknown but not DMCurve3Eval: it carries B-spline data without an
  // evaluator.
  EXPECT_EQ(data->QueryInterface(IidOf<DMCurve3Eval>(), other.PutVoid()), E_NOINTERFACE);
}

}  // namespace
}  // namespace ov
