// NURBS curve hot paths at degrees 3 and 7: point evaluation (the basis-
// function evaluator beside the textbook de Boor algorithm, for the ratio),
// chord projection of 10,000 points, the two length queries, and one point
// per call through the server object and the length of the whole curve
// beside OCCT's GeomAdaptor_Curve and GCPnts_AbscissaPoint.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bspline_curve.h"
#include "geometry_objects.h"
#include "kernel/chord_queries.h"
#include "span_cached_de_boor.h"
#include "testing/de_boor_reference.h"

#ifdef OV_BENCH_WITH_OCCT
#include "occt_peer.h"
#endif

namespace {

using namespace ov;
using namespace ov::geometry;
using ov::geometry::bench::CurveObject;
using ov::geometry::bench::SurfaceObject;

// A rational space spiral of n poles over [0, 1] with evenly spaced knots.
BSplineCurveData<GeoVector3> Spiral(int degree, int n = 24) {
  BSplineCurveData<GeoVector3> c;
  c.degree = degree;
  c.knots.assign(degree + 1, 0.0);
  for (int i = 1; i < n - degree; ++i) c.knots.push_back(double(i) / (n - degree));
  c.knots.insert(c.knots.end(), degree + 1, 1.0);
  for (int i = 0; i < n; ++i) {
    const double a = 0.5 * i;
    c.poles.push_back({(1 + 0.1 * i) * std::cos(a), (1 + 0.1 * i) * std::sin(a), 0.2 * i});
    c.weights.push_back(1.0 + 0.5 * (i % 3));
  }
  return c;
}

// The length by 15-point Gauss-Kronrod on 64 even pieces of every knot span,
// the speed from the textbook de Boor points by central differences: the
// yardstick of the length rows' error counters.
double FineLength(const BSplineCurveData<GeoVector3>& c) {
  constexpr double x[] = {0.0, 0.2077849550078985, 0.4058451513773972, 0.5860872354676911,
                          0.7415311855993945, 0.8648644233597691, 0.9491079123427585, 0.9914553711208126};
  constexpr double w[] = {0.2094821410847278, 0.2044329400752989, 0.1903505780647854, 0.1690047266392679,
                          0.1406532597155259, 0.1047900103222502, 0.0630920926299786, 0.0229353220105292};
  const auto speed = [&](double t) {
    const double h = 1e-6;
    const GeoVector3 a = reference::DeBoorCurvePoint(c, t - h), b = reference::DeBoorCurvePoint(c, t + h);
    return Length3(Sub3(b, a)) / (2 * h);
  };
  double sum = 0;
  for (std::size_t k = 0; k + 1 < c.knots.size(); ++k) {
    const double a = c.knots[k], b = c.knots[k + 1];
    for (int q = 0; a < b && q < 64; ++q) {
      const double half = (b - a) / 128, mid = a + (2 * q + 1) * half;
      sum += half * w[0] * speed(mid);
      for (int i = 1; i < 8; ++i) sum += half * w[i] * (speed(mid - half * x[i]) + speed(mid + half * x[i]));
    }
  }
  return sum;
}

constexpr int kPointsPerBatch = 1000;

void CurvePoints(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kPointsPerBatch; ++i)
      benchmark::DoNotOptimize(NurbsCurvePoint(curve, double(i) / kPointsPerBatch));
  }
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurvePoints)->Arg(3)->Arg(7);

void CurvePointsDeBoorPeer(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    for (int i = 0; i < kPointsPerBatch; ++i)
      benchmark::DoNotOptimize(reference::DeBoorCurvePoint(curve, double(i) / kPointsPerBatch));
  }
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurvePointsDeBoorPeer)->Arg(3)->Arg(7);

// What PointsToParams does: one chain of the whole range shared by all points.
void Project10000Points(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)));
  const auto at = [&](double t) { return NurbsCurvePoint(curve, t); };
  const CurveEnds3 ends{curve.poles.front(), curve.poles.back(), curve.FirstKnot(), curve.LastKnot()};
  std::vector<double> points;
  for (int i = 0; i < 10000; ++i) {
    const GeoVector3 p = at((i + 0.5) / 10000);
    points.insert(points.end(), {p.x + 0.05, p.y - 0.03, p.z + 0.02});
  }
  std::vector<double> params(10000);
  for (auto _ : state) {
    ProjectPointsByChords(at, ends, points, params);
    benchmark::DoNotOptimize(params.data());
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(Project10000Points)->Arg(3)->Arg(7)->Unit(benchmark::kMillisecond);

void LengthOfTheWholeCurve(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)));
  const auto at = [&](double t) { return NurbsCurvePoint(curve, t); };
  for (auto _ : state) benchmark::DoNotOptimize(LengthBetweenByChords(at, 0.0, 1.0, 0.0, 1.0));
}
BENCHMARK(LengthOfTheWholeCurve)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

void ParamAtHalfTheLength(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)));
  const auto at = [&](double t) { return NurbsCurvePoint(curve, t); };
  const double half = LengthBetweenByChords(at, 0.0, 1.0, 0.0, 1.0) / 2;
  for (auto _ : state) benchmark::DoNotOptimize(ParamAtLengthByChords(at, 0.0, 1.0, 0.0, half));
}
BENCHMARK(ParamAtHalfTheLength)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond);

