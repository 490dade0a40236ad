// Discretisation of a trimming loop of eight arcs (a circle of radius 2.5 in
// (u, v) about the middle of a torus's period box) at border tolerances 1e-2
// to 1e-5. The argument is the tolerance's exponent; items are chords.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "kernel/boundary_discretisation.h"
#include "testing/surface_fakes.h"

namespace {

using namespace ov;
using namespace ov;
namespace fakes = ov::faceter::testing;

constexpr int kArcs = 8;

ComPtr<ComObject<fakes::FakeLoop>> MakeArcLoop() {
  auto loop = ComObject<fakes::FakeLoop>::Create();
  for (int k = 0; k < kArcs; ++k)
    loop->coedges.push_back(fakes::MakeArc({kPi, kPi}, 2.5, 2 * kPi * k / kArcs, 2 * kPi * (k + 1) / kArcs));
  return loop;
}

void DiscretizeArcLoop(benchmark::State& state) {
  const SurfacePeriods periods{{2 * kPi, 0}, {2 * kPi, 0}};
  auto torus = ComObject<fakes::FakeSurface>::Create(fakes::TorusPoint, IID_DMTorusData, periods);
  auto loop = MakeArcLoop();
  const double tolerance = std::pow(10.0, -static_cast<double>(state.range(0)));
  std::uint32_t chords = 0;
  for (auto _ : state) {
    SegmentList2 polyline;
    DiscretizeLoop(polyline, *loop.get(), *torus.get(), tolerance, kTurningLimit, kLengthFloor);
    chords = polyline.Count();
    benchmark::DoNotOptimize(chords);
  }
  state.counters["chords"] = chords;
  state.SetItemsProcessed(state.iterations() * chords);
}
BENCHMARK(DiscretizeArcLoop)->DenseRange(2, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
