// The trimmed-grid path on plates: a square of side 10 on the plane with h
// circular holes (radius 0.2, 32 points each) on a grid, h = 10 .. 120, laid
// into the loop list as the driver lays a face's discretised loops and cut
// from the grid over the plate, mates wanted. Loops are rebuilt untimed for
// each run; the grid sampling is timed with the path, as the driver runs
// both. Items are holes, so that the time per hole can be compared across h.
// With OCCT found, its incremental mesher is timed on the same plate (a
// planar face with the same circles as holes, deflection 0.01) in the same
// program.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "grid_sampler.h"
#include "loop_list.h"
#include "testing/surface_fakes.h"
#include "trimmed_grid.h"
#include "vertex_store.h"

#ifdef OV_BENCH_OCCT
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GC_MakeCircle.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#endif

namespace {

using namespace ov;
using namespace ov::faceter;
namespace fakes = ov::faceter::testing;

constexpr int kHolePoints = 32;
constexpr double kSide = 10.0;
constexpr double kRadius = 0.2;
constexpr double kInterior = 0.01;

// Holes on a grid of columns x rows cells, the first h of them.
std::vector<GeoVector2> HoleCentres(int holes) {
  int columns = 1;
  while (columns * columns < holes) ++columns;
  const int rows = (holes + columns - 1) / columns;
  std::vector<GeoVector2> centres;
  for (int k = 0; k < holes; ++k)
    centres.push_back({kSide / columns * (k % columns + 0.5), kSide / rows * (k / columns + 0.5)});
  return centres;
}

struct PlateLoops {
  explicit PlateLoops(const std::vector<GeoVector2>& centres) {
    const GeoVector2 corners[] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
    for (int k = 0; k < 4; ++k) {
      const USHORT v = store.AddVertex(corners[k], kTagBoundary);
      k == 0 ? loops.StartLoop(v) : loops.AppendLoopItem(v);
    }
    for (const GeoVector2& c : centres)
      for (int k = 0; k < kHolePoints; ++k) {
        const double a = -2 * kPi * k / kHolePoints;
        const USHORT v =
            store.AddVertex({c.x + kRadius * std::cos(a), c.y + kRadius * std::sin(a)}, kTagBoundary);
        k == 0 ? loops.StartLoop(v) : loops.AppendLoopItem(v);
      }
  }
  VertexStore store;
  LoopList loops{store};
};

void Plate(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  const std::vector<GeoVector2> centres = HoleCentres(holes);
  auto plane = fakes::MakePlane();
  MeshHolder mesh;
  mesh.options = kOptionMates;
  for (auto _ : state) {
    state.PauseTiming();
    auto plate = std::make_unique<PlateLoops>(centres);
    state.ResumeTiming();
    GridSampler sampler(*plane.get(), plate->loops.LoopBox(), plate->loops.LoopCount(), kInterior, kTurningLimit);
    FacetTrimmedGrid(mesh, *plane.get(), sampler, plate->loops, 81.0);
    benchmark::DoNotOptimize(mesh.TriangleCount());
  }
  state.counters["triangles"] = mesh.TriangleCount();
  state.counters["vertices"] = mesh.store ? mesh.store->Count() : 0;
  state.SetItemsProcessed(state.iterations() * holes);
}
BENCHMARK(Plate)->Arg(10)->Arg(30)->Arg(48)->Arg(60)->Arg(99)->Arg(120)->ArgName("holes")->Unit(
    benchmark::kMicrosecond);

#ifdef OV_BENCH_OCCT
TopoDS_Face MakeOcctPlate(const std::vector<GeoVector2>& centres) {
  const gp_Pln plane;
  BRepBuilderAPI_MakeFace face(plane, 0.0, kSide, 0.0, kSide);
  for (const GeoVector2& c : centres) {
    gp_Circ circle(gp_Ax2(gp_Pnt(c.x, c.y, 0), gp_Dir(0, 0, -1)), kRadius);
    face.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(circle)).Wire());
  }
  return face.Face();
}

void OcctPlate(benchmark::State& state) {
  const int holes = static_cast<int>(state.range(0));
  const TopoDS_Face face = MakeOcctPlate(HoleCentres(holes));
  bool done = false;
  for (auto _ : state) {
    BRepTools::Clean(face);
    BRepMesh_IncrementalMesh mesher(face, 0.01, Standard_False, 0.5, Standard_False);
    done = mesher.IsDone();
    benchmark::DoNotOptimize(done);
  }
  state.counters["done"] = done ? 1 : 0;
  state.SetItemsProcessed(state.iterations() * holes);
}
BENCHMARK(OcctPlate)->Arg(10)->Arg(30)->Arg(48)->Arg(60)->Arg(99)->Arg(120)->ArgName("holes")->Unit(
    benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
