// The NURBS curves and surface asked one point per call, as clients, the
// kernel writer, the body transfer and the faceter ask: each answer is the
// batch's to the bit whatever the calls before asked, lies on the curve or
// surface, and follows every change of the data made through an interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "analytic_test_support.h"
#include "bspline_curve.h"
#include "bspline_surface.h"
#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/packed_vectors.h"
#include "kernel/variant_vectors.h"
#include "platform/oleauto.h"
#include "testing/de_boor_reference.h"
#include "testing/memory_stream.h"

namespace {

using analytic_test::Saved;
using ov::ComObject;
using ov::ComPtr;
using ov::GeoVector2;
using ov::GeoVector3;
using ov::geometry::BSplineCurveData;
using ov::geometry::BSplineSurfaceData;
namespace reference = ov::geometry::reference;

// Doubles compared as their bits: -0.0 is not 0.0, and a NaN matches itself.
std::vector<std::uint64_t> Bits(const std::vector<double>& values) {
  std::vector<std::uint64_t> bits;
  for (double v : values) bits.push_back(std::bit_cast<std::uint64_t>(v));
  return bits;
}

// Clamped knots of a degree over [0, 1] with the given interior knots.
std::vector<double> ClampedKnots(int degree, const std::vector<double>& interior) {
  std::vector<double> knots(degree + 1, 0.0);
  knots.insert(knots.end(), interior.begin(), interior.end());
  knots.insert(knots.end(), degree + 1, 1.0);
  return knots;
}

// A rational space spiral; a repeated interior knot gives a span of no length.
BSplineCurveData<GeoVector3> Spiral(int degree, const std::vector<double>& interior) {
  BSplineCurveData<GeoVector3> c;
  c.degree = degree;
  c.knots = ClampedKnots(degree, interior);
  const int n = static_cast<int>(interior.size()) + degree + 1;
  for (int i = 0; i < n; ++i) {
    const double a = 0.6 * i;
    c.poles.push_back({(1 + 0.1 * i) * std::cos(a), (1 + 0.1 * i) * std::sin(a), 0.3 * i});
    c.weights.push_back(1.0 + 0.5 * (i % 3));
  }
  return c;
}

// Weights all 1, which the evaluators leave out.
template <class Data>
Data Unweighted(Data d) {
  d.weights.assign(d.weights.size(), 1.0);
  return d;
}

const std::vector<BSplineCurveData<GeoVector3>> kCurves = {
    Spiral(2, {0.2, 0.5, 0.5, 0.75}),
    Spiral(3, {0.1, 0.15, 0.3, 0.3, 0.45, 0.6, 0.8, 0.9}),
    Spiral(7, {0.2, 0.35, 0.35, 0.7}),
    Spiral(10, {0.4}),  // above the power form's degrees: the basis every time
    Unweighted(Spiral(3, {0.1, 0.15, 0.3, 0.3, 0.45, 0.6, 0.8, 0.9})),
};

// Knots, ends, points between, both sides of the range, a repeat, and jumps
// back and forth between spans.
const std::vector<double> kCurveParams = {0.5,  0.05, 0.95, 0.3, 0.2999999, 1.0,   0.0,  -0.25, 1.25, 0.45,
                                          0.12, 0.35, 0.35, 0.7, 0.6,       0.875, 0.1,  0.15,  0.2,  0.75,
                                          0.8,  0.9,  0.4,  0.5, 0.33,      0.05,  0.99, 0.01,  0.3,  0.65};

// What the setters take.
std::vector<double> Packed3(const std::vector<GeoVector3>& poles) {
  std::vector<double> out(3 * poles.size());
  for (std::size_t i = 0; i < poles.size(); ++i) ov::StoreVector3(out.data(), i, poles[i]);
  return out;
}

HRESULT SetCurve(IOVGeoNurbs3* curve, BSplineCurveData<GeoVector3> c) {
  std::vector<double> poles = Packed3(c.poles);
  return curve->SetBSplineData(c.degree + 1, c.PoleCount(), 1, 0, 0, 0, poles.data(), c.knots.data(),
                               c.weights.data());
}

HRESULT SetSurface(IOVGeoNurbsSurface* surface, BSplineSurfaceData s) {
  INT order[] = {s.du + 1, s.dv + 1};
  INT count[] = {s.nu, s.nv};
  CHAR flags[] = {0, 0};
  std::vector<double> poles = Packed3(s.poles);
  return surface->SetBSplineData(order, count, 1, flags, flags, 0, poles.data(), s.knotsU.data(), s.knotsV.data(),
                                 s.weights.data());
}

HRESULT LoadRecord(IUnknown* object, std::vector<BYTE> bytes) {
  ComPtr<IPersistStream> persist;
  EXPECT_EQ(object->QueryInterface(persist.Put()), S_OK);
  auto stream = ComObject<ov::testing::MemoryStream>::Create(std::move(bytes));
  return persist->Load(stream.get());
}

template <class I, class From>
ComPtr<I> Query(const ComPtr<From>& from) {
  ComPtr<I> to;
  EXPECT_EQ(from.As(to), S_OK);
  return to;
}

// A curve and each of its points, one call per point.
template <class Eval>
std::vector<double> OneCallEach(Eval* eval, const std::vector<double>& params, int dim) {
  std::vector<double> points(params.size() * dim);
  for (std::size_t i = 0; i < params.size(); ++i)
    EXPECT_EQ(eval->ParamsToPoints(1, &params[i], &points[i * dim]), S_OK);
  return points;
}

template <class Eval>
std::vector<double> OneBatch(Eval* eval, const std::vector<double>& params, int dim) {
  std::vector<double> points(params.size() * dim);
  EXPECT_EQ(eval->ParamsToPoints(static_cast<ULONG>(params.size()), params.data(), points.data()), S_OK);
  return points;
}

// The points in batches of `few` (the last one shorter), in the order given.
template <class Eval>
std::vector<double> FewABatch(Eval* eval, const std::vector<double>& params, int dim, std::size_t few) {
  std::vector<double> points(params.size() * dim);
  for (std::size_t at = 0; at < params.size(); at += few) {
    const std::size_t count = std::min(few, params.size() - at);
    EXPECT_EQ(eval->ParamsToPoints(static_cast<ULONG>(count), &params[at], &points[at * dim]), S_OK);
  }
  return points;
}

class NurbsOnePoint : public GeometryServer {
 public:
  ComPtr<IOVGeoNurbs3> Curve(const BSplineCurveData<GeoVector3>& c) {
    auto curve = Create<IOVGeoNurbs3>(CLSID_OVGeoNurbs3);
    EXPECT_EQ(SetCurve(curve.get(), c), S_OK);
    return curve;
  }
  ComPtr<IOVGeoNurbsSurface> Surface(const BSplineSurfaceData& s) {
    auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
    EXPECT_EQ(SetSurface(surface.get(), s), S_OK);
    return surface;
  }
  // Each parameter's point from an object of its own that answered nothing before.
  std::vector<double> FreshEach(const BSplineCurveData<GeoVector3>& c, const std::vector<double>& params) {
    std::vector<double> points;
    for (double t : params) {
      const std::vector<double> p = OneCallEach(Query<DMCurve3Eval>(Curve(c)).get(), {t}, 3);
      points.insert(points.end(), p.begin(), p.end());
    }
    return points;
  }
  // The curve as its kind data hand it back.
  static BSplineCurveData<GeoVector3> DataOf(IOVGeoNurbs3* curve) {
    ComPtr<DMBSplineCurve3Data> data;
    EXPECT_EQ(curve->QueryInterface(data.Put()), S_OK);
    LONG order = 0, poleCount = 0, knotCount = 0;
    BYTE rational = 0, closed = 0, periodic = 0, planar = 0;
    double extra = 0;
    EXPECT_EQ(data->GetBSplineInfo(&order, &poleCount, &knotCount, &rational, &closed, &periodic, &planar, &extra),
              S_OK);
    BSplineCurveData<GeoVector3> c;
    c.degree = order - 1;
    std::vector<double> poles(3 * std::size_t(poleCount));
    c.knots.resize(std::size_t(knotCount));
    c.weights.resize(std::size_t(poleCount));
    EXPECT_EQ(data->GetBSplineData(poleCount, knotCount, poleCount, poles.data(), c.knots.data(), c.weights.data()),
              S_OK);
    for (LONG i = 0; i < poleCount; ++i) c.poles.push_back(ov::LoadVector3(poles.data(), std::size_t(i)));
    return c;
  }
};

// ---- Curves ------------------------------------------------------------------------------

TEST_F(NurbsOnePoint, CurvePointsPerCallAreTheBatchsToTheBitAndLieOnTheCurve) {
  for (const auto& c : kCurves) {
    SCOPED_TRACE("degree " + std::to_string(c.degree));
    auto eval = Query<DMCurve3Eval>(Curve(c));
    const std::vector<double> single = OneCallEach(eval.get(), kCurveParams, 3);
    EXPECT_EQ(Bits(single), Bits(OneBatch(eval.get(), kCurveParams, 3)));
    EXPECT_EQ(Bits(single), Bits(FreshEach(c, kCurveParams)));
    // Batches of a few points, taken in the order given (across spans, back
    // and forth), and one past them, which is ordered.
    for (const std::size_t few : {2u, 3u, 4u, 5u})
      EXPECT_EQ(Bits(single), Bits(FewABatch(eval.get(), kCurveParams, 3, few))) << few << " a batch";

    for (std::size_t i = 0; i < kCurveParams.size(); ++i) {
      const double t = std::max(kCurveParams[i], 0.0);
      // Beyond the last knot the last span is extrapolated, which de Boor
      // clamped to the range does not do.
      if (t > 1.0) continue;
      const GeoVector3 expected = reference::DeBoorCurvePoint(c, t);
      EXPECT_NEAR(single[3 * i], expected.x, 1e-12) << "t " << t;
      EXPECT_NEAR(single[3 * i + 1], expected.y, 1e-12) << "t " << t;
      EXPECT_NEAR(single[3 * i + 2], expected.z, 1e-12) << "t " << t;
    }
    // The ends are the end poles.
    const std::vector<double> ends = OneCallEach(eval.get(), {0.0, 1.0}, 3);
    const std::vector<double> endPoles = Packed3({c.poles.front(), c.poles.back()});
    for (std::size_t k = 0; k < ends.size(); ++k) EXPECT_NEAR(ends[k], endPoles[k], 1e-12);
  }
}

TEST_F(NurbsOnePoint, PlaneCurvePointsPerCallAreTheBatchsToTheBit) {
  const auto c3 = kCurves[1];
  std::vector<double> poles;
  for (const GeoVector3& p : c3.poles) poles.insert(poles.end(), {p.x, p.y});
  std::vector<double> knots = c3.knots;
  std::vector<double> weights = c3.weights;
  auto curve = Create<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
  ASSERT_EQ(curve->SetBSplineData(c3.degree + 1, c3.PoleCount(), 1, 0, 0, poles.data(), knots.data(), weights.data()),
            S_OK);
  auto eval = Query<DMCurve2Eval>(curve);
  const std::vector<double> single = OneCallEach(eval.get(), kCurveParams, 2);
  EXPECT_EQ(Bits(single), Bits(OneBatch(eval.get(), kCurveParams, 2)));
  for (const std::size_t few : {2u, 3u, 4u, 5u})
    EXPECT_EQ(Bits(single), Bits(FewABatch(eval.get(), kCurveParams, 2, few))) << few << " a batch";
  // The plane curve is the space curve without its z.
  const std::vector<double> space = OneCallEach(Query<DMCurve3Eval>(Curve(c3)).get(), kCurveParams, 3);
  for (std::size_t i = 0; i < kCurveParams.size(); ++i) {
    EXPECT_EQ(single[2 * i], space[3 * i]);
    EXPECT_EQ(single[2 * i + 1], space[3 * i + 1]);
  }
}

// A VARIANT array of doubles, cleared when it goes.
class DoublesVariant {
 public:
  explicit DoublesVariant(const std::vector<double>& values) {
    VariantInit(&v_);
    ov::DoublesToVariant(values, &v_);
  }
  explicit DoublesVariant(const GeoVector3& p) : DoublesVariant(std::vector<double>{p.x, p.y, p.z}) {}
  DoublesVariant(const DoublesVariant&) = delete;
  DoublesVariant& operator=(const DoublesVariant&) = delete;
  ~DoublesVariant() { VariantClear(&v_); }
  const VARIANT& get() const { return v_; }

