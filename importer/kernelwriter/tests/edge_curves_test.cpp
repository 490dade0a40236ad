// The kernel curves of edges: analytic where the neutral curve allows it,
// B-splines otherwise or when every curve is asked to be one.
#include <cmath>
#include <string>
#include <vector>

#include "catia/import_reports.h"
#include "caught_messages.h"
#include "kernel/geo_constants.h"
#include "loop_curves.h"
#include "toolkit/pool_arrays.h"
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

// A quarter circle written through a placement stays the image of its
// piece: its ends and its middle where the placement takes them, its range a
// quarter turn. A mirror turns the circle round; about the image of its axis
// it ran the other way, the three other quarters between the same ends.
TEST_F(EdgeCurvesTest, TrimmedCircleThroughAPlacementIsTheImageOfItsPiece) {
  struct Case {
    const char* name;
    GeoMatrix3 matrix;
  };
  const Case cases[] = {
      {"no placement", Mat3Identity()},
      {"quarter turn about x", GeoMatrix3{{1, 0, 0, 0, 0, 1, 0, -1, 0}}},
      {"mirror in x", GeoMatrix3{{-1, 0, 0, 0, 1, 0, 0, 0, 1}}},
      {"mirror in z", GeoMatrix3{{1, 0, 0, 0, 1, 0, 0, 0, -1}}},
      {"mirror in y after a quarter turn about x", GeoMatrix3{{1, 0, 0, 0, 0, -1, 0, -1, 0}}},
  };
  const double half = std::sqrt(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterRecordStore store;
    COleDMWriter writer(nullptr, true);
    GeoTransform3 placement;
    placement.matrix = c.matrix;
    placement.translation = {1, 2, 3};
    if (&c != &cases[0]) writer.SetTransform(placement);
    const EdgeRecord* arc = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, Arc3({0, 0, 0}, 2, {2, 0, 0}, {0, 2, 0}));
    ASSERT_TRUE(arc->curve);
    EXPECT_NEAR(arc->range_end - arc->range_start, kPi / 2, 1e-9);
    const double params[3] = {arc->range_start, (arc->range_start + arc->range_end) / 2.0, arc->range_end};
    GeoVector3 points[3];
    ASSERT_EQ(arc->curve->ParamsToPoints(3, params, &points[0].x), S_OK);
    const GeoVector3 want[3] = {writer.MapWriterPoint({2, 0, 0}), writer.MapWriterPoint({2 * half, 2 * half, 0}),
                                writer.MapWriterPoint({0, 2, 0})};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(points[k].x, want[k].x, 1e-9) << "point " << k;
      EXPECT_NEAR(points[k].y, want[k].y, 1e-9) << "point " << k;
      EXPECT_NEAR(points[k].z, want[k].z, 1e-9) << "point " << k;
    }
  }
}

// A circle trimmed by its angles round a whole turn (its two trimming
// points one point) is an edge the whole way round, from wherever it starts,
// either way the angles run; a piece short of a whole turn keeps its length.
TEST_F(EdgeCurvesTest, TrimmedCircleRoundAWholeTurnIsTheWholeCircle) {
  struct Case {
    double from, to, length;
  };
  const Case cases[] = {
      {0.0, 2 * kPi, 2 * kPi}, {kPi / 3, kPi / 3 + 2 * kPi, 2 * kPi}, {5.0, 5.0 - 2 * kPi, 2 * kPi},
      {kPi / 3, kPi / 3 + 1.5 * kPi, 1.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " to " << c.to);
    WriterRecordStore store;
    const COleDMWriter writer(nullptr, true);
    const Xyz start{2 * std::cos(c.from), 2 * std::sin(c.from), 0}, end{2 * std::cos(c.to), 2 * std::sin(c.to), 0};
    select_ref* curve = Arc3({0, 0, 0}, 2, start, end);
    auto* trimmed = static_cast<trimmed_curve*>(curve->target);
    trimmed->trim1[1].kind = trimmed->trim2[1].kind = trimming_select::kParameter;
    trimmed->trim1[1].parameter = c.from;
    trimmed->trim2[1].parameter = c.to;
    const EdgeRecord* arc = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, curve);
    ASSERT_TRUE(arc->curve);
    EXPECT_NEAR(arc->range_end - arc->range_start, c.length, 1e-9);
    // Half way along, the point across the circle from the start (a whole
    // turn) or at the middle angle of the piece.
    const double middle = (arc->range_start + arc->range_end) / 2.0;
    GeoVector3 point;
    ASSERT_EQ(arc->curve->ParamsToPoints(1, &middle, &point.x), S_OK);
    const double at = c.from + c.length / 2;
    EXPECT_NEAR(point.x, 2 * std::cos(at), 1e-9);
    EXPECT_NEAR(point.y, 2 * std::sin(at), 1e-9);
  }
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

