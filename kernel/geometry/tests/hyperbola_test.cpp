// Hyperbolas by focus, directrix and eccentricity, and the parabolas, which
// answer nothing of their own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "hyperbola_curve.h"
#include "kernel/dm_eval.h"
#include "testing/memory_stream.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComPtr;

// Preloaded into out-parameters; a value still -77 after a call shows the call wrote nothing
// there.
constexpr double kUntouched = -77.0;

// The example hyperbola: focus (0, 1), directrix the x axis, e = 2. Its point
// at t is (t, k) with 3 k^2 + 2 k - (t^2 + 1) = 0.
class Hyperbola2 : public GeometryServer {
 protected:
  // The directrix is given by the point (5, 0) and the unnormalised vector (2, 0). Solving 3k² +
  // 2k - (t² + 1) = 0 for its positive root gives k = (√(3t² + 4) - 1) / 3.
  void SetUp() override {
    GeometryServer::SetUp();
    hyperbola_ = Create<IOVGeoHyperbola2>(CLSID_OVGeoHyperbola2);
    ASSERT_EQ(hyperbola_.As(eval_), S_OK);
    double focus[] = {0, 1}, point[] = {5, 0}, vector[] = {2, 0};
    ASSERT_EQ(hyperbola_->SetHyperbolaData(focus, point, vector, 2.0), S_OK);
  }
  ComPtr<IOVGeoHyperbola2> hyperbola_;
  ComPtr<DMCurve2Eval> eval_;
};

// The get returns the stored form: the directrix point moved to the foot (0, 0) of the focus and
// the vector scaled to unit length. The eccentricity is kept as given.
TEST_F(Hyperbola2, SetMovesTheDirectrixPointToTheFocusFoot) {
  double focus[2], point[2], vector[2], e = kUntouched;
  ASSERT_EQ(hyperbola_->GetHyperbolaData(focus, point, vector, &e), S_OK);
  EXPECT_THAT(Values(focus, 2), Near({0, 1}));
  EXPECT_THAT(Values(point, 2), Near({0, 0}));
  EXPECT_THAT(Values(vector, 2), Near({1, 0}));
  EXPECT_EQ(e, 2.0);
  EXPECT_EQ(ChangeCountOf(hyperbola_.get()), 0) << "SetHyperbolaData does not count as a change";
  // A null vector output refuses the get with E_POINTER.
  EXPECT_EQ(hyperbola_->GetHyperbolaData(focus, point, nullptr, &e), E_POINTER);
}

