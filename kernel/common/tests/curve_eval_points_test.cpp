// The D&M adapters of the subdivision: one ParamsToPoints call per point, the
// range from GetParamRange, and a failing call ending the work with its HRESULT.
#include "kernel/curve_eval_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/chord_queries.h"
#include "kernel/geo_constants.h"
#include "platform/com_error.h"
#include "kernel/dm_unsupported.h"

namespace {

using namespace ov;
using namespace ov;

// A unit circle over [0, 2 pi] that fails its failAt-th point (from 1) and,
// when asked, its range. Not reference-counted: it lives on the test's stack.
template <class I>
struct FakeCircle : CurveEvalUnsupported<I> {
  // Calls are counted from 1, so failAt at 0 never matches any call and no point fails.
  int failAt = 0;
  bool failRange = false;
  // The count argument of every ParamsToPoints call, in order. It is pushed before the failure
  // check, so the failing call is recorded too.
  std::vector<ULONG> counts;

  // Every interface is refused, and the reference counts stay constant. The object is on the stack
  // and must never be freed through Release.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    // A failing range returns before either output is written.
    if (failRange) return E_NOTIMPL;
    *first = 0, *last = kTwoPi;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    counts.push_back(count);
    // Comparing with the size after push_back makes failAt = 1 fail the very first call.
    if (static_cast<int>(counts.size()) == failAt) return E_FAIL;
    // Only params[0] is read and one point written. This holds only while every call asks for one
    // point, which the first test checks.
    points[0] = std::cos(params[0]), points[1] = std::sin(params[0]);
    // A dimension of 3 marks the space-curve interface, whose points take a third coordinate.
    if constexpr (I::kDimension == 3) points[2] = 0;
    return S_OK;
  }
};

TEST(CurveEvalPoints, SubdivideCurve3UsesTheReportedRangeOnePointPerCall) {
  FakeCircle<DMCurve3Eval> circle;
  SegmentList3 list;
  SubdivideCurve3(false, list, circle, kChordQueryTolerances);
  EXPECT_EQ(list.Count(), 128u);
  EXPECT_EQ(list.Back().t1, kTwoPi);
  EXPECT_EQ(circle.counts, std::vector<ULONG>(circle.counts.size(), 1u));
  // A split tree with 128 kept spans has 127 split ones, so 255 spans are judged, each with one
  // midpoint call. The two ends add the other two calls.
  EXPECT_EQ(circle.counts.size(), 2u + 255u) << "both ends and the midpoint of every span judged";
}

TEST(CurveEvalPoints, FailingCallsEndTheWorkWithTheirHResult) {
  FakeCircle<DMCurve3Eval> circle;
  circle.failAt = 50;
  SegmentList3 list;
  try {
    // With true, the first record starts at the range's last parameter, 2 pi, as the check on
    // Front().t0 below shows.
    SubdivideCurve3(true, list, circle, kChordQueryTolerances);
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
  }
  EXPECT_GT(list.Count(), 0u) << "records appended before the failure stay";
  EXPECT_EQ(list.Front().t0, kTwoPi);

  circle.failRange = true;
  try {
    SubdivideCurve3(false, list, circle, kChordQueryTolerances);
    ADD_FAILURE() << "no error raised";
  } catch (const ComError& e) {
    EXPECT_EQ(e.hr(), E_NOTIMPL);
  }
}

TEST(CurveEvalPoints, PlaneCurveAdapterFeedsTheChordQueries) {
  FakeCircle<DMCurve2Eval> circle;
  const auto [first, last] = ParamRangeOf(circle);
  const double length = LengthBetweenByChords(Curve2EvalPoints(circle), first, last, first, last);
  EXPECT_NEAR(length, 128 * 2 * std::sin(kPi / 128), 1e-12);
  // The failure is set relative to the calls already made, so the third call of the second
  // measurement fails and its ComError escapes.
  circle.failAt = static_cast<int>(circle.counts.size()) + 3;
  EXPECT_THROW(LengthBetweenByChords(Curve2EvalPoints(circle), first, last, first, last), ComError);
}

}  // namespace
