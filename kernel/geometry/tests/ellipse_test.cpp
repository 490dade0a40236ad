// Ellipses: the 3D ellipse in closed form, measured on its chain of chords;
// the 2D ellipse, which answers nothing of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "testing/memory_stream.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComPtr;
using std::numbers::pi;

// Preloaded into out-parameters so a test can tell a call that wrote nothing from one that wrote a
// value: a refused length query must leave -77 in place.
constexpr double kUntouched = -77.0;

// The ellipse a = 2, b = 1 about the origin in the xy plane.
class Ellipse3 : public GeometryServer {
 protected:
  // The major axis (2, 0, 0) gives a = 2, and the ratio 0.5 gives b = 0.5 × 2 = 1. The minor
  // direction is axis × major = (0, 1, 0). The ASSERTs stop a test before it runs on an object
  // that failed to build or to answer DMCurve3Eval.
  void SetUp() override {
    GeometryServer::SetUp();
    ellipse_ = Create<IOVGeoEllipse3>(CLSID_OVGeoEllipse3);
    ASSERT_EQ(ellipse_.As(eval_), S_OK);
    double centre[] = {0, 0, 0}, axis[] = {0, 0, 1}, major[] = {2, 0, 0};
    ASSERT_EQ(ellipse_->SetEllipseData(centre, axis, major, 0.5), S_OK);
  }

  // Evaluates one parameter through the batch call with a count of 1 and returns the three
  // coordinates.
  std::vector<double> PointAt(double t) {
    double p[3];
    EXPECT_EQ(eval_->ParamsToPoints(1, &t, p), S_OK);
    return Values(p, 3);
  }
  // Returns kUntouched when the call leaves its output alone, so a refused query shows as -77
  // rather than as a plausible length.
  double Length(double t0, double t1) {
    double length = kUntouched;
    EXPECT_EQ(eval_->LengthBetween(t0, t1, &length), S_OK);
    return length;
  }
  // The inverse query: the parameter reached by walking the given length from start.
  double ParamAt(double start, double length) {
    double t = kUntouched;
    EXPECT_EQ(eval_->ParamAtLength(start, length, &t), S_OK);
    return t;
  }

  ComPtr<IOVGeoEllipse3> ellipse_;
  ComPtr<DMCurve3Eval> eval_;
};

// Points follow centre + a cos t · major + b sin t · minor, so t = π/2 gives 1 · (0, 1, 0).
TEST_F(Ellipse3, EvaluatesInClosedForm) {
  EXPECT_THAT(PointAt(0), Near({2, 0, 0}));
  EXPECT_THAT(PointAt(pi / 2), Near({0, 1, 0}));
  EXPECT_THAT(PointAt(pi), Near({-2, 0, 0}));

  const double params[] = {0, pi / 2};
  double tangents[6];
  // Tangents are d/dt of that formula, so at t = π/2 the value is -a sin t · major = (-2, 0, 0),
  // of length 2.
  ASSERT_EQ(eval_->GetTangents(2, params, tangents), S_OK);
  EXPECT_THAT(Values(tangents, 6), Near({0, 1, 0, -2, 0, 0})) << "derivatives, not unit vectors";

  double start[3], end[3], first, last;
  // The curve is closed over [0, 2π], so both end points are the point at t = 0.
  ASSERT_EQ(eval_->GetEndPoints(start, end), S_OK);
  EXPECT_THAT(Values(start, 3), Near({2, 0, 0}));
  EXPECT_THAT(Values(end, 3), Near({2, 0, 0}));
  ASSERT_EQ(eval_->GetParamRange(&first, &last), S_OK);
  EXPECT_EQ(first, 0.0);
  EXPECT_EQ(last, 2 * pi);
}

// DMEllipse3Data, reached by QueryInterface on the same object, returns the major axis as a full
// vector of length a, and the ratio b / a rather than b.
TEST_F(Ellipse3, KindDataGivesTheMajorAxisAndRatio) {
  ComPtr<DMEllipse3Data> data;
  ASSERT_EQ(ellipse_.As(data), S_OK);
  double centre[3], axis[3], major[3], ratio = kUntouched;
  ASSERT_EQ(data->GetEllipseData(centre, axis, major, &ratio), S_OK);
  EXPECT_THAT(Values(centre, 3), Near({0, 0, 0}));
  EXPECT_THAT(Values(axis, 3), Near({0, 0, 1}));
  EXPECT_THAT(Values(major, 3), Near({2, 0, 0}));
  EXPECT_DOUBLE_EQ(ratio, 0.5);
  // A null major-axis output refuses the whole call with E_POINTER.
  EXPECT_EQ(data->GetEllipseData(centre, axis, nullptr, &ratio), E_POINTER);
}