 private:
  VARIANT v_;
};

TEST_F(NurbsOnePoint, EveryChangeOfACurveReachesTheNextPointCall) {
  const auto before = kCurves[1];
  auto movedPole = before;
  movedPole.poles[5].z += 0.5;
  auto movedKnot = before;
  movedKnot.knots[7] = 0.42;  // the span of 0.5 keeps its ends, not its polynomial
  auto reweighted = before;
  reweighted.weights[6] = 3.0;
  // Centre, start, end and normal of a quarter circle.
  const GeoVector3 circle[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}};

  struct Change {
    const char* name;
    std::function<BSplineCurveData<GeoVector3>(NurbsOnePoint&, IOVGeoNurbs3*)> apply;  // answers the new curve
  };
  const Change changes[] = {
      {"a pole through SetBSplineData",
       [&](NurbsOnePoint&, IOVGeoNurbs3* curve) {
         EXPECT_EQ(SetCurve(curve, movedPole), S_OK);
         return movedPole;
       }},
      {"a knot through SetBSplineData",
       [&](NurbsOnePoint&, IOVGeoNurbs3* curve) {
         EXPECT_EQ(SetCurve(curve, movedKnot), S_OK);
         return movedKnot;
       }},
      {"a weight through SetBSplineDataD",
       [&](NurbsOnePoint&, IOVGeoNurbs3* curve) {
         const DoublesVariant poles(Packed3(reweighted.poles)), knots(reweighted.knots),
             weights(reweighted.weights);
         ComPtr<IOVDispGeoNurbs3> disp;
         EXPECT_EQ(curve->QueryInterface(disp.Put()), S_OK);
         EXPECT_EQ(disp->SetBSplineDataD(reweighted.degree + 1, reweighted.PoleCount(), 1, 0, 0, 0, poles.get(),
                                         knots.get(), weights.get()),
                   S_OK);
         return reweighted;
       }},
      {"SetAsCircle",
       [&](NurbsOnePoint& self, IOVGeoNurbs3* curve) {
         const DoublesVariant center(circle[0]), start(circle[1]), end(circle[2]), normal(circle[3]);
         ComPtr<IOVDispGeoNurbs3> disp;
         EXPECT_EQ(curve->QueryInterface(disp.Put()), S_OK);
         EXPECT_EQ(disp->SetAsCircle(center.get(), start.get(), end.get(), normal.get()), S_OK);
         return self.DataOf(curve);
       }},
      {"a record loaded",
       [&](NurbsOnePoint& self, IOVGeoNurbs3* curve) {
         EXPECT_EQ(LoadRecord(curve, Saved(self.Curve(movedPole).get())), S_OK);
         return movedPole;
       }},
  };
  // Ends where it starts, so the span kept before the change is the first asked after it.
  const std::vector<double> params = {0.5, 0.55, 0.05, 0.95, 0.5};
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto curve = Curve(before);
    auto eval = Query<DMCurve3Eval>(curve);
    const std::vector<double> old = OneCallEach(eval.get(), params, 3);  // every span kept once
    const BSplineCurveData<GeoVector3> after = change.apply(*this, curve.get());
    const std::vector<double> now = OneCallEach(eval.get(), params, 3);
    EXPECT_NE(now, old);
    EXPECT_EQ(Bits(now), Bits(FreshEach(after, params)));
  }
}