// ---- Beside OCCT's curve adaptor -----------------------------------------------
// Degree 3 and 7, 20 poles: 1,000 points in increasing order, as a mesher
// asks, or in decreasing order; and the length of the whole curve. Each work
// is timed for this system's batch evaluator, its server object asked one
// point per call, and (where OCCT is installed) OCCT's GeomAdaptor_Curve, on
// the same curve and the same parameters.

void PeerArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"degree", "decreasing"});
  for (int degree : {3, 7})
    for (int decreasing : {0, 1}) b->Args({degree, decreasing});
}

// Runs f(t) over the points once per iteration, in the state's order.
template <class F>
void Walk(benchmark::State& state, F&& f) {
  const bool decreasing = state.range(1) != 0;
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i)
      benchmark::DoNotOptimize(f(double(decreasing ? kPointsPerBatch - 1 - i : i) / kPointsPerBatch));
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}

void CurveD0(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  NurbsCurveEvaluator<GeoVector3> at(curve);
  Walk(state, [&](double t) { return at.At(t); });
}
BENCHMARK(CurveD0)->Apply(PeerArgs);

// The one-point evaluator on the same points, which the batches used before.
void CurveD0OnePoint(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  Walk(state, [&](double t) { return NurbsCurvePoint(curve, t); });
}
BENCHMARK(CurveD0OnePoint)->Apply(PeerArgs);

// One point per DMCurve3Eval::ParamsToPoints call, as clients, the kernel
// writer and the body transfer ask.
void CurveD0OneCall(benchmark::State& state) {
  const auto curve = CurveObject(Spiral(static_cast<int>(state.range(0)), 20));
  double xyz[3];
  Walk(state, [&](double t) {
    curve->ParamsToPoints(1, &t, xyz);
    return xyz[0] + xyz[1] + xyz[2];
  });
}
BENCHMARK(CurveD0OneCall)->Apply(PeerArgs);

// DMCurve3Eval::LengthBetween over the whole range (Gauss-Kronrod on each
// Bezier piece, its two rules agreeing to 1e-6 of its length). The counter is its distance from the
// length integrated on 64 pieces of every span, relative.
void CurveLengthOneCall(benchmark::State& state) {
  const auto data = Spiral(static_cast<int>(state.range(0)), 20);
  const auto curve = CurveObject(data);
  double length = 0;
  for (auto _ : state) {
    curve->LengthBetween(0.0, 1.0, &length);
    benchmark::DoNotOptimize(length);
  }
  state.counters["error"] = std::abs(length - FineLength(data)) / FineLength(data);
}
BENCHMARK(CurveLengthOneCall)->ArgNames({"degree", "decreasing"})->Args({3, 0})->Args({7, 0});

#ifdef OV_BENCH_WITH_OCCT
void CurveD0OcctPeer(benchmark::State& state) {
  GeomAdaptor_Curve adaptor(peer::ToOcct(Spiral(static_cast<int>(state.range(0)), 20)));
  Walk(state, [&](double t) { return adaptor.Value(t); });
}
BENCHMARK(CurveD0OcctPeer)->Apply(PeerArgs);

// GCPnts_AbscissaPoint's Gauss integration of the speed: its default (no
// tolerance: a fixed rule on each span), and asked for a relative tolerance
// of 0.001 (the peer of the chords this system summed before) or 1e-9.
void CurveLengthOcct(benchmark::State& state, double tolerance) {
  const auto data = Spiral(static_cast<int>(state.range(0)), 20);
  GeomAdaptor_Curve adaptor(peer::ToOcct(data));
  double length = 0;
  for (auto _ : state) {
    length = tolerance > 0 ? GCPnts_AbscissaPoint::Length(adaptor, 0.0, 1.0, tolerance)
                           : GCPnts_AbscissaPoint::Length(adaptor, 0.0, 1.0);
    benchmark::DoNotOptimize(length);
  }
  state.counters["error"] = std::abs(length - FineLength(data)) / FineLength(data);
}
void CurveLengthOcctPeer(benchmark::State& state) { CurveLengthOcct(state, 1e-3); }
BENCHMARK(CurveLengthOcctPeer)->ArgNames({"degree", "decreasing"})->Args({3, 0})->Args({7, 0});
void CurveLengthOcctDefault(benchmark::State& state) { CurveLengthOcct(state, 0.0); }
BENCHMARK(CurveLengthOcctDefault)->ArgNames({"degree", "decreasing"})->Args({3, 0})->Args({7, 0});
void CurveLengthOcctTight(benchmark::State& state) { CurveLengthOcct(state, 1e-9); }
BENCHMARK(CurveLengthOcctTight)->ArgNames({"degree", "decreasing"})->Args({3, 0})->Args({7, 0});
#else
// Without OCCT: a span-cached de Boor adaptor written here, this system's
// own code, so that the bench still has a reference.
void CurveD0SpanCachedStandIn(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  peer::SpanCachedDeBoorCurve<GeoVector3> at(curve);
  Walk(state, [&](double t) { return at.At(t); });
}
BENCHMARK(CurveD0SpanCachedStandIn)->Apply(PeerArgs);
#endif

}  // namespace

BENCHMARK_MAIN();