// The normal (0, 0, 5) comes back as (0, 0, 1), while the major axis (3, 0, 4) is kept with its 4
// along that normal. The point at t = 0 is therefore centre (1, 2, 3) + (3, 0, 4) = (4, 2, 7).
TEST_F(Ellipse3, SetDataNormalisesButDoesNotStraightenTheMajorAxis) {
  double centre[] = {1, 2, 3}, axis[] = {0, 0, 5}, major[] = {3, 0, 4};
  ASSERT_EQ(ellipse_->SetEllipseData(centre, axis, major, 0.2), S_OK);
  ComPtr<DMEllipse3Data> data;
  ASSERT_EQ(ellipse_.As(data), S_OK);
  double c[3], a[3], m[3], ratio;
  ASSERT_EQ(data->GetEllipseData(c, a, m, &ratio), S_OK);
  EXPECT_THAT(Values(a, 3), Near({0, 0, 1}));
  EXPECT_THAT(Values(m, 3), Near({3, 0, 4})) << "the major axis keeps its part along the normal";
  EXPECT_DOUBLE_EQ(ratio, 0.2);
  EXPECT_THAT(PointAt(0), Near({4, 2, 7}));
  EXPECT_EQ(ChangeCountOf(ellipse_.get()), 0) << "SetEllipseData does not count as a change";
}

// A null centre or major axis is refused before anything is stored, so the fixture's ellipse still
// puts t = 0 at (2, 0, 0).
TEST_F(Ellipse3, RefusedSetChangesNothing) {
  double centre[] = {9, 9, 9}, axis[] = {0, 0, 1};
  EXPECT_EQ(ellipse_->SetEllipseData(centre, axis, nullptr, 1.0), E_POINTER);
  EXPECT_EQ(ellipse_->SetEllipseData(nullptr, axis, axis, 1.0), E_POINTER);
  EXPECT_THAT(PointAt(0), Near({2, 0, 0}));
}

// One projection query: the point to project, and the parameter and flag expected for it.
struct ProjectionCase {
  const char* label;
  std::vector<double> point;
  double param;
  LONG flag;
};

// The parameter is the angle after the minor direction is stretched by a / b;
// off the ellipse that is the point on the same stretched ray, not the
// closest point.
TEST_F(Ellipse3, ProjectsByTheStretchedAngle) {
  // (2, 1, 0) stretches to (2, 2), at angle π/4. (0, -1, 5) drops its height and stretches to (0,
  // -2), at 3π/2, so parameters run over [0, 2π). A point on the axis away from the centre gets 0
  // with flag 0; among these cases, flag 2 marks only the centre and a point 1e-6 from it.
  const ProjectionCase cases[] = {
      {"on the ellipse", {0, 1, 0}, pi / 2, 0},  {"above the plane", {0, -1, 5}, 3 * pi / 2, 0},
      {"on the axis", {0, 0, 3}, 0, 0},          {"at the centre", {0, 0, 0}, 0, 2},
      {"off the ellipse", {2, 1, 0}, pi / 4, 0}, {"within the tolerance of the centre", {1e-6, 0, 0}, 0, 2},
  };
  for (const ProjectionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Both outputs are preloaded, the flag with -1, so a written 0 is seen. The deviation comes
    // back 0 even for the point 5 above the plane.
    double param = kUntouched, deviation = kUntouched;
    LONG flag = -1;
    ASSERT_EQ(eval_->PointsToParams(1, c.point.data(), nullptr, &deviation, &param, &flag), S_OK);
    EXPECT_NEAR(param, c.param, 1e-12);
    EXPECT_EQ(deviation, 0.0);
    EXPECT_EQ(flag, c.flag);
  }
}

// With ratio 0 the minor radius b is 0, so there is no stretch by a / b. The points still get
// finite parameters: π for x = -1 and 0 for x = 1, whatever their y.
TEST_F(Ellipse3, ProjectionOfAFlatEllipseStaysFinite) {
  double centre[] = {0, 0, 0}, axis[] = {0, 0, 1}, major[] = {2, 0, 0};
  ASSERT_EQ(ellipse_->SetEllipseData(centre, axis, major, 0.0), S_OK);
  const double points[] = {-1, 0.5, 0, 1, -0.5, 0};
  double params[2];
  // The deviation and flag outputs may be null; only the points and the parameters are required.
  ASSERT_EQ(eval_->PointsToParams(2, points, nullptr, nullptr, params, nullptr), S_OK);
  EXPECT_THAT(Values(params, 2), Near({pi, 0}));
}