// ---- Surfaces ----------------------------------------------------------------------------

BSplineSurfaceData WavyPatch(int du, int dv, const std::vector<double>& interiorU,
                             const std::vector<double>& interiorV) {
  BSplineSurfaceData s;
  s.du = du;
  s.dv = dv;
  s.knotsU = ClampedKnots(du, interiorU);
  s.knotsV = ClampedKnots(dv, interiorV);
  s.nu = static_cast<int>(interiorU.size()) + du + 1;
  s.nv = static_cast<int>(interiorV.size()) + dv + 1;
  for (int j = 0; j < s.nv; ++j)
    for (int i = 0; i < s.nu; ++i) {
      s.poles.push_back({double(i), double(j) + 0.2 * i, std::sin(0.7 * i) * std::cos(0.5 * j)});
      s.weights.push_back(1.0 + 0.4 * ((i + 2 * j) % 3));
    }
  return s;
}

const std::vector<BSplineSurfaceData> kSurfaces = {
    WavyPatch(3, 2, {0.25, 0.5, 0.5}, {0.4, 0.7}),
    WavyPatch(10, 1, {0.4}, {0.6}),  // above the power form's degrees along u
    Unweighted(WavyPatch(3, 3, {0.3, 0.6}, {0.25, 0.5, 0.75})),
};

