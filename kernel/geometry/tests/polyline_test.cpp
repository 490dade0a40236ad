// Polylines: vertex chains parameterised by vertex index, evaluated by exact
// vertex lookup and by truncating the parameter to a piece.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_constants.h"
#include "polyline_chain.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::Values;
using ov::ComPtr;

// Not a number, so it is not inside any piece's range; the table expects E_FAIL for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Sentinel written into output buffers beforehand, so a slot the evaluator never wrote still reads
// -77 afterwards and can be told apart from a computed coordinate.
constexpr double kUntouched = -77.0;

class Polyline3 : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    // ASSERT inside SetUp ends the test before its body runs, so no test ever calls through a null
    // eval_.
    polyline_ = Create<IOVGeoPolyline3>(CLSID_OVGeoPolyline3);
    ASSERT_EQ(polyline_.As(eval_), S_OK);
  }

  HRESULT Set(std::vector<double> coordinates) {
    // The vertex count is the number of whole x,y,z triples, so nine values give three vertices
    // and any trailing one or two values are ignored.
    return polyline_->SetPolylineData(static_cast<ULONG>(coordinates.size() / 3), coordinates.data(), 1, 1, nullptr);
  }
  // The corner (0,0,0) -> (2,0,0) -> (2,2,0).
  void SetCorner() { ASSERT_EQ(Set({0, 0, 0, 2, 0, 0, 2, 2, 0}), S_OK); }

  ComPtr<IOVGeoPolyline3> polyline_;
  ComPtr<DMCurve3Eval> eval_;
};

struct PointAtCase {
  double t;
  HRESULT hr;
  std::vector<double> point;  // when hr is S_OK
};

// A parameter is truncated towards zero to its piece; the last vertex's piece
// is the last vertex alone, whatever the fraction.
TEST_F(Polyline3, ParamsToPointsTruncatesToAPiece) {
  SetCorner();
  // Worked with the corner: t=1.25 truncates to piece 1, (2,0,0)->(2,2,0), at fraction 0.25,
  // giving (2,0.5,0). t=-0.5 truncates towards zero to piece 0 with fraction -0.5, giving
  // (-1,0,0). t=2.7 lands in the last vertex's piece, so it yields (2,2,0). t=3.0 and t=-1.0 fall
  // in pieces 3 and -1, which do not exist.
  const PointAtCase cases[] = {
      {0.0, S_OK, {0, 0, 0}}, {0.5, S_OK, {1, 0, 0}},   {1.25, S_OK, {2, 0.5, 0}}, {2.0, S_OK, {2, 2, 0}},
      {2.7, S_OK, {2, 2, 0}}, {-0.5, S_OK, {-1, 0, 0}},  // extrapolated along the first piece
      {3.0, E_FAIL, {}},      {-1.0, E_FAIL, {}},       {kNaN, E_FAIL, {}},        {1e300, E_FAIL, {}},
  };
  for (const PointAtCase& c : cases) {
    SCOPED_TRACE(c.t);
    // Only S_OK cases read the buffer back; for failing cases nothing about the output is
    // asserted.
    double point[3] = {kUntouched, kUntouched, kUntouched};
    ASSERT_EQ(eval_->ParamsToPoints(1, &c.t, point), c.hr);
    if (c.hr == S_OK) {
      EXPECT_THAT(Values(point, 3), Near({c.point[0], c.point[1], c.point[2]}));
    }
  }
}

TEST_F(Polyline3, AFailingParameterStopsTheBatchAfterTheEarlierPoints) {
  SetCorner();
  // 0.5 gives (1,0,0), and 5.0 fails, so 1.5 is never evaluated. Every slot from the second point
  // on must still hold the sentinel.
  const double params[] = {0.5, 5.0, 1.5};
  std::vector<double> points(9, kUntouched);
  EXPECT_EQ(eval_->ParamsToPoints(3, params, points.data()), E_FAIL);
  EXPECT_THAT(points, Near({1, 0, 0, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched}));
}