// Eccentricity must exceed 1, so 1, 0.5, -3 and NaN, which fails every comparison, are each
// refused with E_INVALIDARG.
TEST_F(Hyperbola2, OnlyATrueHyperbolaIsTaken) {
  double focus[] = {7, 7}, point[] = {0, 0}, vector[] = {0, 1};
  for (double e : {1.0, 0.5, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(e);
    EXPECT_EQ(hyperbola_->SetHyperbolaData(focus, point, vector, e), E_INVALIDARG);
  }
  // A null focus or vector is refused with E_POINTER.
  EXPECT_EQ(hyperbola_->SetHyperbolaData(nullptr, point, vector, 2.0), E_POINTER);
  EXPECT_EQ(hyperbola_->SetHyperbolaData(focus, point, nullptr, 2.0), E_POINTER);
  double f[2], p[2], v[2], e;
  ASSERT_EQ(hyperbola_->GetHyperbolaData(f, p, v, &e), S_OK);
  EXPECT_THAT(Values(f, 2), Near({0, 1})) << "a refused set changes nothing";
  EXPECT_EQ(e, 2.0);
  // The same focus and directrix are taken with e = 1.5, so the eccentricity alone caused the
  // earlier refusals.
  EXPECT_EQ(hyperbola_->SetHyperbolaData(focus, point, vector, 1.5), S_OK);
}

TEST_F(Hyperbola2, EvaluatesTheBranchAroundTheFocus) {
  const double params[] = {0, 1, -1};
  double points[6];
  ASSERT_EQ(eval_->ParamsToPoints(3, params, points), S_OK);
  // t = 0 gives k = 1/3, the vertex. t = ±1 both give k = (√7 - 1) / 3, by symmetry about the line
  // through the focus.
  const double k1 = (std::sqrt(7.0) - 1) / 3;
  EXPECT_THAT(Values(points, 6), Near({0, 1.0 / 3, 1, k1, -1, k1}));

  // Projection returns the foot of the point on the directrix, here its x: (1, 7) gives 1 and
  // (-2.5, 0) gives -2.5, whether or not the point lies on the curve.
  const double query[] = {1, 7, -2.5, 0};
  double found[2], deviations[] = {kUntouched, kUntouched};
  LONG flags[] = {-3, -3};
  ASSERT_EQ(eval_->PointsToParams(2, query, nullptr, deviations, found, flags), S_OK);
  EXPECT_THAT(Values(found, 2), Near({1, -2.5})) << "the foot on the directrix";
  // Unlike the ellipse, the hyperbola leaves the deviations and flags as they were, -77 and -3.
  EXPECT_THAT(Values(deviations, 2), Near({kUntouched, kUntouched}));
  EXPECT_THAT(flags, ::testing::Each(-3));
}

// As for the ellipse, an empty count is refused before a null array is noticed.
TEST_F(Hyperbola2, BatchesRefuseEmptyCountsThenNullArrays) {
  double t = 0, out[2];
  EXPECT_EQ(eval_->ParamsToPoints(0, &t, out), E_INVALIDARG);
  EXPECT_EQ(eval_->PointsToParams(0, out, nullptr, nullptr, &t, nullptr), E_INVALIDARG);
  EXPECT_EQ(eval_->ParamsToPoints(1, &t, nullptr), E_POINTER);
  EXPECT_EQ(eval_->PointsToParams(1, out, nullptr, nullptr, nullptr, nullptr), E_POINTER);
}

TEST_F(Hyperbola2, RecordIsFocusDirectrixAndEccentricity) {
  const auto bytes = Saved(hyperbola_.get());
  // The record holds a leading int 1, the change count 0, the focus (0, 1), the foot (0, 0), the
  // unit vector (1, 0) and e = 2, for 2 × 4 + 7 × 8 = 64 bytes.
  EXPECT_EQ(bytes, RecordBytes().Int32(1).Int32(0).Doubles({0, 1, 0, 0, 1, 0, 2}).bytes());
  EXPECT_EQ(bytes.size(), 64u);
}

// In space: the frame is (V x N, V, N), so the example gives the standard frame.
TEST_F(GeometryServer, Hyperbola3BuildsItsFrameFromTheDirectrix) {
  auto hyperbola = Create<IOVGeoHyperbola3>(CLSID_OVGeoHyperbola3);
  double focus[] = {0, 1, 0}, point[] = {0, 0, 0}, vector[] = {1, 0, 0};
  ASSERT_EQ(hyperbola->SetHyperbolaData(focus, point, vector, 2.0), S_OK);
  ComPtr<IOVChangeCount> counter;
  ASSERT_EQ(hyperbola.As(counter), S_OK);
  // The change count is set to 3 so the round trip below can be seen to carry it.
  counter->SetChangeCount(3);
  const auto bytes = Saved(hyperbola.get());
  // Focus, directrix point and e fill seven doubles. The frame follows: V × N = (0, 0, 1), V = (1,
  // 0, 0), and N = (0, 1, 0), the unit step from the directrix point to the focus. That is 2 × 4 +
  // 16 × 8 = 136 bytes.
  EXPECT_EQ(
      bytes,
      RecordBytes().Int32(1).Int32(3).Doubles({0, 1, 0, 0, 0, 0, 2}).Doubles({0, 0, 1, 1, 0, 0, 0, 1, 0}).bytes());
  EXPECT_EQ(bytes.size(), 136u);

  ComPtr<DMCurve3Eval> eval;
  ASSERT_EQ(hyperbola.As(eval), S_OK);
  const double t = 0;
  double p[3];
  ASSERT_EQ(eval->ParamsToPoints(1, &t, p), S_OK);
  // At t = 0 the point is (0, 1/3, 0), the same vertex as the 2D example with e = 2.
  EXPECT_THAT(Values(p, 3), Near({0, 1.0 / 3, 0}));

  // The object is created through plain IUnknown and reached as IPersistStream; loading must
  // reproduce the record and restore the change count.
  auto loaded = Create(CLSID_OVGeoHyperbola3);
  ComPtr<IPersistStream> persist;
  ASSERT_EQ(loaded.As(persist), S_OK);
  auto stream = ov::ComObject<ov::testing::MemoryStream>::Create(bytes);
  ASSERT_EQ(persist->Load(stream.get()), S_OK);
  EXPECT_EQ(Saved(loaded.get()), bytes);
  EXPECT_EQ(ChangeCountOf(loaded.get()), 3);
}

// Every point is e times as far from the focus as from the directrix, also in
// a plane that is not a coordinate plane and from a directrix point given off
// the foot.
TEST_F(GeometryServer, Hyperbola3PointsKeepTheFocusDirectrixRatio) {
  auto hyperbola = Create<IOVGeoHyperbola3>(CLSID_OVGeoHyperbola3);
  const double e = 1.7;
  // The foot is P + ((F - P) · v) v, with v = (0, s, s) and s = 1/√2. Here F - P = (-3, 2, -0.5)
  // and (F - P) · v = 1.5 s, so D = (4, 0.75, 4.25), and F - D = (-3, 1.25, -1.25) is
  // perpendicular to v.
  double focus[] = {1, 2, 3}, point[] = {4, 0, 3.5}, vector[] = {0, 2, 2};
  ASSERT_EQ(hyperbola->SetHyperbolaData(focus, point, vector, e), S_OK);
  double f[3], d[3], v[3], ecc;
  ASSERT_EQ(hyperbola->GetHyperbolaData(f, d, v, &ecc), S_OK);
  const double s = 1 / std::sqrt(2.0);
  EXPECT_THAT(Values(v, 3), Near({0, s, s}));
  const double fd[] = {f[0] - d[0], f[1] - d[1], f[2] - d[2]};
  EXPECT_NEAR(fd[0] * v[0] + fd[1] * v[1] + fd[2] * v[2], 0.0, 1e-12) << "D is the foot of the focus";

  ComPtr<DMCurve3Eval> eval;
  ASSERT_EQ(hyperbola.As(eval), S_OK);
  // Each parameter is the signed distance from D along V, and the point must satisfy |P - F| = e ·
  // its distance to the directrix. Projecting the point must give t back within 1e-12.
  for (double t : {-4.0, -0.5, 0.0, 0.25, 3.0}) {
    SCOPED_TRACE(t);
    double p[3];
    ASSERT_EQ(eval->ParamsToPoints(1, &t, p), S_OK);
    const double toFocus = std::hypot(p[0] - f[0], p[1] - f[1], p[2] - f[2]);
    // Distance to the directrix line: the part of p - D across V.
    const double pd[] = {p[0] - d[0], p[1] - d[1], p[2] - d[2]};
    const double along = pd[0] * v[0] + pd[1] * v[1] + pd[2] * v[2];
    const double across = std::hypot(pd[0] - along * v[0], pd[1] - along * v[1], pd[2] - along * v[2]);
    EXPECT_NEAR(along, t, 1e-12);
    EXPECT_NEAR(toFocus, e * across, 1e-9);
    double back = kUntouched;
    ASSERT_EQ(eval->PointsToParams(1, p, nullptr, nullptr, &back, nullptr), S_OK);
    EXPECT_NEAR(back, t, 1e-12);
  }
}

template <class Eval>
void ExpectUnboundedEvaluation(Eval* eval, const IID& ownIid) {
  // GetTypeIID names the curve's own interface, not a data interface as the ellipse's does.
  GUID iid{};
  ASSERT_EQ(eval->GetTypeIID(&iid), S_OK);
  EXPECT_EQ(iid, ownIid);
  LONG value = 0;
  ASSERT_EQ(eval->Reserved12(&value), S_OK);
  EXPECT_EQ(value, 10);
  ASSERT_EQ(eval->Reserved14(&value), S_OK);
  EXPECT_EQ(value, 2);
  // The period is preloaded with -77 and the flag with 9, so the {0, 0} and 0 expected below must
  // have been written.
  double period[] = {kUntouched, kUntouched};
  BYTE flag = 9;
  ASSERT_EQ(eval->GetPeriodicity(period, &flag), S_OK);
  EXPECT_THAT(Values(period, 2), Near({0, 0}));
  EXPECT_EQ(flag, 0);

  // An unbounded curve gives no extents, end points, parameter range or lengths; tangents,
  // curvatures and derivatives are refused too.
  double t = 0, out[3];
  EXPECT_EQ(eval->GetExtents(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetEndPoints(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetParamRange(out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetTangents(1, &t, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetCurvatures(1, &t, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->GetDerivatives(1, &t, out, out, out), E_NOTIMPL);
  EXPECT_EQ(eval->ParamAtLength(0, 1, &t), E_NOTIMPL);
  EXPECT_EQ(eval->LengthBetween(0, 1, &t), E_NOTIMPL);
}

TEST_F(GeometryServer, HyperbolasAreUnboundedAndNameTheirOwnInterface) {
  ComPtr<DMCurve3Eval> eval3;
  ASSERT_EQ(Create(CLSID_OVGeoHyperbola3).As(eval3), S_OK);
  ExpectUnboundedEvaluation(eval3.get(), IID_IOVGeoHyperbola3);
  ComPtr<DMCurve2Eval> eval2;
  ASSERT_EQ(Create(CLSID_OVGeoHyperbola2).As(eval2), S_OK);
  ExpectUnboundedEvaluation(eval2.get(), IID_IOVGeoHyperbola2);
  // A null Reserved12 output is refused with E_POINTER.
  EXPECT_EQ(eval2->Reserved12(nullptr), E_POINTER);
}

// ---- The offset solver on its own, degenerate data included ----

struct OffsetCase {
  const char* label;
  // t is the parameter, d the focus's offset from the directrix and e the eccentricity; k is the
  // expected offset of the point from the directrix.
  double t, d, e;
  double k;
};

// The cases follow (e² - 1) k² + 2 d k - (t² + d²) = 0, taking its positive root; d = 1 and e = 2
// give the fixture's 3k² + 2k - (t² + 1) = 0.
TEST(HyperbolaOffset, SolvesTheFocalQuadraticAndFallsBackOnDegenerateData) {
  const double third = 1.0 / 3;
  // With e = 1 the equation is 2 d k = t² + d², so t = 2 and d = 1 give 5/2. With d = 0 that
  // divides by zero, and with d = -1 it gives -2.5; both fall back to 1e-6. For t = 10, d = 1 and
  // e = 0.5 the discriminant 4 - 4 · 0.75 · 101 is negative, and the result is 1. t = 1/√3 makes
  // it 4 - 4 · 0.75 · 4/3 = 0, leaving the single root 2 / 1.5 = 4/3.
  const OffsetCase cases[] = {
      {"regular branch", 0, 1, 2, third},
      {"regular branch away from the vertex", 1, 1, 2, (std::sqrt(7.0) - 1) / 3},
      {"e = 1: linear", 2, 1, 1, (4.0 + 1) / 2},
      {"e = 1 and a focus on the directrix", 2, 0, 1, 1e-6},
      {"e = 1 with a focus behind the directrix", 2, -1, 1, 1e-6},
      {"no real root", 10, 1, 0.5, 1},
      {"a double root", 1 / std::sqrt(3.0), 1, 0.5, 1 / 0.75},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_NEAR(ov::geometry::HyperbolaOffset(c.t, c.d, c.e), c.k, 1e-9);
  }
}

// ---- Parabolas ----

template <class Eval>
void ExpectNothingEvaluated(Eval* eval) {
  // Every call, GetTypeIID included, must be refused with E_NOTIMPL, so the uninitialised outputs
  // are never read.
  double t = 0, out[3];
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

TEST_F(GeometryServer, ParabolasAnswerNothingOfTheirOwn) {
  // Both parabolas refuse to set and to get their data, yet answer QueryInterface for an
  // evaluation interface; the 2D calls get the same three-element arrays.
  double focus[] = {0, 1, 0}, point[] = {0, 0, 0}, vector[] = {1, 0, 0};

  auto parabola3 = Create<IOVGeoParabola3>(CLSID_OVGeoParabola3);
  EXPECT_EQ(parabola3->SetParabolaData(focus, point, vector), E_NOTIMPL);
  EXPECT_EQ(parabola3->GetParabolaData(focus, point, vector), E_NOTIMPL);
  ComPtr<DMCurve3Eval> eval3;
  ASSERT_EQ(parabola3.As(eval3), S_OK);
  ExpectNothingEvaluated(eval3.get());

  auto parabola2 = Create<IOVGeoParabola2>(CLSID_OVGeoParabola2);
  EXPECT_EQ(parabola2->SetParabolaData(focus, point, vector), E_NOTIMPL);
  EXPECT_EQ(parabola2->GetParabolaData(focus, point, vector), E_NOTIMPL);
  ComPtr<DMCurve2Eval> eval2;
  ASSERT_EQ(parabola2.As(eval2), S_OK);
  ExpectNothingEvaluated(eval2.get());
}

}  // namespace
