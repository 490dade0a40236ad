// Evaluation, projection and length queries of the ellipse, the hyperbola and
// the polyline, per point.
//
// The hyperbola's offset solver carries the fallbacks of degenerate records;
// the peer beside it is the regular branch alone in closed form, so the ratio
// is what those fallbacks cost on every evaluated point. The ellipse's length
// queries subdivide the whole ellipse at each call, so their cost follows the
// number of chords: a round ellipse, curved everywhere, needs more of them
// than a flat one, whose curvature sits at its two ends.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ellipse_curve.h"
#include "hyperbola_curve.h"
#include "polyline_chain.h"

namespace {

using namespace ov;
using namespace ov::geometry;

constexpr int kPoints = 1024;

std::vector<double> Params(double first, double step) {
  std::vector<double> t;
  for (int i = 0; i < kPoints; ++i) t.push_back(first + step * i);
  return t;
}

EllipseData TiltedEllipse(double ratio) { return EllipseFromAxes({1, -2, 3}, {0, 1, 1}, {2, 0, 0}, ratio); }

void EllipseEvaluate(benchmark::State& state) {
  const EllipseData e = TiltedEllipse(0.5);
  const auto t = Params(0.0, 0.006);
  for (auto _ : state)
    for (double p : t) benchmark::DoNotOptimize(EllipsePoint(e, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(EllipseEvaluate);

void EllipseProject(benchmark::State& state) {
  const EllipseData e = TiltedEllipse(0.5);
  std::vector<GeoVector3> points;
  for (double p : Params(0.0, 0.006)) points.push_back(Add3(EllipsePoint(e, p), {0.01, -0.02, 0.03}));
  for (auto _ : state)
    for (const GeoVector3& p : points) benchmark::DoNotOptimize(EllipseParamOfPoint(e, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(EllipseProject);

// Arg: the minor radius in thousandths of the major one.
void EllipseLengthWhole(benchmark::State& state) {
  const EllipseData e = TiltedEllipse(static_cast<double>(state.range(0)) / 1000.0);
  for (auto _ : state) benchmark::DoNotOptimize(EllipseLengthBetween(e, 0.0, kTwoPi));
}
BENCHMARK(EllipseLengthWhole)->Arg(1000)->Arg(500)->Arg(50);

void EllipseParamAtLength(benchmark::State& state) {
  const EllipseData e = TiltedEllipse(0.5);
  for (auto _ : state) benchmark::DoNotOptimize(EllipseParamAtLength(e, 1.0, 4.0));
}
BENCHMARK(EllipseParamAtLength);

Hyperbola3Data TiltedHyperbola() { return Hyperbola3FromFocus({1, 2, 3}, {4, 0, 3.5}, {0, 2, 2}, 1.7); }

void HyperbolaEvaluate(benchmark::State& state) {
  const Hyperbola3Data h = TiltedHyperbola();
  const auto t = Params(-3.0, 0.006);
  for (auto _ : state)
    for (double p : t) benchmark::DoNotOptimize(HyperbolaPoint(h, p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(HyperbolaEvaluate);

// The peer: the regular branch k = (-d + sqrt(d^2 + (e^2 - 1)(t^2 + d^2))) / (e^2 - 1) only.
void HyperbolaEvaluateRegularBranchOnly(benchmark::State& state) {
  const Hyperbola3Data h = TiltedHyperbola();
  const auto t = Params(-3.0, 0.006);
  const GeoVector3& n = h.frame.yDirection;
  const double d = Dot3(Sub3(h.focus, h.directrixPoint), n);
  const double a = h.eccentricity * h.eccentricity - 1.0;
  for (auto _ : state) {
    for (double p : t) {
      const double k = (-d + std::sqrt(d * d + a * (p * p + d * d))) / a;
      benchmark::DoNotOptimize(Add3(h.directrixPoint, Add3(Scale3(h.frame.xDirection, p), Scale3(n, k))));
    }
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(HyperbolaEvaluateRegularBranchOnly);

// Vertex lookup is a linear search: the worst case is a point matching the
// last of a full polyline's 500 vertices.
void PolylineVertexLookupWorstCase(benchmark::State& state) {
  std::vector<double> coordinates;
  for (std::uint32_t i = 0; i < PolylineChain3::kMaxVertices; ++i) {
    coordinates.insert(coordinates.end(), {static_cast<double>(i), std::sin(0.1 * i), 0.0});
  }
  PolylineChain3 chain;
  chain.Assign(PolylineChain3::kMaxVertices, coordinates.data());
  const GeoVector3 last = chain.Back();
  for (auto _ : state) benchmark::DoNotOptimize(chain.ParamOfVertex(last));
}
BENCHMARK(PolylineVertexLookupWorstCase);

void PolylineEvaluate(benchmark::State& state) {
  std::vector<double> coordinates;
  for (int i = 0; i < 100; ++i) coordinates.insert(coordinates.end(), {static_cast<double>(i), i * 0.5, -i * 0.25});
  PolylineChain3 chain;
  chain.Assign(100, coordinates.data());
  const auto t = Params(0.0, 0.09);
  for (auto _ : state)
    for (double p : t) benchmark::DoNotOptimize(chain.PointAtParam(p));
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(PolylineEvaluate);

}  // namespace

BENCHMARK_MAIN();