// (u, v) pairs: knots, corners, outside the range, repeats and jumps; the
// last is the first, so that what was kept for it is the first asked again.
const std::vector<double> kSurfaceParams = {
    0.5,  0.5, 0.1, 0.5, 0.9,  0.5,  0.5, 0.4,  0.25, 0.7,  0.0, 0.0, 1.0, 1.0,  0.0, 1.0,  1.0,  0.0, -0.2,
    0.3,  0.3, 1.2, 0.6, 0.45, 0.6,  0.45, 0.3, 0.45, 0.8,  0.9, 0.2, 0.05, 0.5, 0.7, 0.75, 0.7,  0.5,  0.5};

// Every D&M answer of a surface for the points of kSurfaceParams: asked one
// point per call (all methods in turn at each point), or in batches of
// `batch` points per method (kWhole: one batch).
constexpr std::size_t kWhole = SIZE_MAX;
std::vector<double> SurfaceAnswers(DMSurfaceEval* eval, std::size_t batch) {
  const std::size_t n = kSurfaceParams.size() / 2;
  std::vector<double> points(3 * n), normals(3 * n), sv(3 * n), su(3 * n), dv2(3 * n), dvv(3 * n), duv(3 * n),
      duu(3 * n), k1(n), k2(n);
  const auto ask = [&](std::size_t at, ULONG count) {
    const double* uv = &kSurfaceParams[2 * at];
    EXPECT_EQ(eval->ParamsToPoints(count, uv, &points[3 * at]), S_OK);
    EXPECT_EQ(eval->GetNormals(count, uv, &normals[3 * at]), S_OK);
    EXPECT_EQ(eval->GetDerivatives(count, uv, &sv[3 * at], &su[3 * at]), S_OK);
    EXPECT_EQ(eval->GetCurvatures(count, uv, nullptr, &k1[at], &k2[at]), S_OK);
    EXPECT_EQ(eval->GetSecondDerivatives(count, uv, &dv2[3 * at], nullptr, &dvv[3 * at], &duv[3 * at], &duu[3 * at],
                                         nullptr, nullptr),
              S_OK);
  };
  for (std::size_t at = 0; at < n; at += std::min(batch, n - at)) ask(at, static_cast<ULONG>(std::min(batch, n - at)));
  std::vector<double> all;
  for (const auto* part : {&points, &normals, &sv, &su, &dv2, &dvv, &duv, &duu, &k1, &k2})
    all.insert(all.end(), part->begin(), part->end());
  return all;
}

