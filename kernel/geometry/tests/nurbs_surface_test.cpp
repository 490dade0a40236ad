// OVGeoNurbsSurface through its interfaces: the example patches, derivative
// order and orientation, curvatures, kind data, the refusals of bad data and
// the record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "analytic_test_support.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "testing/memory_stream.h"

namespace {

using analytic_test::ChangeCountOf;
using analytic_test::Near;
using analytic_test::RecordBytes;
using analytic_test::Saved;
using analytic_test::Values;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// Holds the arguments for SetBSplineData, with index 0 for u and 1 for v. Each knot vector has
// count plus order entries: kBilinear has 2 + 2 = 4 per direction, and kCylinder has 3 + 3 = 6
// along u and 2 + 2 = 4 along v. There is one weight per pole, and the poles are flat x, y, z
// triples. The closed, periodic and planar flags default to zero.
struct SurfaceInput {
  INT order[2];
  INT count[2];
  std::vector<double> poles;  // u index fastest
  std::vector<double> knotsU, knotsV, weights;
  CHAR closed[2] = {0, 0};
  CHAR periodic[2] = {0, 0};
  CHAR planar = 0;
};

// S(u, v) = (u, v, 0).
const SurfaceInput kBilinear{{2, 2}, {2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 1, 1},
                            {1, 1, 1, 1}};
// S(u, v) = (u, v, u v): a twisted bilinear patch.
const SurfaceInput kTwisted{{2, 2}, {2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1},
                           {1, 1, 1, 1}};
// A quarter of a cylinder of radius 2 about z, height 3: rational quadratic
// along u (the arc from (2, 0) to (0, 2)), linear along v.
constexpr double kRadius = 2.0;
// The v = 0 row is (2, 0, 0), (2, 2, 0), (0, 2, 0) and the v = 1 row is the same at z = 3. The
// middle weight sqrt(2)/2 is the cosine of half the 90 degree arc, which makes the quadratic
// rational curve an exact circle.
const SurfaceInput kCylinder{{3, 2},
                            {3, 2},
                            {2, 0, 0, 2, 2, 0, 0, 2, 0, 2, 0, 3, 2, 2, 3, 0, 2, 3},
                            {0, 0, 0, 1, 1, 1},
                            {0, 0, 1, 1},
                            {1, std::numbers::sqrt2 / 2, 1, 1, std::numbers::sqrt2 / 2, 1}};

// Records a failure when the interface is missing but still returns the empty pointer, so later
// calls in the test fail loudly rather than the test stopping here.
template <class I, class From>
ComPtr<I> Query(const ComPtr<From>& from) {
  ComPtr<I> to;
  EXPECT_EQ(from.As(to), S_OK);
  return to;
}

class NurbsSurface : public GeometryServer {
 protected:
  // The third argument is passed as 1 in every call made through this fixture.
  static HRESULT Set(IOVGeoNurbsSurface* surface, SurfaceInput s) {
    return surface->SetBSplineData(s.order, s.count, 1, s.closed, s.periodic, s.planar, s.poles.data(),
                                   s.knotsU.data(), s.knotsV.data(), s.weights.data());
  }
  // A refused SetBSplineData is reported as a test failure, but the surface is returned anyway so
  // the caller can go on checking it.
  ComPtr<IOVGeoNurbsSurface> Make(const SurfaceInput& s) {
    auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
    EXPECT_EQ(Set(surface.get(), s), S_OK);
    return surface;
  }
  ComPtr<DMSurfaceEval> Eval(const SurfaceInput& s) { return Query<DMSurfaceEval>(Make(s)); }