TEST_F(Polyline3, PointsToParamsFindsOnlyVertices) {
  SetCorner();
  // A point maps to a parameter only when it matches a vertex. The match is exact up to a
  // tolerance, which here accepts a z offset of 5e-7. A point in the middle of a piece gets no
  // parameter, even though the call still succeeds.
  const double points[] = {
      2, 0, 5e-7,  // vertex 1 within the tolerance
      1, 0, 0,     // on the first piece, but no vertex: left alone
      2, 2, 0,     // the last vertex
  };
  double params[] = {kUntouched, kUntouched, kUntouched};
  double deviations[] = {kUntouched, kUntouched, kUntouched};
  LONG flags[] = {-3, -3, -3};
  // The third argument is passed null; deviations and flags are given as buffers only to prove
  // they stay unwritten.
  ASSERT_EQ(eval_->PointsToParams(3, points, nullptr, deviations, params, flags), S_OK);
  EXPECT_THAT(Values(params, 3), Near({1, kUntouched, 2}));
  EXPECT_THAT(Values(deviations, 3), Near({kUntouched, kUntouched, kUntouched})) << "deviations are never written";
  EXPECT_THAT(flags, ::testing::Each(-3)) << "flags are never written";
}

TEST_F(Polyline3, TheFirstOfRepeatedVerticesWins) {
  // Vertices 0 and 2 coincide, so the lookup must stop at the first match and return parameter 0
  // rather than 2.
  ASSERT_EQ(Set({1, 1, 1, 5, 0, 0, 1, 1, 1}), S_OK);
  const double point[] = {1, 1, 1};
  double param = kUntouched;
  ASSERT_EQ(eval_->PointsToParams(1, point, nullptr, nullptr, &param, nullptr), S_OK);
  EXPECT_EQ(param, 0.0);
}

TEST_F(Polyline3, RangeEndsAndBoxComeFromTheVertices) {
  SetCorner();
  double first = kUntouched, last = kUntouched;
  // The range runs from 0 to vertex count minus one: three vertices give [0,2].
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(last, 2.0);

  double start[3], end[3];
  ASSERT_EQ(eval_->GetEndPoints(start, end), S_OK);
  EXPECT_THAT(Values(start, 3), Near({0, 0, 0}));
  EXPECT_THAT(Values(end, 3), Near({2, 2, 0}));

  double min[3], max[3];
  ASSERT_EQ(eval_->GetExtents(min, max), S_OK);
  EXPECT_THAT(Values(min, 3), Near({0, 0, 0}));
  EXPECT_THAT(Values(max, 3), Near({2, 2, 0}));
}

TEST_F(Polyline3, SettingFewerVerticesForgetsTheOldOnes) {
  ASSERT_EQ(Set({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}), S_OK);
  // Five vertices replaced by two, so the range end drops from 4 to 1 and t=2 now names a piece
  // that does not exist.
  ASSERT_EQ(Set({10, 0, 0, 10, 4, 0}), S_OK);
  double first, last;
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(last, 1.0);
  double point[3];
  const double half = 0.5;
  ASSERT_EQ(eval_->ParamsToPoints(1, &half, point), S_OK);
  EXPECT_THAT(Values(point, 3), Near({10, 2, 0}));
  const double two = 2.0;
  EXPECT_EQ(eval_->ParamsToPoints(1, &two, point), E_FAIL) << "vertex 2 of the old chain is gone";
  double min[3], max[3];
  ASSERT_EQ(eval_->GetExtents(min, max), S_OK);
  EXPECT_THAT(Values(max, 3), Near({10, 4, 0}));
}

TEST_F(Polyline3, NoVerticesEmptyThePolyline) {
  SetCorner();
  // A zero count with a null array is accepted here, unlike a count of 2 with null data. It leaves
  // the chain empty.
  ASSERT_EQ(polyline_->SetPolylineData(0, nullptr, 0, 0, nullptr), S_OK);
  double min[3], max[3];
  ASSERT_EQ(eval_->GetExtents(min, max), S_OK);
  // An empty chain reports inverted extents: min at +HUGE_EXTENT and max at -HUGE_EXTENT.
  EXPECT_THAT(Values(min, 3), ::testing::Each(ov::HUGE_EXTENT));
  EXPECT_THAT(Values(max, 3), ::testing::Each(-ov::HUGE_EXTENT));
  double first, last;
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  // The range end is count minus one, so zero vertices give -1.
  EXPECT_EQ(last, -1.0);
  double start[3], end[3];
  EXPECT_EQ(eval_->GetEndPoints(start, end), E_FAIL) << "an empty polyline has no ends";
  const double zero = 0.0, fraction = -0.5;
  double point[3];
  EXPECT_EQ(eval_->ParamsToPoints(1, &zero, point), E_FAIL);
  // -0.5 truncates to piece 0, yet still fails because there is no vertex to interpolate from.
  EXPECT_EQ(eval_->ParamsToPoints(1, &fraction, point), E_FAIL);
}