TEST_F(Ellipse3, LengthsComeFromTheChordChain) {
  // Ramanujan's perimeter, exact to ~1e-5 for this ellipse; the chords cut
  // inside the curve, so their sum is a little shorter.
  const double perimeter = pi * (3 * (2 + 1) - std::sqrt((3 * 2 + 1) * (2 + 3 * 1)));
  // With a = 2 and b = 1 the formula gives π(9 - √35) ≈ 9.6884, so the chord sum must fall in
  // (9.6784, 9.6884) and near 9.688.
  const double whole = Length(0, 2 * pi);
  EXPECT_LT(whole, perimeter);
  EXPECT_GT(whole, perimeter - 0.01);
  EXPECT_NEAR(whole, 9.688, 0.005);
  EXPECT_NEAR(Length(0, pi), whole / 2, 1e-9) << "the chain is symmetric about the major axis";
  // An empty span measures exactly 0.
  EXPECT_EQ(Length(1, 1), 0.0);
  // Clamping maps (-5, 0) to (0, 0), an empty span, and maps (-5, 100) to the whole range [0, 2π].
  EXPECT_EQ(Length(-5, 0), 0.0) << "both ends clamp to the range";
  EXPECT_NEAR(Length(-5, 100), whole, 1e-12);
}

TEST_F(Ellipse3, ParamAtLengthWalksTheSameChain) {
  for (double start : {0.0, 1.0}) {
    for (double t : {1.3, 2.5, 4.0, 6.0}) {
      SCOPED_TRACE(::testing::Message() << start << " to " << t);
      // Walking Length(start, t) from start must land back on t within 1e-9, so the two queries
      // must agree on the same chain.
      EXPECT_NEAR(ParamAt(start, Length(start, t)), t, 1e-9);
    }
  }
  // A length of 1000 is far past the whole chain of about 9.69, so the walk stops at 2π rather
  // than wrapping round.
  EXPECT_EQ(ParamAt(0, 1000), 2 * pi) << "the chain ends first";
  EXPECT_EQ(ParamAt(-1, 0), 0.0) << "the start clamps to 0";
  // Start 7 lies past 2π ≈ 6.283 and clamps to it.
  EXPECT_EQ(ParamAt(7, 0.5), 2 * pi) << "a start at the range end walks nothing";
}

// A backwards span (1 to 0.5) and a negative length are refused with E_INVALIDARG and leave the
// output untouched. A null output gives E_POINTER instead.
TEST_F(Ellipse3, LengthQueriesRefuseBackwardsAndNull) {
  double out = kUntouched;
  EXPECT_EQ(eval_->LengthBetween(1, 0.5, &out), E_INVALIDARG);
  EXPECT_EQ(eval_->ParamAtLength(0, -1, &out), E_INVALIDARG);
  EXPECT_EQ(out, kUntouched);
  EXPECT_EQ(eval_->LengthBetween(0, 1, nullptr), E_POINTER);
  EXPECT_EQ(eval_->ParamAtLength(0, 1, nullptr), E_POINTER);
}