  // Takes (u, v) pairs and returns three coordinates per pair. An odd trailing value is dropped by
  // the integer division.
  static std::vector<double> PointsAt(DMSurfaceEval* eval, std::vector<double> uv) {
    std::vector<double> points(uv.size() / 2 * 3);
    EXPECT_EQ(eval->ParamsToPoints(static_cast<ULONG>(uv.size() / 2), uv.data(), points.data()), S_OK);
    return points;
  }
};

// ---- The example patches ------------------------------------------------------------

TEST_F(NurbsSurface, BilinearPatchPointDerivativeOrderAndNormal) {
  // The second pair (-1, -2) lies below both knot ranges and comes back as the corner S(0, 0) =
  // (0, 0, 0).
  auto eval = Eval(kBilinear);
  EXPECT_THAT(PointsAt(eval.get(), {0.5, 0.25, -1, -2}), Near({0.5, 0.25, 0, 0, 0, 0}))
      << "below the first knots: at the first knots";

  const double uv[] = {0.5, 0.25};
  double first[3], second[3];
  // GetDerivatives writes Sv into its first output array and Su into its second.
  ASSERT_EQ(eval->GetDerivatives(1, uv, first, second), S_OK);
  EXPECT_THAT(Values(first, 3), Near({0, 1, 0})) << "Sv first";
  EXPECT_THAT(Values(second, 3), Near({1, 0, 0})) << "Su second";
  // A null first output is accepted as long as the second is given.
  ASSERT_EQ(eval->GetDerivatives(1, uv, nullptr, second), S_OK);

  double normal[3];
  ASSERT_EQ(eval->GetNormals(1, uv, normal), S_OK);
  // For this patch, Sv x Su = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), so the normal points down rather
  // than along +z.
  EXPECT_THAT(Values(normal, 3), Near({0, 0, -1})) << "Sv x Su";

  // The sentinels of -1 show that both values were actually written.
  double k1 = -1, k2 = -1;
  ASSERT_EQ(eval->GetCurvatures(1, uv, nullptr, &k1, &k2), S_OK);
  EXPECT_NEAR(k1, 0.0, 1e-12);
  EXPECT_NEAR(k2, 0.0, 1e-12);

  // Five output triples are pre-filled with 9 so any slot left unwritten shows up. The first two
  // triples are Sv and Su, as in GetDerivatives. On a plane every second derivative is zero.
  std::vector<double> d(15, 9.0);
  ASSERT_EQ(eval->GetSecondDerivatives(1, uv, &d[0], &d[3], &d[6], &d[9], &d[12], nullptr, nullptr), S_OK);
  EXPECT_THAT(d, Near({0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A twisted degree-1 patch is not flat: its mixed derivative is reported.
TEST_F(NurbsSurface, TwistedBilinearPatchHasAMixedDerivativeAndSaddleCurvatures) {
  auto eval = Eval(kTwisted);
  const double uv[] = {0.0, 0.0, 0.3, 0.7, 1.0, 1.0};
  std::vector<double> suv(9, 9.0);
  // Only the fourth output, the mixed derivative, is requested; the other outputs are null. Suv of
  // (u, v, uv) is (0, 0, 1) at every parameter pair.
  ASSERT_EQ(eval->GetSecondDerivatives(3, uv, nullptr, nullptr, nullptr, suv.data(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_THAT(suv, Near({0, 0, 1, 0, 0, 1, 0, 0, 1}));

  // At the origin Su = x, Sv = y, the normal is -z and M = -1: curvatures +-1.
  double k1 = 0, k2 = 0;
  // Only the first pair, the origin, is evaluated. There E = G = 1, F = 0, L = N = 0 and M = -1,
  // so K = -1 and H = 0. The larger curvature comes back in k1.
  ASSERT_EQ(eval->GetCurvatures(1, uv, nullptr, &k1, &k2), S_OK);
  EXPECT_NEAR(k1, 1.0, 1e-12);
  EXPECT_NEAR(k2, -1.0, 1e-12);
}

// Exact circles along u: unit normals pointing at the axis (Sv x Su), the
// larger curvature 1 / r, the smaller 0 (the rulings).
TEST_F(NurbsSurface, RationalCylinderPatchHasUnitNormalsAndCurvatureOneOverRadius) {
  auto eval = Eval(kCylinder);
  // The u samples include both ends of the knot range, where the arc meets its end poles.
  for (double u : {0.0, 0.25, 0.5, 0.8, 1.0})
    for (double v : {0.0, 0.4, 1.0}) {
      SCOPED_TRACE(testing::Message() << u << ", " << v);
      const double uv[] = {u, v};
      double p[3], n[3], first[3], k1 = 0, k2 = 0;
      ASSERT_EQ(eval->ParamsToPoints(1, uv, p), S_OK);
      ASSERT_EQ(eval->GetNormals(1, uv, n), S_OK);
      ASSERT_EQ(eval->GetDerivatives(1, uv, first, nullptr), S_OK);
      ASSERT_EQ(eval->GetCurvatures(1, uv, nullptr, &k1, &k2), S_OK);
      EXPECT_NEAR(std::hypot(p[0], p[1]), kRadius, 1e-12);
      // v runs linearly from the z = 0 row of poles to the z = 3 row.
      EXPECT_NEAR(p[2], 3 * v, 1e-12);
      EXPECT_THAT(Values(n, 3), Near({-p[0] / kRadius, -p[1] / kRadius, 0}));
      // The surface is linear along v between rows 3 apart, so Sv is (0, 0, 3) at every sample.
      EXPECT_THAT(Values(first, 3), Near({0, 0, 3})) << "Sv along the rulings";
      // The curvatures are held to 1e-9, a looser bound than the 1e-12 used for the points.
      EXPECT_NEAR(k1, 1 / kRadius, 1e-9);
      EXPECT_NEAR(k2, 0.0, 1e-9);
    }
}

// A batch is evaluated span by span, in whatever order it is given: each
// answer still lands at its own position, equal to the one-point answer.
TEST_F(NurbsSurface, BatchesInAnyOrderAnswerEachPointAtItsPosition) {
  auto eval = Eval(kCylinder);
  // Eight pairs given out of order, with repeats of the same u values. The pair (-1.0, 0.5) lies
  // below the u range.
  const std::vector<double> uv = {0.9, 1.0, 0.1, 0.0, 0.5, 0.4, 0.1, 1.0, 0.9, 0.0, 0.5, 0.0, -1.0, 0.5, 0.3, 0.4};
  const auto count = static_cast<ULONG>(uv.size() / 2);
  std::vector<double> points(3 * count), normals(3 * count), k1(count), k2(count);
  ASSERT_EQ(eval->ParamsToPoints(count, uv.data(), points.data()), S_OK);
  ASSERT_EQ(eval->GetNormals(count, uv.data(), normals.data()), S_OK);
  ASSERT_EQ(eval->GetCurvatures(count, uv.data(), nullptr, k1.data(), k2.data()), S_OK);
  // Each entry of the batch must match a separate one-point call with the same pair.
  for (ULONG i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    double p[3], n[3], one1 = 0, one2 = 0;
    ASSERT_EQ(eval->ParamsToPoints(1, &uv[2 * i], p), S_OK);
    ASSERT_EQ(eval->GetNormals(1, &uv[2 * i], n), S_OK);
    ASSERT_EQ(eval->GetCurvatures(1, &uv[2 * i], nullptr, &one1, &one2), S_OK);
    EXPECT_THAT(Values(&points[3 * i], 3), Near({p[0], p[1], p[2]}));
    EXPECT_THAT(Values(&normals[3 * i], 3), Near({n[0], n[1], n[2]}));
    EXPECT_NEAR(k1[i], one1, 1e-12);
    EXPECT_NEAR(k2[i], one2, 1e-12);
  }
}

// The faceter passes no directions array: the curvatures are computed and
// nothing is written through it. A given array asks for principal
// directions, which are not computed: refused before anything is written.
TEST_F(NurbsSurface, CurvaturesSkipANullDirectionsArrayAndRefuseAGivenOne) {
  auto eval = Eval(kCylinder);
  const double uv[] = {0.5, 0.5, 0.1, 0.9};
  double k2[2] = {-1, -1};
  // k1 is null as well: asking for only the smaller curvature is accepted. On the cylinder it is 0
  // along the rulings.
  ASSERT_EQ(eval->GetCurvatures(2, uv, nullptr, nullptr, k2), S_OK);
  EXPECT_THAT(Values(k2, 2), Near({0, 0}, 1e-9));

  // Sentinels of 7 and -1 reveal any write made before the refusal.
  double directions[6] = {7, 7, 7, 7, 7, 7}, k1[2] = {-1, -1};
  EXPECT_EQ(eval->GetCurvatures(2, uv, directions, k1, k2), E_NOTIMPL);
  EXPECT_THAT(Values(directions, 6), Near({7, 7, 7, 7, 7, 7}));
  EXPECT_THAT(Values(k1, 2), Near({-1, -1}));
}

TEST_F(NurbsSurface, SecondDerivativesStopAfterTheFirstPairWhenAskedForMoreOutputs) {
  auto eval = Eval(kTwisted);
  const double uv[] = {0.5, 0.5, 0.2, 0.2};
  // Each of the two extra outputs is tried on its own.
  for (int which : {6, 7}) {
    std::vector<double> d(30, 9.0), extra(6, 9.0);
    // Only the output under test gets the extra array; the other stays null.
    double* e6 = which == 6 ? extra.data() : nullptr;
    double* e7 = which == 7 ? extra.data() : nullptr;
    // Each of the five outputs holds two triples: six doubles for the two parameter pairs.
    EXPECT_EQ(eval->GetSecondDerivatives(2, uv, &d[0], &d[6], &d[12], &d[18], &d[24], e6, e7), E_NOTIMPL);
    // S = (u, v, uv) at (0.5, 0.5): Sv = (0, 1, 0.5), Su = (1, 0, 0.5).
    EXPECT_THAT(d, Near({0, 1, 0.5, 9, 9, 9, 1, 0, 0.5, 9, 9, 9, 0, 0, 0, 9, 9, 9,
                         0, 0, 1,   9, 9, 9, 0, 0, 0,   9, 9, 9}));
    // Neither extra output receives anything.
    EXPECT_THAT(extra, Near({9, 9, 9, 9, 9, 9}));
  }
}

// The periodic flags are set to 1 in both directions, yet GetPeriodicity still reports zero ranges
// and zero flags.
TEST_F(NurbsSurface, NeverPeriodicAndNeverTheSameAsAnotherSurface) {
  SurfaceInput periodic = kBilinear;
  periodic.periodic[0] = periodic.periodic[1] = 1;
  auto surface = Make(periodic);
  double u[2] = {9, 9}, v[2] = {9, 9};
  LONG uFlag = 9, vFlag = 9;
  // The two remaining outputs are null and the call still succeeds.
  ASSERT_EQ(Query<DMSurfaceEval>(surface)->GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr), S_OK);
  EXPECT_THAT(Values(u, 2), Near({0, 0}));
  EXPECT_THAT(Values(v, 2), Near({0, 0}));
  EXPECT_EQ(uFlag, 0);
  EXPECT_EQ(vFlag, 0);

  auto match = Query<IOVGeoSurfaceMatch>(surface);
  SHORT same = 9;
  ASSERT_EQ(match->IsSameSurface(surface.get(), &same), S_OK);
  EXPECT_EQ(same, 0) << "not even itself";
  // A null result pointer and a null surface are both refused with E_POINTER.
  EXPECT_EQ(match->IsSameSurface(surface.get(), nullptr), E_POINTER);
  EXPECT_EQ(match->IsSameSurface(nullptr, &same), E_POINTER);
}

// An empty batch (count 0) gives E_INVALIDARG and a null input array gives E_POINTER. The one
// exception is GetDerivatives with both outputs null, which gives E_INVALIDARG.
TEST_F(NurbsSurface, EvaluationArgumentsAreChecked) {
  auto eval = Eval(kBilinear);
  const double uv[] = {0.5, 0.5};
  double out[3];
  GUID type{};
  // The type reported is the interface that serves the B-spline data.
  ASSERT_EQ(eval->GetTypeIID(&type), S_OK);
  EXPECT_EQ(type, IID_DMBSplineSurfaceData);
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
    HRESULT hr;
  } cases[] = {
      {"points of nothing", [&] { return eval->ParamsToPoints(0, uv, out); }, E_INVALIDARG},
      {"points of null", [&] { return eval->ParamsToPoints(1, nullptr, out); }, E_POINTER},
      {"points into null", [&] { return eval->ParamsToPoints(1, uv, nullptr); }, E_POINTER},
      {"normals of nothing", [&] { return eval->GetNormals(0, uv, out); }, E_INVALIDARG},
      {"normals into null", [&] { return eval->GetNormals(1, uv, nullptr); }, E_POINTER},
      {"derivatives of nothing", [&] { return eval->GetDerivatives(0, uv, out, out); }, E_INVALIDARG},
      {"derivatives of null", [&] { return eval->GetDerivatives(1, nullptr, out, out); }, E_POINTER},
      {"derivatives into nothing", [&] { return eval->GetDerivatives(1, uv, nullptr, nullptr); }, E_INVALIDARG},
      {"curvatures of nothing", [&] { return eval->GetCurvatures(0, uv, nullptr, out, out); }, E_INVALIDARG},
      {"curvatures of null", [&] { return eval->GetCurvatures(1, nullptr, nullptr, out, out); }, E_POINTER},
      {"second derivatives of nothing",
       [&] { return eval->GetSecondDerivatives(0, uv, out, out, out, out, out, nullptr, nullptr); }, E_INVALIDARG},
      {"second derivatives of null",
       [&] { return eval->GetSecondDerivatives(1, nullptr, out, out, out, out, out, nullptr, nullptr); }, E_POINTER},
      {"extents", [&] { return eval->GetExtents(out, out); }, E_NOTIMPL},
      {"parameter box", [&] { return eval->GetParamRange(out, out); }, E_NOTIMPL},
      {"projection", [&] { return eval->PointsToParams(1, out, nullptr, nullptr, out, nullptr); }, E_NOTIMPL},
      {"tenth method", [&] { return eval->Reserved10(1, uv, nullptr); }, E_NOTIMPL},
      {"type into null", [&] { return eval->GetTypeIID(nullptr); }, E_POINTER},
  };
  // Each case's name is printed with its failure, so one loop covers the whole table.
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.hr) << c.name;
}

// ---- Kind data ----------------------------------------------------------------------

TEST_F(NurbsSurface, KindDataReportsTheDataAsSet) {
  SurfaceInput input = kCylinder;
  // The flags get the distinct values 1 to 5 so that a swapped or clamped slot is caught when read
  // back as BYTEs.
  input.closed[0] = 1, input.closed[1] = 2, input.periodic[0] = 3, input.periodic[1] = 4, input.planar = 5;
  auto data = Query<DMBSplineSurfaceData>(Make(input));
  LONG order[2], poles[2], knots[2];
  BYTE rational = 0, closed[2], periodic[2], planar = 0;
  ASSERT_EQ(data->GetBSplineInfo(order, poles, knots, &rational, closed, periodic, &planar), S_OK);
  // The knot counts come back as count plus order: 3 + 3 = 6 along u and 2 + 2 = 4 along v.
  EXPECT_EQ(std::vector<LONG>({order[0], order[1], poles[0], poles[1], knots[0], knots[1]}),
            std::vector<LONG>({3, 2, 3, 2, 6, 4}));
  EXPECT_EQ(std::vector<int>({rational, closed[0], closed[1], periodic[0], periodic[1], planar}),
            std::vector<int>({1, 1, 2, 3, 4, 5}));
  // A null planar pointer alone is enough to refuse the call.
  EXPECT_EQ(data->GetBSplineInfo(order, poles, knots, &rational, closed, periodic, nullptr), E_POINTER);

  std::vector<double> p(18), ku(6), kv(4), w(6);
  // The pole count is given in points (3 x 2 = 6), not in doubles; p holds 18 doubles.
  ASSERT_EQ(data->GetBSplineData(6, 6, 4, 6, p.data(), ku.data(), kv.data(), w.data()), S_OK);
  EXPECT_EQ(p, kCylinder.poles);
  EXPECT_EQ(ku, kCylinder.knotsU);
  EXPECT_EQ(kv, kCylinder.knotsV);
  EXPECT_EQ(w, kCylinder.weights);

  std::vector<double> untouched(6, -1);
  // Smaller counts than the surface's are accepted. A weights count of 0 writes no weights, even
  // though a pointer is given.
  ASSERT_EQ(data->GetBSplineData(1, 2, 2, 0, p.data(), ku.data(), kv.data(), untouched.data()), S_OK);
  EXPECT_EQ(untouched, std::vector<double>(6, -1)) << "no weights asked, none written";
}

// Counts beyond the surface's would read past its arrays: refused, with
// nothing written.
TEST_F(NurbsSurface, GetBSplineDataRefusesCountsBeyondTheSurface) {
  auto data = Query<DMBSplineSurfaceData>(Make(kCylinder));
  struct Case {
    LONG poles, knotsU, knotsV, weights;
  } cases[] = {{7, 6, 4, 6}, {6, 7, 4, 6}, {6, 6, 5, 6}, {6, 6, 4, 7}, {-1, 6, 4, 6}, {6, 6, 4, -1}};
  for (const Case& c : cases) {
    // The buffers are larger than any request and pre-filled with -1, so any write at all is
    // detected.
    std::vector<double> p(30, -1), ku(10, -1), kv(10, -1), w(10, -1);
    EXPECT_EQ(data->GetBSplineData(c.poles, c.knotsU, c.knotsV, c.weights, p.data(), ku.data(), kv.data(), w.data()),
              E_INVALIDARG);
    EXPECT_EQ(p, std::vector<double>(30, -1));
    EXPECT_EQ(ku, std::vector<double>(10, -1));
    EXPECT_EQ(w, std::vector<double>(10, -1));
  }
  double d[30];
  // A null weights pointer is refused even with a weights count of 0, unlike the non-null case
  // above.
  EXPECT_EQ(data->GetBSplineData(1, 1, 1, 0, d, d, d, nullptr), E_POINTER) << "every pointer must be given";
}

// ---- Refusals and empty surfaces ----------------------------------------------------

TEST_F(NurbsSurface, SetterRefusesUnusableDataAndKeepsTheOldSurface) {
  struct Case {
    const char* name;
    INT order[2], count[2];
    int nullArgument;  // 0: none; 1 .. 8: Order, NumPoles, IsClosed, IsPeriodic, poles, knotsU, knotsV, weights
    HRESULT hr;
  } cases[] = {
      {"order 0 along u", {0, 2}, {2, 2}, 0, E_INVALIDARG},
      {"negative order along v", {2, -1}, {2, 2}, 0, E_INVALIDARG},
      {"no poles along u", {2, 2}, {0, 2}, 0, E_INVALIDARG},
      {"negative pole count along v", {2, 2}, {2, -3}, 0, E_INVALIDARG},
      {"degree 30", {31, 2}, {31, 2}, 0, E_INVALIDARG},
      {"fewer poles than the order", {2, 4}, {2, 3}, 0, E_INVALIDARG},
      {"null orders", {2, 2}, {2, 2}, 1, E_POINTER},
      {"null pole counts", {2, 2}, {2, 2}, 2, E_POINTER},
      {"null closed flags", {2, 2}, {2, 2}, 3, E_POINTER},
      {"null periodic flags", {2, 2}, {2, 2}, 4, E_POINTER},
      {"null poles", {2, 2}, {2, 2}, 5, E_POINTER},
      {"null u knots", {2, 2}, {2, 2}, 6, E_POINTER},
      {"null v knots", {2, 2}, {2, 2}, 7, E_POINTER},
      {"null weights", {2, 2}, {2, 2}, 8, E_POINTER},
  };
  // The buffers are sized for 64 points. The degree-30 case needs 62 poles and 31 + 31 = 62 u
  // knots, which still fit.
  std::vector<double> poles(3 * 64, 0.5), knots(64, 0.0), weights(64, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh twisted patch for each case shows that a refusal leaves the earlier surface intact.
    auto surface = Make(kTwisted);
    INT order[2] = {c.order[0], c.order[1]}, count[2] = {c.count[0], c.count[1]};
    CHAR flags[2] = {0, 0};
    // Swaps in null for the argument with the case's index and passes every other pointer through
    // unchanged.
    const auto arg = [&](int index, auto* pointer) { return c.nullArgument == index ? nullptr : pointer; };
    EXPECT_EQ(surface->SetBSplineData(arg(1, order), arg(2, count), 1, arg(3, flags), arg(4, flags), 0,
                                      arg(5, poles.data()), arg(6, knots.data()), arg(7, knots.data()),
                                      arg(8, weights.data())),
              c.hr);
    // The twisted patch gives (0.5, 0.25, 0.5 x 0.25) at this pair; this proves the refused call
    // changed nothing.
    EXPECT_THAT(PointsAt(Query<DMSurfaceEval>(surface).get(), {0.5, 0.25}), Near({0.5, 0.25, 0.125}));
  }
}

TEST_F(NurbsSurface, SetterLeavesTheCounterAndKeepsNothingOfTheOldSurface) {
  auto surface = Make(kCylinder);
  ASSERT_EQ(Set(surface.get(), kBilinear), S_OK);
  // Setting new data does not move the change counter off 0.
  EXPECT_EQ(ChangeCountOf(surface.get()), 0);
  // A z of 0 shows the bilinear data fully replaced the cylinder.
  EXPECT_THAT(PointsAt(Query<DMSurfaceEval>(surface).get(), {0.5, 0.25}), Near({0.5, 0.25, 0}));
}

TEST_F(NurbsSurface, QueriesOfAnEmptySurfaceFail) {
  auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  auto eval = Query<DMSurfaceEval>(surface);
  auto data = Query<DMBSplineSurfaceData>(surface);
  const double uv[] = {0, 0};
  double d[3];
  LONG l[2];
  BYTE b[2];
  struct Case {
    const char* name;
    std::function<HRESULT()> call;
  } cases[] = {
      {"ParamsToPoints", [&] { return eval->ParamsToPoints(1, uv, d); }},
      {"GetNormals", [&] { return eval->GetNormals(1, uv, d); }},
      {"GetDerivatives", [&] { return eval->GetDerivatives(1, uv, d, d); }},
      {"GetCurvatures", [&] { return eval->GetCurvatures(1, uv, nullptr, d, d); }},
      {"GetSecondDerivatives", [&] { return eval->GetSecondDerivatives(1, uv, d, d, d, d, d, nullptr, nullptr); }},
      {"GetBSplineInfo", [&] { return data->GetBSplineInfo(l, l, l, b, b, b, b); }},
      {"GetBSplineData", [&] { return data->GetBSplineData(0, 0, 0, 0, d, d, d, d); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), E_FAIL) << c.name;
  LONG flag;
  // Periodicity is the one query that still succeeds on an empty surface.
  EXPECT_EQ(eval->GetPeriodicity(d, d, &flag, nullptr, &flag, nullptr), S_OK);
}

// ---- Records ---------------------------------------------------------------------------

ComPtr<IPersistStream> PersistOf(IUnknown* object) {
  ComPtr<IPersistStream> persist;
  EXPECT_EQ(object->QueryInterface(persist.Put()), S_OK);
  return persist;
}

// Wraps the bytes in an in-memory stream and hands that stream to IPersistStream::Load.
HRESULT Load(IUnknown* object, std::vector<BYTE> bytes) {
  auto stream = ComObject<MemoryStream>::Create(std::move(bytes));
  return PersistOf(object)->Load(stream.get());
}

std::vector<BYTE> BilinearRecord() {
  RecordBytes r;
  // The header is version 1, change count 6, pole counts 2 and 2, then degrees 1 and 1 (order
  // minus one).
  r.Int32(1).Int32(6).Int32(2).Int32(2).Int32(1).Int32(1);
  // The u knots, v knots and weights come before the poles.
  r.Doubles({0, 0, 1, 1}).Doubles({0, 0, 1, 1}).Doubles({1, 1, 1, 1});
  r.Doubles({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0});
  // In total 6 x 4 + (4 + 4 + 4 + 12) x 8 + 6 x 4 = 240 bytes.
  for (std::int32_t flag : {5, 1, 2, 0, 3, 4}) r.Int32(flag);  // planar, closed u v, second, periodic u v
  return r.bytes();
}

TEST_F(NurbsSurface, BilinearRecordIsByteExactAndLoadsBack) {
  SurfaceInput input = kBilinear;
  input.planar = 5, input.closed[0] = 1, input.closed[1] = 2, input.periodic[0] = 3, input.periodic[1] = 4;
  auto surface = Make(input);
  // The counter set here is written as the record's second integer.
  Query<IOVChangeCount>(surface)->SetChangeCount(6);
  const std::vector<BYTE> record = BilinearRecord();
  ASSERT_EQ(record.size(), 240u);
  EXPECT_EQ(Saved(surface.get()), record);
  ULARGE_INTEGER size{};
  // GetSizeMax reports the exact record length, not an upper bound.
  ASSERT_EQ(PersistOf(surface.get())->GetSizeMax(&size), S_OK);
  EXPECT_EQ(size.QuadPart, 240u);

  // Loading into a cylinder patch checks that the load replaces existing data completely.
  auto loaded = Make(kCylinder);
  ASSERT_EQ(Load(loaded.get(), record), S_OK);
  // Loading restores the counter stored in the record.
  EXPECT_EQ(ChangeCountOf(loaded.get()), 6);
  EXPECT_THAT(PointsAt(Query<DMSurfaceEval>(loaded).get(), {0.5, 0.25}), Near({0.5, 0.25, 0}));
  // Saving the loaded surface again reproduces the same bytes.
  EXPECT_EQ(Saved(loaded.get()), record);
}

TEST_F(NurbsSurface, AnEmptySurfaceSavesCountsOnlyAndLoadsBackEmpty) {
  RecordBytes expected;
  // Twelve 32-bit values (48 bytes): the version 1, then zeros.
  for (int i = 0; i < 12; ++i) expected.Int32(i == 0 ? 1 : 0);  // version, counter, 4 counts, 6 flags
  EXPECT_EQ(Saved(Create(CLSID_OVGeoNurbsSurface).get()), expected.bytes());
  auto surface = Make(kBilinear);
  // Loading the empty record clears a surface that had data, so evaluation on it then fails.
  ASSERT_EQ(Load(surface.get(), expected.bytes()), S_OK);
  const double uv[] = {0, 0};
  double p[3];
  EXPECT_EQ(Query<DMSurfaceEval>(surface)->ParamsToPoints(1, uv, p), E_FAIL);
}

TEST_F(NurbsSurface, TruncatedRecordsLeaveTheSurfaceUnchanged) {
  const std::vector<BYTE> record = BilinearRecord();
  auto surface = Make(kTwisted);
  // Every proper prefix, from 0 up to 239 bytes, must fail.
  for (std::size_t cut = 0; cut < record.size(); ++cut)
    ASSERT_EQ(Load(surface.get(), {record.begin(), record.begin() + cut}), E_FAIL) << "cut at " << cut;
  EXPECT_THAT(PointsAt(Query<DMSurfaceEval>(surface).get(), {0.5, 0.25}), Near({0.5, 0.25, 0.125}));
  // No prefix applies part of its data; even the counter stays 0.
  EXPECT_EQ(ChangeCountOf(surface.get()), 0);
}

// Counts are checked before they size anything: unusable ones are refused
// outright, huge plausible ones end at the end of the stream.
TEST_F(NurbsSurface, HostileRecordsAreRefusedBeforeTheySizeAnything) {
  // Writes version 1, counter 3, the two pole counts, the two degrees and then only four knot
  // values before the stream ends.
  const auto header = [](std::int32_t nu, std::int32_t nv, std::int32_t du, std::int32_t dv) {
    RecordBytes r;
    r.Int32(1).Int32(3).Int32(nu).Int32(nv).Int32(du).Int32(dv).Doubles({0, 0, 1, 1});
    return r.bytes();
  };
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    HRESULT hr;
  } cases[] = {
      {"no poles along u", header(0, 2, 1, 1), E_INVALIDARG},
      {"negative poles along v", header(2, -1, 1, 1), E_INVALIDARG},
      {"negative degree", header(2, 2, -1, 1), E_INVALIDARG},
      {"degree 30", header(31, 2, 30, 1), E_INVALIDARG},
      {"fewer poles than the order", header(2, 2, 1, 2), E_INVALIDARG},
      {"huge pole grid", header(0x7fffffff, 0x7fffffff, 1, 1), E_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto surface = Make(kTwisted);
    EXPECT_EQ(Load(surface.get(), c.bytes), c.hr);
    EXPECT_THAT(PointsAt(Query<DMSurfaceEval>(surface).get(), {0.5, 0.25}), Near({0.5, 0.25, 0.125}));
    // The header's counter value of 3 is never applied.
    EXPECT_EQ(ChangeCountOf(surface.get()), 0);
  }
}

}  // namespace