TEST_F(Polyline3, RoomForExactly500Vertices) {
  // Storage for 501 vertices, so the refused 501-vertex call reads valid memory. The x coordinate
  // equals the vertex index.
  std::vector<double> many(3 * 501);
  for (std::size_t i = 0; i < 501; ++i) many[3 * i] = static_cast<double>(i);
  ASSERT_EQ(polyline_->SetPolylineData(500, many.data(), 0, 0, nullptr), S_OK);
  double first, last;
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(last, 499.0);

  EXPECT_EQ(polyline_->SetPolylineData(501, many.data(), 0, 0, nullptr), E_INVALIDARG);
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  // The E_INVALIDARG refusal leaves the earlier 500-vertex chain and its range end of 499 in
  // place.
  EXPECT_EQ(last, 499.0) << "a refused call changes nothing";
}

TEST_F(Polyline3, RefusesNullArraysButTakesAnEmptyBatch) {
  SetCorner();
  // A nonzero count with a null array is refused, whereas a zero count with null is accepted.
  EXPECT_EQ(polyline_->SetPolylineData(2, nullptr, 0, 0, nullptr), E_POINTER);
  double value = 0.0, point[3];
  EXPECT_EQ(eval_->ParamsToPoints(1, nullptr, point), E_POINTER);
  EXPECT_EQ(eval_->ParamsToPoints(1, &value, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, nullptr, nullptr, nullptr, &value, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, point, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(eval_->GetExtents(nullptr, point), E_POINTER);
  EXPECT_EQ(eval_->GetEndPoints(point, nullptr), E_POINTER);
  EXPECT_EQ(eval_->GetParamRange(&value, nullptr), E_POINTER);
  // With a zero count, no pointer is checked and the call succeeds.
  EXPECT_EQ(eval_->ParamsToPoints(0, nullptr, nullptr), S_OK) << "an empty batch touches no array";
  EXPECT_EQ(eval_->PointsToParams(0, nullptr, nullptr, nullptr, nullptr, nullptr), S_OK);
  // Zero even after SetCorner, so setting vertex data leaves the change counter alone.
  EXPECT_EQ(ChangeCountOf(polyline_.get()), 0) << "SetPolylineData does not count as a change";
}

TEST_F(Polyline3, UnsupportedMethodsAnswerNotImplemented) {
  SetCorner();
  double t = 0.5, out[3];
  GUID iid;
  BYTE flag;
  LONG value;
  // Each of these methods answers E_NOTIMPL even with valid arguments.
  EXPECT_EQ(eval_->GetTypeIID(&iid), E_NOTIMPL);
  EXPECT_EQ(eval_->GetTangents(1, &t, out), E_NOTIMPL);
  EXPECT_EQ(eval_->GetCurvatures(1, &t, out, out), E_NOTIMPL);
  EXPECT_EQ(eval_->GetDerivatives(1, &t, out, out, out), E_NOTIMPL);
  EXPECT_EQ(eval_->ParamAtLength(0, 1, out), E_NOTIMPL);
  EXPECT_EQ(eval_->LengthBetween(0, 1, out), E_NOTIMPL);
  EXPECT_EQ(eval_->Reserved12(&value), E_NOTIMPL);
  EXPECT_EQ(eval_->GetPeriodicity(out, &flag), E_NOTIMPL);
  EXPECT_EQ(eval_->Reserved14(&value), E_NOTIMPL);
  ComPtr<DMPolyline3Data> data;
  // The data interface comes from the same object by QueryInterface.
  ASSERT_EQ(polyline_.As(data), S_OK);
  EXPECT_EQ(data->Reserved1(nullptr), E_NOTIMPL);
  EXPECT_EQ(data->Reserved2(nullptr), E_NOTIMPL);
}

// ---- The 2D polyline: the same chain, stricter argument checks ----

class Polyline2 : public GeometryServer {
 protected:
  void SetUp() override {
    GeometryServer::SetUp();
    // The 2D fixture has no Set helper; tests pass u,v pairs and a trailing 0 directly.
    polyline_ = Create<IOVGeoPolyline2>(CLSID_OVGeoPolyline2);
    ASSERT_EQ(polyline_.As(eval_), S_OK);
  }
  ComPtr<IOVGeoPolyline2> polyline_;
  ComPtr<DMCurve2Eval> eval_;
};

TEST_F(Polyline2, EvaluatesLikeThe3DChain) {
  double uv[] = {0, 0, 2, 0, 2, 2};
  // Same corner in 2D: three (u,v) vertices, (0,0) -> (2,0) -> (2,2).
  ASSERT_EQ(polyline_->SetPolylineData(3, uv, 0), S_OK);
  const double params[] = {0.5, 1.25, 2.7, -0.5};
  double points[8];
  // Four parameters fill eight doubles. 1.25 gives (2,0.5), 2.7 clamps to the last vertex (2,2),
  // and -0.5 extrapolates to (-1,0), exactly as in 3D.
  ASSERT_EQ(eval_->ParamsToPoints(4, params, points), S_OK);
  EXPECT_THAT(Values(points, 8), Near({1, 0, 2, 0.5, 2, 2, -1, 0}));
  const double three = 3.0;
  EXPECT_EQ(eval_->ParamsToPoints(1, &three, points), E_FAIL);

  const double query[] = {2, 5e-7, 1, 0};
  double found[] = {kUntouched, kUntouched};
  // (2,5e-7) is matched to vertex 1 within tolerance. (1,0) is mid-piece, so its slot keeps the
  // sentinel.
  ASSERT_EQ(eval_->PointsToParams(2, query, nullptr, nullptr, found, nullptr), S_OK);
  EXPECT_THAT(Values(found, 2), Near({1, kUntouched}));

  double min[2], max[2], start[2], end[2], first, last;
  ASSERT_EQ(eval_->GetExtents(min, max), S_OK);
  EXPECT_THAT(Values(max, 2), Near({2, 2}));
  ASSERT_EQ(eval_->GetEndPoints(start, end), S_OK);
  EXPECT_THAT(Values(end, 2), Near({2, 2}));
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(last, 2.0);
}

TEST_F(Polyline2, RefusesEmptyDataAndEmptyBatches) {
  double uv[] = {0, 0, 1, 1};
  // Unlike the 3D chain, a zero vertex count is E_INVALIDARG even with a valid array.
  EXPECT_EQ(polyline_->SetPolylineData(0, uv, 0), E_INVALIDARG);
  EXPECT_EQ(polyline_->SetPolylineData(2, nullptr, 0), E_POINTER);
  std::vector<double> many(2 * 501);
  // 501 vertices exceed the same 500-vertex room as in 3D.
  EXPECT_EQ(polyline_->SetPolylineData(501, many.data(), 0), E_INVALIDARG);
  ASSERT_EQ(polyline_->SetPolylineData(2, uv, 0), S_OK);

  double value = 0.0, point[2];
  // Unlike 3D, an empty batch is refused with E_INVALIDARG rather than succeeding.
  EXPECT_EQ(eval_->ParamsToPoints(0, &value, point), E_INVALIDARG);
  EXPECT_EQ(eval_->ParamsToPoints(0, nullptr, nullptr), E_INVALIDARG) << "the count is checked first";
  EXPECT_EQ(eval_->ParamsToPoints(1, nullptr, point), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(0, point, nullptr, nullptr, &value, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->PointsToParams(1, point, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(eval_->GetExtents(point, nullptr), E_POINTER);
  // GetTypeIID answers E_NOTIMPL before any pointer check, so a null argument does not turn it
  // into E_POINTER.
  EXPECT_EQ(eval_->GetTypeIID(nullptr), E_NOTIMPL);
}

// ---- The chain itself ----

TEST(PolylineChain, AParameterJustBelowTheLastVertexStillLerps) {
  // Used directly, without the COM wrapper. PointAtParam returns an optional-like value whose
  // has_value() is false on failure.
  ov::geometry::PolylineChain2 chain;
  const double uv[] = {0, 0, 4, 0};
  chain.Assign(2, uv);
  // The largest double below 1.0 truncates to piece 0 with a fraction just under 1, giving x just
  // under 4. It does not snap to the last vertex.
  const double t = std::nextafter(1.0, 0.0);
  auto p = chain.PointAtParam(t);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 4.0, 1e-12);
  EXPECT_FALSE(chain.PointAtParam(-1.0).has_value());
  // The double just above -1.0 truncates towards zero to piece 0, so it extrapolates to x near -4
  // instead of failing like -1.0.
  EXPECT_TRUE(chain.PointAtParam(std::nextafter(-1.0, 0.0)).has_value()) << "truncates to piece 0";
}

}  // namespace