TEST_F(NurbsOnePoint, SurfaceAnswersPerCallAreTheBatchsToTheBitAndLieOnTheSurface) {
  for (const auto& s : kSurfaces) {
    SCOPED_TRACE("degrees " + std::to_string(s.du) + " x " + std::to_string(s.dv));
    auto eval = Query<DMSurfaceEval>(Surface(s));
    const std::vector<double> single = SurfaceAnswers(eval.get(), 1);
    EXPECT_EQ(Bits(single), Bits(SurfaceAnswers(eval.get(), kWhole)));
    EXPECT_EQ(Bits(single), Bits(SurfaceAnswers(Query<DMSurfaceEval>(Surface(s)).get(), kWhole)));
    // Batches of a few points, which are taken in the order given.
    for (const std::size_t few : {2u, 3u, 4u, 5u})
      EXPECT_EQ(Bits(single), Bits(SurfaceAnswers(eval.get(), few))) << few << " a batch";

    for (std::size_t i = 0; i < kSurfaceParams.size() / 2; ++i) {
      const double u = kSurfaceParams[2 * i];
      const double v = kSurfaceParams[2 * i + 1];
      if (u > 1.0 || v > 1.0) continue;  // extrapolated
      const GeoVector3 expected = reference::DeBoorSurfacePoint(s, u, v);
      EXPECT_NEAR(single[3 * i], expected.x, 1e-12) << u << ", " << v;
      EXPECT_NEAR(single[3 * i + 1], expected.y, 1e-12) << u << ", " << v;
      EXPECT_NEAR(single[3 * i + 2], expected.z, 1e-12) << u << ", " << v;
    }
    // The corners are the corner poles.
    const std::size_t last = s.poles.size() - 1;
    const double uv[] = {0, 0, 1, 1, 1, 0};
    double p[9];
    for (int k = 0; k < 3; ++k) ASSERT_EQ(eval->ParamsToPoints(1, uv + 2 * k, p + 3 * k), S_OK);
    const std::vector<double> cornerPoles = Packed3({s.poles[0], s.poles[last], s.poles[std::size_t(s.nu) - 1]});
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(p[k], cornerPoles[std::size_t(k)], 1e-12);
  }
}

