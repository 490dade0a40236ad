// The full-grid path on a whole torus: laying the grid (sampling six iso
// lines) and meshing it, at interior tolerances 0.1, 0.01 and 0.001. The
// argument is the tolerance's exponent; items are triangles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "full_grid.h"
#include "grid_sampler.h"
#include "testing/surface_fakes.h"

namespace {

using namespace ov;
using namespace ov::faceter;
namespace fakes = ov::faceter::testing;

const GeoBox2 kTorusBox = GeoBox2::FromPoints({0, 0}, {2 * kPi, 2 * kPi});

ComPtr<ComObject<fakes::FakeSurface>> MakeTorus() {
  const SurfacePeriods periods{{2 * kPi, 0}, {2 * kPi, 0}};
  return ComObject<fakes::FakeSurface>::Create(fakes::TorusPoint, IID_DMTorusData, periods);
}

double Tolerance(const benchmark::State& state) { return std::pow(10.0, -static_cast<double>(state.range(0))); }

void ReportGrid(benchmark::State& state, const GridSampler& sampler) {
  state.counters["nu"] = sampler.Nu();
  state.counters["nv"] = sampler.Nv();
}

void GridSampling(benchmark::State& state) {
  auto torus = MakeTorus();
  const double tolerance = Tolerance(state);
  for (auto _ : state) {
    GridSampler sampler(*torus.get(), kTorusBox, 1, tolerance, kTurningLimit);
    benchmark::DoNotOptimize(sampler.Nu());
  }
  ReportGrid(state, GridSampler(*torus.get(), kTorusBox, 1, tolerance, kTurningLimit));
}
BENCHMARK(GridSampling)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

// Second argument: 1 when mates are wanted.
void FullGridMesh(benchmark::State& state) {
  auto torus = MakeTorus();
  const GridSampler sampler(*torus.get(), kTorusBox, 1, Tolerance(state), kTurningLimit);
  MeshHolder mesh;
  mesh.options = state.range(1) ? kOptionMates : 0;
  for (auto _ : state) {
    FacetFullGrid(mesh, *torus.get(), sampler, 81.0);
    benchmark::DoNotOptimize(mesh.TriangleCount());
  }
  ReportGrid(state, sampler);
  state.SetItemsProcessed(state.iterations() * mesh.TriangleCount());
}
BENCHMARK(FullGridMesh)->ArgsProduct({{1, 2, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
