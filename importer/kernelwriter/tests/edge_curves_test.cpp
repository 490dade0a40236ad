// The kernel curves of edges: analytic where the neutral curve allows it,
// B-splines otherwise or when every curve is asked to be one.
#include "kernel/geo_constants.h"
#include "loop_curves.h"
#include "writer_topology_fixture.h"

namespace ov::writer_test {
namespace {

using EdgeCurvesTest = WriterTopologyTest;

GUID KindOf(const EdgeRecord& record) {
  GUID kind{};
  EXPECT_EQ(record.curve->GetTypeIID(&kind), S_OK);
  return kind;
}

TEST_F(EdgeCurvesTest, TrimmedCircleRunsOnAcrossItsStartAngle) {
  WriterRecordStore store;
  const COleDMWriter writer(nullptr, true);
  // From 3 pi / 2 round to pi / 2.
  const EdgeRecord* arc = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, Arc3({0, 0, 0}, 1, {0, -1, 0}, {0, 1, 0}));
  ASSERT_TRUE(arc->curve);
  EXPECT_EQ(KindOf(*arc), IID_DMCircle3Data);
  EXPECT_NEAR(arc->range_start, 1.5 * kPi, 1e-9);
  EXPECT_NEAR(arc->range_end, 2.5 * kPi, 1e-9);
  EXPECT_DOUBLE_EQ(arc->end_point.y, 1.0);
}

TEST_F(EdgeCurvesTest, FullCircleAndEveryCurveOnRequestBecomeBSplines) {
  WriterRecordStore store;
  {
    const COleDMWriter writer(nullptr, true);
    const EdgeRecord* full =
        MakeEdgeRecord(*store.Make<EdgeRecord>(), writer,
                       geometry_test::SelectOf(geometry_test::MakeCircle({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, 2)));
    ASSERT_TRUE(full->curve);
    EXPECT_EQ(KindOf(*full), IID_DMBSplineCurve3Data);
  }
  SetOption(kConvert3DCurves, 1);
  const COleDMWriter writer(nullptr, true);
  const EdgeRecord* line = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, Line3({0, 0, 0}, {2, 0, 0}));
  ASSERT_TRUE(line->curve);
  EXPECT_EQ(KindOf(*line), IID_DMBSplineCurve3Data);
  // A trimmed circle keeps to its trimmed piece, not its whole basis circle:
  // from pi / 2 round to 3 pi / 2.
  const EdgeRecord* arc = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, Arc3({0, 0, 0}, 1, {0, 1, 0}, {0, -1, 0}));
  ASSERT_TRUE(arc->curve);
  EXPECT_EQ(KindOf(*arc), IID_DMBSplineCurve3Data);
  EXPECT_DOUBLE_EQ(arc->start_point.y, 1.0);
  EXPECT_DOUBLE_EQ(arc->end_point.y, -1.0);
  ASSERT_LT(arc->range_start, arc->range_end);
  double params[3] = {arc->range_start, (arc->range_start + arc->range_end) / 2.0, arc->range_end};
  GeoVector3 points[3];
  ASSERT_EQ(arc->curve->ParamsToPoints(3, params, &points[0].x), S_OK);
  EXPECT_NEAR(points[0].y, 1.0, 1e-6);
  EXPECT_LT(points[1].x, -0.9);  // round by angle pi, the way the trim runs
  EXPECT_NEAR(points[2].y, -1.0, 1e-6);
  // A piece across the circle's start angle keeps its exact circle.
  const EdgeRecord* across = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, Arc3({0, 0, 0}, 1, {0, -1, 0}, {0, 1, 0}));
  ASSERT_TRUE(across->curve);
  EXPECT_EQ(KindOf(*across), IID_DMCircle3Data);
  EXPECT_NEAR(across->range_end, 2.5 * kPi, 1e-9);
}

TEST_F(EdgeCurvesTest, NoCurveGivesARecordWithoutCurve) {
  WriterRecordStore store;
  const COleDMWriter writer(nullptr, true);
  const EdgeRecord* none = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, nullptr);
  EXPECT_FALSE(none->curve);
  EXPECT_EQ(none->range_start, 0.0);
  EXPECT_EQ(none->range_end, 1.0);
}

}  // namespace
}  // namespace ov::writer_test
