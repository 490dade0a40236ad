// The trimmed-grid path on a plane and on a torus: an outer circle of 200,
// 1000 or 5000 points with four circular holes, laid into the loop list as
// the driver lays a face's discretised loops (one plain vertex per chord
// start) and cut from the grid over the outer loop's box. The path tidies
// the loops in place, so each iteration rebuilds them untimed; the grid
// sampling is timed separately. Items are loop points.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "grid_sampler.h"
#include "loop_list.h"
#include "testing/surface_fakes.h"
#include "trimmed_grid.h"
#include "vertex_store.h"

namespace {

using namespace ov;
using namespace ov::faceter;
namespace fakes = ov::faceter::testing;

constexpr double kInterior = 0.01;
constexpr int kHoles = 4;
constexpr int kHolePoints = 64;  // the loop store and 16-bit mesh indices leave room for these beside 5000

struct Circle {
  GeoVector2 centre;
  double radius;
};

// An outer circle and four holes inside it, in (u, v) units of the surface.
struct FaceShape {
  Circle outer;
  Circle holes[kHoles];
};

// The plane z = 0 around the origin.
const FaceShape kPlaneFace{{{0, 0}, 1.0},
                           {{{0.4, 0.4}, 0.1}, {{-0.4, 0.4}, 0.1}, {{-0.4, -0.4}, 0.1}, {{0.4, -0.4}, 0.1}}};
// The torus around the middle of its period box, clear of the seams.
const FaceShape kTorusFace{{{kPi, kPi}, 2.5},
                           {{{kPi + 1.2, kPi + 1.2}, 0.3},
                            {{kPi - 1.2, kPi + 1.2}, 0.3},
                            {{kPi - 1.2, kPi - 1.2}, 0.3},
                            {{kPi + 1.2, kPi - 1.2}, 0.3}}};

void AddCircleLoop(LoopList& loops, VertexStore& store, const Circle& c, int n, bool clockwise) {
  for (int k = 0; k < n; ++k) {
    const double a = (clockwise ? -2 : 2) * kPi * k / n;
    const USHORT v = store.AddVertex({c.centre.x + c.radius * std::cos(a), c.centre.y + c.radius * std::sin(a)},
                                     kTagBoundary);
    k == 0 ? loops.StartLoop(v) : loops.AppendLoopItem(v);
  }
}

// The driver's loop store and list for one face.
struct FaceLoops {
  FaceLoops(const FaceShape& shape, int outerPoints) {
    AddCircleLoop(loops, store, shape.outer, outerPoints, false);
    for (const Circle& hole : shape.holes) AddCircleLoop(loops, store, hole, kHolePoints, true);
  }
  VertexStore store{10000};
  LoopList loops{store, 20000};
};

ComPtr<ComObject<fakes::FakeSurface>> MakeSurface(bool torus) {
  if (!torus) return fakes::MakePlane();
  const SurfacePeriods periods{{2 * kPi, 0}, {2 * kPi, 0}};
  return ComObject<fakes::FakeSurface>::Create(fakes::TorusPoint, IID_DMTorusData, periods);
}

// Arguments: outer loop points; 1 for the torus, 0 for the plane; 1 when
// mates are wanted.
void TrimmedGridMesh(benchmark::State& state) {
  const int outerPoints = static_cast<int>(state.range(0));
  const bool torus = state.range(1) != 0;
  auto surface = MakeSurface(torus);
  const FaceShape& shape = torus ? kTorusFace : kPlaneFace;
  MeshHolder mesh;
  mesh.options = state.range(2) ? kOptionMates : 0;
  USHORT nu = 0, nv = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto face = std::make_unique<FaceLoops>(shape, outerPoints);
    GridSampler sampler(*surface.get(), face->loops.LoopBox(), face->loops.LoopCount(), kInterior, kTurningLimit);
    nu = sampler.Nu(), nv = sampler.Nv();
    state.ResumeTiming();
    FacetTrimmedGrid(mesh, *surface.get(), sampler, face->loops, 81.0);
    benchmark::DoNotOptimize(mesh.TriangleCount());
  }
  state.counters["nu"] = nu;
  state.counters["nv"] = nv;
  state.counters["triangles"] = mesh.TriangleCount();
  state.counters["vertices"] = mesh.store ? mesh.store->Count() : 0;
  state.SetItemsProcessed(state.iterations() * (outerPoints + kHoles * kHolePoints));
}
BENCHMARK(TrimmedGridMesh)
    ->ArgsProduct({{200, 1000, 5000}, {0, 1}, {0, 1}})
    ->ArgNames({"points", "torus", "mates"})
    ->Unit(benchmark::kMicrosecond);

// The sampler over the outer loop's box, as the driver builds it before the path.
void TrimmedGridSampling(benchmark::State& state) {
  const bool torus = state.range(0) != 0;
  auto surface = MakeSurface(torus);
  const FaceLoops face(torus ? kTorusFace : kPlaneFace, 200);
  const GeoBox2 box = face.loops.LoopBox();
  for (auto _ : state) {
    GridSampler sampler(*surface.get(), box, face.loops.LoopCount(), kInterior, kTurningLimit);
    benchmark::DoNotOptimize(sampler.Nu());
  }
}
BENCHMARK(TrimmedGridSampling)->Arg(0)->Arg(1)->ArgName("torus")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
