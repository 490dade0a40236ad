// One loop's trimming entries: reversal, polylines split per segment, the
// parameter map on 2D poles, and the flat tables the host takes.
#include <gtest/gtest.h>

#include <vector>

#include "transfer/edge_bspline.h"
#include "transfer/trimming_curves.h"

namespace ov {
namespace {

void ExpectNearAll(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "value " << i;
}

// periodic keeps its default, so these curves count as non-periodic.
TrimmingCurve Curve(LONG order, LONG dimension, std::vector<double> knots, std::vector<double> poles) {
  TrimmingCurve curve;
  curve.order = order;
  curve.dimension = dimension;
  curve.knots = std::move(knots);
  curve.poles = std::move(poles);
  return curve;
}

// Poles (0,0,1),(1,0,2),(2,1,1),(3,3,1) come back last first, each weight still with its pole; the
// knots are reversed and each taken from 0+4=4, so 4,4,4,1,0,0,0 becomes 0,0,0,3,4,4,4.
TEST(TrimmingCurvesTest, ReversalTurnsPolesAndMirrorsKnots) {
  // Rational 2D: (u, v, w) per pole, the weight travelling with its pole.
  TrimmingCurve curve = Curve(3, 3, {0, 0, 0, 1, 4, 4, 4}, {0, 0, 1, 1, 0, 2, 2, 1, 1, 3, 3, 1});
  ReverseCurve(curve);
  EXPECT_EQ(curve.poles, (std::vector<double>{3, 3, 1, 2, 1, 1, 1, 0, 2, 0, 0, 1}));
  EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 3, 4, 4, 4}));
}

// Five 2D points give four pieces: piece i holds points i and i+1, so its poles start 2*i values
// in and span four values, on knots 0,0,1,1 whatever the source knots were.
TEST(TrimmingCurvesTest, PolylineOfFivePointsBecomesFourSegments) {
  const std::vector<double> points = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  const std::vector<TrimmingCurve> pieces = SplitPolyline(Curve(2, 2, {0, 0, 1, 2, 3, 4, 4}, points));
  ASSERT_EQ(pieces.size(), 4u);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(pieces[i].order, 2);
    EXPECT_EQ(pieces[i].dimension, 2);
    EXPECT_EQ(pieces[i].periodic, 0);
    EXPECT_EQ(pieces[i].knots, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(pieces[i].poles, std::vector<double>(points.begin() + 2 * static_cast<long>(i),
                                                   points.begin() + 2 * static_cast<long>(i) + 4));
  }
}

// Two poles of order 2, or any order other than 2, stay one piece. Three rational poles
// (0,0,1),(1,0,2),(1,1,3) make two pieces; the second holds the last two poles with their weights.
TEST(TrimmingCurvesTest, OnlyOrderTwoCurvesOfMoreThanTwoPolesAreSplit) {
  EXPECT_EQ(SplitPolyline(Curve(2, 2, {0, 0, 1, 1}, {0, 0, 1, 1})).size(), 1u);
  EXPECT_EQ(SplitPolyline(Curve(3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 2, 0})).size(), 1u);
  // A rational polyline keeps its weights per segment.
  const auto pieces = SplitPolyline(Curve(2, 3, {0, 0, 1, 2, 2}, {0, 0, 1, 1, 0, 2, 1, 1, 3}));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].dimension, 3);
  EXPECT_EQ(pieces[1].poles, (std::vector<double>{1, 0, 2, 1, 1, 3}));
}

// Pole (1,2,5) maps to (-2+10, 2*1+20) = (8,22) and (3,4,7) to (6,26); the third value of each
// pole is left as it was.
TEST(TrimmingCurvesTest, ParameterMapMovesCoordinatesNotWeights) {
  GeoTransform2 map;
  map.matrix = GeoMatrix2{{0, 2, -1, 0}};  // u' = -v + 10, v' = 2u + 20
  map.translation = {10, 20};
  TrimmingCurve curve = Curve(2, 3, {0, 0, 1, 1}, {1, 2, 5, 3, 4, 7});
  MapParameterPoles(curve, map);
  EXPECT_EQ(curve.poles, (std::vector<double>{8, 22, 5, 6, 26, 7}));
}

// The rational circle reads as three poles of x, y, z then weight, so its dimension is 4. The line
// is non-rational, with dimension 3, two poles and four knots. The tables therefore hold 6+4=10
// knots and 12+6=18 pole values.
TEST(TrimmingCurvesTest, SpaceCurveCarriesWeightsAfterCoordinates) {
  ComPtr<DMBSplineCurve3Data> data = MakeEdgeBSplineData(CircleBSpline({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}));
  const TrimmingCurve curve = SpaceCurve(*data.get());
  EXPECT_EQ(curve.order, 3);
  EXPECT_EQ(curve.dimension, 4);
  ExpectNearAll(curve.poles, {1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 2});
  EXPECT_EQ(curve.knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));

  TrimmingTables tables;
  tables.Append(curve);
  tables.Append(SpaceCurve(*MakeEdgeBSplineData(LineBSpline({0, 1, 0}, {1, 0, 0})).get()));
  EXPECT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.dimensions, (std::vector<LONG>{4, 3}));
  EXPECT_EQ(tables.pole_counts, (std::vector<LONG>{3, 2}));
  EXPECT_EQ(tables.knot_counts, (std::vector<LONG>{6, 4}));
  EXPECT_EQ(tables.knots.size(), 10u);
  EXPECT_EQ(tables.poles.size(), 18u);
}

}  // namespace
}  // namespace ov
