// Sewing an N x N grid of unit quads, each with four vertices and four
// straight edges of its own, into one sheet. The argument is N; items are
// faces. Building the grid is not timed. With OCCT found, its sewing is timed
// on the same quads (planar faces of their own, the same tolerance) in the
// same program.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "entity.h"
#include "kernel/dm_unsupported.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/com_object.h"

#ifdef OV_BENCH_OCCT
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>
#endif

namespace {

using namespace ov;
using Point = std::array<double, 3>;

// The segment from p to q over [0, 1].
class Segment : public Curve3EvalUnsupported {
 public:
  // The object answers DMCurve3Eval; the evaluation methods not overridden here come from
  // Curve3EvalUnsupported.
  OV_INTERFACE_TABLE(Segment, OV_INTERFACE(DMCurve3Eval))
  Segment(Point p, Point q) : p_(p), q_(q) {}
  // The range is fixed at [0, 1], the same extents each edge gets from SetParamExtents below.
  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    *first = 0;
    *last = 1;
    return S_OK;
  }
  // Points are packed three doubles per parameter and interpolated linearly: parameter 0.5 on the
  // segment from (0, 0, 0) to (1, 0, 0) gives (0.5, 0, 0).
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    for (ULONG i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) points[3 * i + c] = p_[c] + params[i] * (q_[c] - p_[c]);
    return S_OK;
  }

 private:
  Point p_, q_;
};

// Gets the class factory from ServerModule, creates the object as IUnknown, then queries it for I.
// The HRESULTs of these calls are not checked.
template <class I>
ComPtr<I> Make(const CLSID& clsid) {
  ComPtr<IClassFactory> factory;
  ServerModule().GetClassObject(clsid, IID_IClassFactory, factory.PutVoid());
  ComPtr<IUnknown> object;
  factory->CreateInstance(nullptr, IID_IUnknown, object.PutVoid());
  ComPtr<I> typed;
  object.As(typed);
  return typed;
}

// Builds one solid and one shell holding n * n unit quads at z = 0, with corners (i, j) to (i + 1,
// j + 1). No vertex or edge is shared between quads, so the grid has 4n² vertices and 4n² edges,
// and Sew has every joint left to find.
ComPtr<IOVSolid> SeparateQuads(int n) {
  auto solid = Make<IOVSolid>(CLSID_OVSolid);
  auto shell = Make<IOVShell>(CLSID_OVShell);
  solid->AddSubTopo(shell.get());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double x = i, y = j;
      const Point corners[] = {{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}};
      auto face = Make<IOVFace>(CLSID_OVFace);
      auto loop = Make<IOVLoop>(CLSID_OVLoop);
      shell->AddSubTopo(face.get());
      face->AddSubTopo(loop.get());
      std::array<ComPtr<IOVVertex>, 4> vertices;
      for (auto& v : vertices) v = Make<IOVVertex>(CLSID_OVVertex);
      std::array<ComPtr<IOVHEdge>, 4> ring;
      // Edge k runs from corner k to corner k + 1. Vertex k is owned by the edge that starts at
      // it, and each edge by its single half-edge of sense 1.
      for (int k = 0; k < 4; ++k) {
        auto edge = Make<IOVEdge>(CLSID_OVEdge);
        auto curve = ComObject<Segment>::Create(corners[k], corners[(k + 1) % 4]);
        edge->SetGeometry(static_cast<DMCurve3Eval*>(curve.get()));
        double first = 0, last = 1;
        edge->SetParamExtents(&first, &last);
        edge->SetStartVertex(vertices[k].get());
        edge->SetEndVertex(vertices[(k + 1) % 4].get());
        vertices[k]->SetOwner(edge.get());
        ring[k] = Make<IOVHEdge>(CLSID_OVHEdge);
        ring[k]->SetSense(1);
        ring[k]->SetEdge(edge.get());
        edge->SetOwner(ring[k].get());
      }
      // The half-edges are handed to the loop from last to first. They are then chained cyclically
      // in corner order, 0 to 1 to 2 to 3 and back to 0.
      for (int k = 3; k >= 0; --k) loop->AddSubTopo(ring[k].get());
      for (int k = 0; k < 4; ++k) ring[k]->ChainBefore(ring[(k + 1) % 4].get());
    }
  return solid;
}

// Only Sew is timed. Building the grid and releasing the solid both happen while timing is paused.
// Items count faces, so Arg(30) gives 900 per iteration.
void BM_SewSeparateQuads(benchmark::State& state) {
  CoInitialize(nullptr);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto solid = SeparateQuads(n);
    state.ResumeTiming();
    if (solid->Sew() != S_OK) state.SkipWithError("Sew failed");
    state.PauseTiming();
    solid.Reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
  CoUninitialize();
}
BENCHMARK(BM_SewSeparateQuads)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

#ifdef OV_BENCH_OCCT
// The faces are built once, outside the timed loop. Each iteration sews them afresh with a
// tolerance of 0.2 * 0.001 = 0.0002, and the free-edge count of the last pass is reported as a
// counter.
void BM_OcctSewSeparateQuads(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<TopoDS_Face> faces;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double x = i, y = j;
      // The final Standard_True closes the polygon back to its first point. The face is then built
      // as a plane on that wire.
      BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x, y, 0), gp_Pnt(x + 1, y, 0), gp_Pnt(x + 1, y + 1, 0),
                                         gp_Pnt(x, y + 1, 0), Standard_True);
      faces.push_back(BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Face());
    }
  int free = 0;
  for (auto _ : state) {
    BRepBuilderAPI_Sewing sewing(0.2 * 0.001);
    for (const TopoDS_Face& face : faces) sewing.Add(face);
    sewing.Perform();
    free = sewing.NbFreeEdges();
    benchmark::DoNotOptimize(free);
  }
  state.counters["free_edges"] = free;
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_OcctSewSeparateQuads)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
