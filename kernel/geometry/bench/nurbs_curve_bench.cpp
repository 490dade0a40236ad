// NURBS curve hot paths at degrees 3 and 7: point evaluation (the basis-
// function evaluator beside the textbook de Boor algorithm, for the ratio),
// chord projection of 10,000 points, the two length queries, and one point
// per call through the server object beside a span-cached de Boor adaptor.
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

// ---- Beside OCCT's span-cached curve adaptor ----------------------------------
// Degree 3 and 7, 20 poles: 1,000 points in increasing order, as a mesher asks.

void CurveD0(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  NurbsCurveEvaluator<GeoVector3> at(curve);
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i) benchmark::DoNotOptimize(at.At(double(i) / kPointsPerBatch));
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurveD0)->ArgName("degree")->Arg(3)->Arg(7);

// The one-point evaluator on the same points, which the batches used before.
void CurveD0OnePoint(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i)
      benchmark::DoNotOptimize(NurbsCurvePoint(curve, double(i) / kPointsPerBatch));
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurveD0OnePoint)->ArgName("degree")->Arg(3)->Arg(7);

// One point per DMCurve3Eval::ParamsToPoints call, as clients, the kernel
// writer and the body transfer ask, on the same points.
void CurveD0OneCall(benchmark::State& state) {
  const auto curve = CurveObject(Spiral(static_cast<int>(state.range(0)), 20));
  double xyz[3];
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i) {
      const double t = double(i) / kPointsPerBatch;
      benchmark::DoNotOptimize(curve->ParamsToPoints(1, &t, xyz));
      benchmark::DoNotOptimize(xyz);
    }
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurveD0OneCall)->ArgName("degree")->Arg(3)->Arg(7);

// The span-cached de Boor adaptor the one-point call is held to.
void CurveD0SpanCachedPeer(benchmark::State& state) {
  const auto curve = Spiral(static_cast<int>(state.range(0)), 20);
  peer::SpanCachedDeBoorCurve<GeoVector3> at(curve);
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i) benchmark::DoNotOptimize(at.At(double(i) / kPointsPerBatch));
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurveD0SpanCachedPeer)->ArgName("degree")->Arg(3)->Arg(7);

#ifdef OV_BENCH_WITH_OCCT
void CurveD0OcctPeer(benchmark::State& state) {
  GeomAdaptor_Curve adaptor(peer::ToOcct(Spiral(static_cast<int>(state.range(0)), 20)));
  for (auto _ : state)
    for (int i = 0; i < kPointsPerBatch; ++i) benchmark::DoNotOptimize(adaptor.Value(double(i) / kPointsPerBatch));
  state.SetItemsProcessed(state.iterations() * kPointsPerBatch);
}
BENCHMARK(CurveD0OcctPeer)->ArgName("degree")->Arg(3)->Arg(7);
#endif

}  // namespace

BENCHMARK_MAIN();