TEST_F(NurbsOnePoint, EveryChangeOfASurfaceReachesTheNextCallOfEachMethod) {
  const auto before = kSurfaces[0];
  auto movedPole = before;
  movedPole.poles[17].z += 0.5;  // (3, 2), which every span of the patch holds
  auto movedKnot = before;
  movedKnot.knotsU[4] = 0.3;  // u's span of 0.4 keeps its ends, not its polynomial
  auto movedKnotV = before;
  movedKnotV.knotsV[4] = 0.65;
  const auto unweighted = Unweighted(before);

  struct Change {
    const char* name;
    std::function<BSplineSurfaceData(NurbsOnePoint&, IOVGeoNurbsSurface*)> apply;
  };
  const auto set = [](const BSplineSurfaceData& to) {
    return [&to](NurbsOnePoint&, IOVGeoNurbsSurface* surface) {
      EXPECT_EQ(SetSurface(surface, to), S_OK);
      return to;
    };
  };
  const Change changes[] = {
      {"a pole through SetBSplineData", set(movedPole)},
      {"a u knot through SetBSplineData", set(movedKnot)},
      {"a v knot through SetBSplineData", set(movedKnotV)},
      {"weights made all 1 through SetBSplineData", set(unweighted)},
      {"a record loaded",
       [&](NurbsOnePoint& self, IOVGeoNurbsSurface* surface) {
         EXPECT_EQ(LoadRecord(surface, Saved(self.Surface(movedPole).get())), S_OK);
         return movedPole;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto surface = Surface(before);
    auto eval = Query<DMSurfaceEval>(surface);
    const std::vector<double> old = SurfaceAnswers(eval.get(), 1);  // every method's evaluator kept
    const BSplineSurfaceData after = change.apply(*this, surface.get());
    const std::vector<double> now = SurfaceAnswers(eval.get(), 1);
    EXPECT_NE(now, old);
    EXPECT_EQ(Bits(now), Bits(SurfaceAnswers(Query<DMSurfaceEval>(Surface(after)).get(), 1)));
  }
}

// A grid asked one point per call, walked by rows (u fastest) and by columns
// (every point a new v), each point asked for its point and then its second
// derivatives as a writer and a faceter ask: every answer is the batch's and
// a fresh object's to the bit, for weights all 1 and not.
TEST_F(NurbsOnePoint, GridWalkedByRowsOrColumnsGivesTheBatchsBits) {
  constexpr int kSide = 7;
  for (const auto& s : {kSurfaces[0], kSurfaces[2]}) {
    std::vector<double> rows, columns;  // (u, v) pairs of each walk
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        const double a = -0.05 + 1.1 * i / (kSide - 1), b = -0.05 + 1.1 * j / (kSide - 1);
        rows.insert(rows.end(), {a, b});
        columns.insert(columns.end(), {b, a});
      }
    for (const auto* walk : {&rows, &columns}) {
      SCOPED_TRACE(walk == &rows ? "rows" : "columns");
      const std::size_t n = walk->size() / 2;
      const auto answers = [&](DMSurfaceEval* eval, std::size_t at, ULONG count) {
        // Blocks of 3 count: points, Sv, Su, Svv, Suv, Suu.
        std::vector<double> out(18 * count);
        const auto block = [&](int b) { return &out[3 * count * std::size_t(b)]; };
        const double* uv = &(*walk)[2 * at];
        EXPECT_EQ(eval->ParamsToPoints(count, uv, block(0)), S_OK);
        EXPECT_EQ(eval->GetSecondDerivatives(count, uv, block(1), block(2), block(3), block(4), block(5), nullptr,
                                             nullptr),
                  S_OK);
        return out;
      };
      auto eval = Query<DMSurfaceEval>(Surface(s));
      std::vector<double> single, fresh;
      for (std::size_t i = 0; i < n; ++i) {
        const std::vector<double> one = answers(eval.get(), i, 1);
        single.insert(single.end(), one.begin(), one.end());
        const std::vector<double> own = answers(Query<DMSurfaceEval>(Surface(s)).get(), i, 1);
        fresh.insert(fresh.end(), own.begin(), own.end());
      }
      EXPECT_EQ(Bits(single), Bits(fresh));
      // The batch holds each block for all points.
      const std::vector<double> batch = answers(eval.get(), 0, static_cast<ULONG>(n));
      std::vector<double> interleaved;
      for (std::size_t i = 0; i < n; ++i)
        for (std::size_t b = 0; b < 6; ++b)
          interleaved.insert(interleaved.end(), &batch[3 * n * b + 3 * i], &batch[3 * n * b + 3 * i + 3]);
      EXPECT_EQ(Bits(single), Bits(interleaved));
      for (std::size_t i = 0; i < n; ++i) {
        const double u = std::max((*walk)[2 * i], 0.0), v = std::max((*walk)[2 * i + 1], 0.0);
        if (u > 1.0 || v > 1.0) continue;  // extrapolated
        const GeoVector3 expected = reference::DeBoorSurfacePoint(s, u, v);
        EXPECT_NEAR(single[18 * i], expected.x, 1e-12) << u << ", " << v;
        EXPECT_NEAR(single[18 * i + 1], expected.y, 1e-12) << u << ", " << v;
        EXPECT_NEAR(single[18 * i + 2], expected.z, 1e-12) << u << ", " << v;
      }
    }
  }
}

// ---- Threads -----------------------------------------------------------------------------

// The classes are free-threaded: threads asking one object at once, each on
// spans of its own, get the answers one thread alone gets.
TEST_F(NurbsOnePoint, ThreadsAskingOneObjectAtOnceGetTheAnswersOfOneThread) {
  auto curve = Query<DMCurve3Eval>(Curve(kCurves[1]));
  auto surface = Query<DMSurfaceEval>(Surface(kSurfaces[0]));
  const std::vector<double> lowParams = {0.01, 0.05, 0.12, 0.2, 0.31};
  const std::vector<double> highParams = {0.99, 0.93, 0.85, 0.7, 0.62};
  const std::vector<double> lowUv = {0.1, 0.1, 0.2, 0.1, 0.3, 0.2, 0.45, 0.3};
  const std::vector<double> highUv = {0.9, 0.9, 0.8, 0.95, 0.6, 0.8, 0.55, 0.75};
  const auto run = [&](const std::vector<double>& params, const std::vector<double>& uv, bool& same) {
    const std::vector<double> points = OneBatch(curve.get(), params, 3);
    std::vector<double> surfacePoints(uv.size() / 2 * 3);
    EXPECT_EQ(surface->ParamsToPoints(static_cast<ULONG>(uv.size() / 2), uv.data(), surfacePoints.data()), S_OK);
    same = true;
    for (int round = 0; round < 1000 && same; ++round) {
      same = OneCallEach(curve.get(), params, 3) == points;
      std::vector<double> p(surfacePoints.size());
      for (std::size_t i = 0; i < uv.size() / 2; ++i) surface->ParamsToPoints(1, &uv[2 * i], &p[3 * i]);
      same = same && p == surfacePoints;
    }
  };
  bool lowSame = false;
  bool highSame = false;
  std::thread other([&] { run(highParams, highUv, highSame); });
  run(lowParams, lowUv, lowSame);
  other.join();
  EXPECT_TRUE(lowSame);
  EXPECT_TRUE(highSame);
}

}  // namespace