// A CATIA spline of one arc over [0, 1]: its x, y and z power coefficients,
// each list as long as the file stores it.
select_ref* OneArcSpline(const std::vector<double> (&c)[3], int source_number) {
  polynomial_segment* s = new_polynomial_segment();
  s->coefficient_count = static_cast<int>(c[0].size());
  s->x = pool_copy(c[0].data(), c[0].size());
  s->y = pool_copy(c[1].data(), c[1].size());
  s->z = pool_copy(c[2].data(), c[2].size());
  s->t_start = 0.0;
  s->t_end = 1.0;
  polynomial_curve* curve = new_polynomial_curve();
  curve->head.source_number = source_number;
  curve->dimension = 3;
  curve->segment_count = 1;
  curve->segments = pool_array<polynomial_segment*>(1);
  curve->segments[0] = s;
  curve->extra4 = 1.0;
  return geometry_test::SelectOf(curve);
}

double Horner(const std::vector<double>& c, double t) {
  double sum = 0.0;
  for (auto it = c.rbegin(); it != c.rend(); ++it) sum = sum * t + *it;
  return sum;
}

// A spline stored with more coefficients than its degree asks (zeros, or
// round-off against its size, above a cubic) is the cubic: the kernel takes
// it, and every point along it is the polynomial's.
TEST_F(EdgeCurvesTest, SplineWithTrailingZeroCoefficientsIsItsRealDegree) {
  struct Case {
    const char* name;
    double tail;  // the value of every stored coefficient above the cubic's
  };
  const Case cases[] = {{"zeros", 0.0}, {"round-off", 1e-19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> coefficients[3] = {{1, 2, 0, 0.5}, {-3, 0, 4, 0}, {0.25, -1, 0, 0}};
    const std::vector<double> cubic[3] = {coefficients[0], coefficients[1], coefficients[2]};
    for (std::vector<double>& list : coefficients) list.resize(32, c.tail);
    WriterRecordStore store;
    const COleDMWriter writer(nullptr, true);
    CaughtMessages messages;
    const EdgeRecord* spline = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, OneArcSpline(coefficients, 41));
    ASSERT_TRUE(spline->curve);
    EXPECT_EQ(messages.Text(), "");
    for (int k = 0; k <= 8; ++k) {
      const double f = k / 8.0;
      const double at = spline->range_start + f * (spline->range_end - spline->range_start);
      GeoVector3 point;
      ASSERT_EQ(spline->curve->ParamsToPoints(1, &at, &point.x), S_OK);
      EXPECT_NEAR(point.x, Horner(cubic[0], f), 1e-12) << "at " << f;
      EXPECT_NEAR(point.y, Horner(cubic[1], f), 1e-12) << "at " << f;
      EXPECT_NEAR(point.z, Horner(cubic[2], f), 1e-12) << "at " << f;
    }
  }
}

// A spline truly of degree 31 is beyond the kernel's B-splines: its edge is
// left without 3D curve (it follows its 2D curve) and the messages name the
// curve as left out; nothing is raised, the import goes on.
TEST_F(EdgeCurvesTest, SplineAboveTheKernelsDegreeIsLeftOutAndReported) {
  std::vector<double> coefficients[3] = {{0, 1}, {0, 0, 1}, {1}};
  for (std::vector<double>& list : coefficients) list.resize(32, 0.0);
  coefficients[0][31] = 0.5;
  WriterRecordStore store;
  const COleDMWriter writer(nullptr, true);
  CaughtMessages messages;
  const EdgeRecord* spline = MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, OneArcSpline(coefficients, 42));
  EXPECT_FALSE(spline->curve);
  const std::string text = messages.Text();
  EXPECT_NE(text.find("curve #42 of degree 31"), std::string::npos) << text;
  EXPECT_NE(text.find("could not be converted: left out"), std::string::npos) << text;
}

// The times `what` occurs in text.
std::size_t Occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A curve above the kernel's degree that two coedges share (the faces either
// side of its edge) is one entity left out: named once in the messages and
// counted once; another such curve is named and counted too.
TEST_F(EdgeCurvesTest, CurveAboveTheKernelsDegreeSharedByTwoCoedgesIsReportedOnce) {
  std::vector<double> coefficients[3] = {{0, 1}, {0, 0, 1}, {1}};
  for (std::vector<double>& list : coefficients) list.resize(32, 0.0);
  coefficients[0][31] = 0.5;
  WriterRecordStore store;
  const COleDMWriter writer(nullptr, true);
  CaughtMessages messages;
  catia::clear_writer_left_out();
  for (const int number : {42, 42, 43}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(MakeEdgeRecord(*store.Make<EdgeRecord>(), writer, OneArcSpline(coefficients, number))->curve);
  }
  const std::string text = messages.Text();
  EXPECT_EQ(Occurrences(text, "curve #42 of degree 31"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "curve #43 of degree 31"), 1u) << text;
  EXPECT_EQ(Occurrences(text, "could not be converted: left out"), 2u) << text;
  EXPECT_EQ(catia::writer_left_out(), 2);
}

}  // namespace
}  // namespace ov::writer_test
