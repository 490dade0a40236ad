// Subdivision and the chord queries on a unit circle (128 chords at the
// geometry tolerances). ProjectPerPoint runs the same projection one point per
// call, as the queries did before a call shared its chain, for the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <vector>

#include "kernel/chord_queries.h"
#include "kernel/curve_subdivision.h"
#include "kernel/geo_constants.h"

namespace {

using namespace ov;
using namespace ov;

// Unit circle in the z = 0 plane, t in radians.
GeoVector3 Circle(double t) { return {std::cos(t), std::sin(t), 0}; }

// Closed: both ends at (1, 0, 0), over 0 to two pi.
const CurveEnds3 kEnds{{1, 0, 0}, {1, 0, 0}, 0, kTwoPi};

// n points packed as x, y, z at radius 1.5 and height 0.2, off the curve, with t from 0.1 in steps
// of 6 / n (up to about 6.006 for 64).
std::vector<double> Points(int n) {
  std::vector<double> packed;
  for (int i = 0; i < n; ++i) {
    const double t = 0.1 + 6.0 * i / n;
    packed.insert(packed.end(), {1.5 * std::cos(t), 1.5 * std::sin(t), 0.2});
  }
  return packed;
}

// Each iteration subdivides the whole circle into a fresh list; the count is kept from being
// optimized away.
void Subdivide(benchmark::State& state) {
  for (auto _ : state) {
    SegmentList3 list;
    SubdivideRange3(false, list, Circle, 0, kTwoPi, kChordQueryTolerances);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(Subdivide);

// All points are projected in one call, sharing one chord chain.
void ProjectShared(benchmark::State& state) {
  const std::vector<double> points = Points(static_cast<int>(state.range(0)));
  std::vector<double> params(points.size() / 3);
  for (auto _ : state) {
    ProjectPointsByChords(Circle, kEnds, points, params);
    benchmark::DoNotOptimize(params.data());
  }
  // Items are points, so the two projections compare per point.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ProjectShared)->Arg(1)->Arg(64);

// The same projection, one 3-double point and its one parameter per call.
void ProjectPerPoint(benchmark::State& state) {
  const std::vector<double> points = Points(static_cast<int>(state.range(0)));
  std::vector<double> params(points.size() / 3);
  for (auto _ : state) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      ProjectPointsByChords(Circle, kEnds, std::span(points).subspan(3 * i, 3), std::span(params).subspan(i, 1));
    }
    benchmark::DoNotOptimize(params.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ProjectPerPoint)->Arg(64);

// Chord length along the circle between parameters 0.3 and 5.9.
void LengthBetween(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LengthBetweenByChords(Circle, 0, kTwoPi, 0.3, 5.9));
}
BENCHMARK(LengthBetween);

}  // namespace

BENCHMARK_MAIN();