// The count is checked before the pointers. A zero count with valid arrays gives E_INVALIDARG, and
// a count of 1 with a missing input or output array gives E_POINTER.
TEST_F(Ellipse3, BatchesRefuseEmptyCountsThenNullArrays) {
  double t = 0, out[3];
  EXPECT_EQ(eval_->ParamsToPoints(0, &t, out), E_INVALIDARG);
  EXPECT_EQ(eval_->GetTangents(0, &t, out), E_INVALIDARG);
  EXPECT_EQ(eval_->PointsToParams(0, out, nullptr, nullptr, &t, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->ParamsToPoints(1, nullptr, out), E_POINTER);
  EXPECT_EQ(eval_->GetTangents(1, &t, nullptr), E_POINTER);
  // For projection the parameter array is required even when the three optional outputs are null.
  EXPECT_EQ(eval_->PointsToParams(1, out, nullptr, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, nullptr, nullptr, nullptr, &t, nullptr), E_POINTER);
}

// GetTypeIID names the data interface DMEllipse3Data, not the curve interface; Reserved12 reports
// 10 and Reserved14 reports 2.
TEST_F(Ellipse3, ConstantsPeriodAndUnsupportedMethods) {
  GUID iid{};
  ASSERT_EQ(eval_->GetTypeIID(&iid), S_OK);
  EXPECT_EQ(iid, IID_DMEllipse3Data);
  LONG value = 0;
  ASSERT_EQ(eval_->Reserved12(&value), S_OK);
  EXPECT_EQ(value, 10);
  ASSERT_EQ(eval_->Reserved14(&value), S_OK);
  EXPECT_EQ(value, 2);
  double period[2];
  BYTE flag = 9;
  // The period comes back as {2π, 0}, with the flag cleared from its preloaded 9. A null flag is
  // refused with E_POINTER.
  ASSERT_EQ(eval_->GetPeriodicity(period, &flag), S_OK);
  EXPECT_THAT(Values(period, 2), Near({2 * pi, 0}));
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(eval_->GetPeriodicity(period, nullptr), E_POINTER);
  EXPECT_EQ(eval_->Reserved12(nullptr), E_POINTER);

  // Extents, curvatures and derivatives are not given by this curve.
  double t = 0, out[3];
  EXPECT_EQ(eval_->GetExtents(out, out), E_NOTIMPL);
  EXPECT_EQ(eval_->GetCurvatures(1, &t, out, out), E_NOTIMPL);
  EXPECT_EQ(eval_->GetDerivatives(1, &t, out, out, out), E_NOTIMPL);
}

TEST_F(Ellipse3, RecordIsCentreRadiiThenFrame) {
  // A normal of (0, 0, 2) and a major axis of (0, 4, 0) at ratio 0.25 give a = 4 and b = 1.
  double centre[] = {1, 2, 3}, axis[] = {0, 0, 2}, major[] = {0, 4, 0};
  ASSERT_EQ(ellipse_->SetEllipseData(centre, axis, major, 0.25), S_OK);
  ComPtr<IOVChangeCount> counter;
  ASSERT_EQ(ellipse_.As(counter), S_OK);
  counter->SetChangeCount(6);
  const auto bytes = Saved(ellipse_.get());
  // The record holds a leading int 1, the change count 6, the centre, and the radii a and b. The
  // frame follows: unit normal (0, 0, 1), major direction (0, 1, 0) and minor direction normal ×
  // major = (-1, 0, 0), for 2 × 4 + 14 × 8 = 120 bytes.
  EXPECT_EQ(bytes,
            RecordBytes().Int32(1).Int32(6).Doubles({1, 2, 3, 4, 1}).Doubles({0, 0, 1, 0, 1, 0, -1, 0, 0}).bytes());
  EXPECT_EQ(bytes.size(), 120u);

  // Loading into a fresh object restores the change count and saves the same bytes again, so the
  // record carries all the state a save writes.
  auto loaded = Create<IOVGeoEllipse3>(CLSID_OVGeoEllipse3);
  ComPtr<IPersistStream> persist;
  ASSERT_EQ(loaded.As(persist), S_OK);
  auto stream = ov::ComObject<ov::testing::MemoryStream>::Create(bytes);
  ASSERT_EQ(persist->Load(stream.get()), S_OK);
  EXPECT_EQ(ChangeCountOf(loaded.get()), 6);
  EXPECT_EQ(Saved(loaded.get()), bytes);
}

// ---- The 2D ellipse ----

TEST_F(GeometryServer, Ellipse2AnswersNothingOfItsOwn) {
  // The 2D ellipse takes no data: SetEllipseData is refused, yet QueryInterface for its data and
  // evaluation interfaces succeeds.
  auto ellipse = Create<IOVGeoEllipse2>(CLSID_OVGeoEllipse2);
  double centre[] = {0, 0}, major[] = {1, 0};
  EXPECT_EQ(ellipse->SetEllipseData(centre, major, 0.5), E_NOTIMPL);
  ComPtr<DMEllipse2Data> data;
  ASSERT_EQ(ellipse.As(data), S_OK);
  // Reserved1 answers E_NOTIMPL even with every argument null, so no pointer check comes first.
  EXPECT_EQ(data->Reserved1(nullptr, nullptr, nullptr, nullptr), E_NOTIMPL);

  ComPtr<DMCurve2Eval> eval;
  ASSERT_EQ(ellipse.As(eval), S_OK);
  // The buffers are never read, because every call below is expected to be refused.
  double t = 0, out[2];
  GUID iid;
  BYTE flag;
  LONG value;
  EXPECT_EQ(eval->GetTypeIID(&iid), E_NOTIMPL);
  EXPECT_EQ(eval->GetExtents(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetEndPoints(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetParamRange(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->PointsToParams(1, out, nullptr, nullptr, &t, nullptr), E_NOTIMPL);
  EXPECT_EQ(eval->ParamsToPoints(1, &t, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetTangents(1, &t, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetCurvatures(1, &t, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetDerivatives(1, &t, out, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->ParamAtLength(0, 1, &t), E_NOTIMPL);
  EXPECT_EQ(eval->LengthBetween(0, 1, &t), E_NOTIMPL);
  EXPECT_EQ(eval->Reserved12(&value), E_NOTIMPL);
  EXPECT_EQ(eval->GetPeriodicity(out, &flag), E_NOTIMPL);
  EXPECT_EQ(eval->Reserved14(&value), E_NOTIMPL);
}

}  // namespace
