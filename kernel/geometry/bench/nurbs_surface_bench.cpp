// NURBS surface evaluation over a 100 x 100 grid, bicubic and degree 5, with
// weights of 1 and with varying weights: points (beside the textbook tensor
// de Boor algorithm, for the ratio), points with first and second
// derivatives, and unit normals (the one-point evaluators); and the batch
// evaluator, the server object one point per call and in one batch, beside
// OCCT's GeomAdaptor_Surface, walking the grid by rows and by columns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "bspline_surface.h"
#include "geometry_objects.h"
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

constexpr int kGrid = 100;

// A wavy n x n pole patch of equal degrees over [0, 1]^2.
BSplineSurfaceData Patch(int degree, bool rational, int n = 10) {
  BSplineSurfaceData s;
  s.nu = s.nv = n;
  s.du = s.dv = degree;
  std::vector<double> knots(degree + 1, 0.0);
  for (int i = 1; i < n - degree; ++i) knots.push_back(double(i) / (n - degree));
  knots.insert(knots.end(), degree + 1, 1.0);
  s.knotsU = s.knotsV = knots;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      s.poles.push_back({double(i), double(j), std::sin(0.7 * i) * std::cos(0.5 * j)});
      s.weights.push_back(rational ? 1.0 + 0.4 * ((i + 2 * j) % 3) : 1.0);
    }
  return s;
}

BSplineSurfaceData PatchOf(const benchmark::State& state) {
  return Patch(static_cast<int>(state.range(0)), state.range(1) != 0);
}

// Runs f(u, v) over the grid once per iteration.
template <class F>
void OverGrid(benchmark::State& state, F&& f) {
  for (auto _ : state)
    for (int j = 0; j < kGrid; ++j)
      for (int i = 0; i < kGrid; ++i) benchmark::DoNotOptimize(f(double(i) / (kGrid - 1), double(j) / (kGrid - 1)));
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"degree", "rational"});
  for (int degree : {3, 5})
    for (int rational : {0, 1}) b->Args({degree, rational});
  b->Unit(benchmark::kMicrosecond);
}

void SurfacePoints(benchmark::State& state) {
  const auto s = PatchOf(state);
  OverGrid(state, [&](double u, double v) { return NurbsSurfacePoint(s, u, v); });
}
BENCHMARK(SurfacePoints)->Apply(Args);

void SurfacePointsDeBoorPeer(benchmark::State& state) {
  const auto s = PatchOf(state);
  OverGrid(state, [&](double u, double v) { return reference::DeBoorSurfacePoint(s, u, v); });
}
BENCHMARK(SurfacePointsDeBoorPeer)->Apply(Args);

void SurfaceSecondOrderFrames(benchmark::State& state) {
  const auto s = PatchOf(state);
  OverGrid(state, [&](double u, double v) { return NurbsSurfaceD2(s, u, v); });
}
BENCHMARK(SurfaceSecondOrderFrames)->Apply(Args);

void SurfaceNormals(benchmark::State& state) {
  const auto s = PatchOf(state);
  OverGrid(state, [&](double u, double v) { return NurbsSurfaceD1(s, u, v).normal; });
}
BENCHMARK(SurfaceNormals)->Apply(Args);

// ---- Beside OCCT's surface adaptor -------------------------------------------
// Bicubic 8 x 8 and quintic 10 x 10 patches, with weights of 1 and with
// varying weights, over the 100 x 100 grid walked by rows (u varying fastest,
// as a mesher fills a row), by columns (v fastest: every point a new v), or
// by rows with the spans in turn (columns:2: each point of a row 37 points
// on from the last, round the row, so that nearly every point lies on
// another span than the last: as a walk round a face's loops asks the side
// of a cylinder, whose spans along u it crosses in turn at each v).
// Each work is timed for this system's batch evaluator, its server object
// asked one point per call, and (where OCCT is installed) OCCT's
// GeomAdaptor_Surface, on the same patch and the same walk.

BSplineSurfaceData PeerPatchOf(const benchmark::State& state) {
  const bool rational = state.range(1) != 0;
  return state.range(0) == 3 ? Patch(3, rational, 8) : Patch(5, rational, 10);
}

void PeerArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"degree", "rational", "columns"});
  for (int degree : {3, 5})
    for (int rational : {0, 1})
      for (int columns : {0, 1, 2}) b->Args({degree, rational, columns});
  b->Unit(benchmark::kMicrosecond);
}

// The (u, v) of step (i, j) of the state's walk.
std::pair<double, double> WalkPoint(const benchmark::State& state, int i, int j) {
  const auto walk = state.range(2);
  if (walk == 2) i = i * 37 % kGrid;
  const double a = double(i) / (kGrid - 1), b = double(j) / (kGrid - 1);
  return walk == 1 ? std::pair{b, a} : std::pair{a, b};
}

// Runs f(u, v) over the grid once per iteration, in the state's walk order.
template <class F>
void Walk(benchmark::State& state, F&& f) {
  std::vector<std::pair<double, double>> points;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) points.push_back(WalkPoint(state, i, j));
  for (auto _ : state)
    for (const auto& [u, v] : points) benchmark::DoNotOptimize(f(u, v));
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}

void GridD0(benchmark::State& state) {
  const auto s = PeerPatchOf(state);
  NurbsSurfaceEvaluator at(s);
  Walk(state, [&](double u, double v) { return at.Point(u, v); });
}
BENCHMARK(GridD0)->Apply(PeerArgs);

void GridD2(benchmark::State& state) {
  const auto s = PeerPatchOf(state);
  NurbsSurfaceEvaluator at(s);
  Walk(state, [&](double u, double v) { return at.Evaluate(u, v, 2); });
}
BENCHMARK(GridD2)->Apply(PeerArgs);

void GridNormal(benchmark::State& state) {
  const auto s = PeerPatchOf(state);
  NurbsSurfaceEvaluator at(s);
  Walk(state, [&](double u, double v) { return at.D1(u, v).normal; });
}
BENCHMARK(GridNormal)->Apply(PeerArgs);

// One point per DMSurfaceEval call, as the faceter, the kernel writer and the
// body transfer ask.
void GridD0OneCall(benchmark::State& state) {
  const auto surface = SurfaceObject(PeerPatchOf(state));
  double xyz[3];
  Walk(state, [&](double u, double v) {
    const double uv[] = {u, v};
    surface->ParamsToPoints(1, uv, xyz);
    return xyz[0] + xyz[1] + xyz[2];
  });
}
BENCHMARK(GridD0OneCall)->Apply(PeerArgs);

// Both first and the three second derivatives (GetSecondDerivatives).
void GridD2OneCall(benchmark::State& state) {
  const auto surface = SurfaceObject(PeerPatchOf(state));
  double sv[3], su[3], svv[3], suv[3], suu[3];
  Walk(state, [&](double u, double v) {
    const double uv[] = {u, v};
    surface->GetSecondDerivatives(1, uv, sv, su, svv, suv, suu, nullptr, nullptr);
    return sv[0] + su[0] + svv[0] + suv[0] + suu[0];
  });
}
BENCHMARK(GridD2OneCall)->Apply(PeerArgs);

void GridNormalOneCall(benchmark::State& state) {
  const auto surface = SurfaceObject(PeerPatchOf(state));
  double normal[3];
  Walk(state, [&](double u, double v) {
    const double uv[] = {u, v};
    surface->GetNormals(1, uv, normal);
    return normal[0] + normal[1] + normal[2];
  });
}
BENCHMARK(GridNormalOneCall)->Apply(PeerArgs);

// The faceter's pattern: a vertex's point, then its normal.
void GridD0AndNormalOneCall(benchmark::State& state) {
  const auto surface = SurfaceObject(PeerPatchOf(state));
  double xyz[3];
  double normal[3];
  Walk(state, [&](double u, double v) {
    const double uv[] = {u, v};
    surface->ParamsToPoints(1, uv, xyz);
    surface->GetNormals(1, uv, normal);
    return xyz[0] + normal[0];
  });
}
BENCHMARK(GridD0AndNormalOneCall)->Apply(PeerArgs);

// The whole grid in one DMSurfaceEval call, in the walk's order.
void GridD0ServerBatch(benchmark::State& state) {
  const auto surface = SurfaceObject(PeerPatchOf(state));
  std::vector<double> uv;
  for (int j = 0; j < kGrid; ++j)
    for (int i = 0; i < kGrid; ++i) {
      const auto [u, v] = WalkPoint(state, i, j);
      uv.insert(uv.end(), {u, v});
    }
  std::vector<double> xyz(3 * kGrid * kGrid);
  for (auto _ : state) {
    surface->ParamsToPoints(kGrid * kGrid, uv.data(), xyz.data());
    benchmark::DoNotOptimize(xyz.data());
  }
  state.SetItemsProcessed(state.iterations() * kGrid * kGrid);
}
BENCHMARK(GridD0ServerBatch)->Apply(PeerArgs);

#ifdef OV_BENCH_WITH_OCCT

void GridD0OcctPeer(benchmark::State& state) {
  GeomAdaptor_Surface adaptor(peer::ToOcct(PeerPatchOf(state)));
  Walk(state, [&](double u, double v) { return adaptor.Value(u, v); });
}
BENCHMARK(GridD0OcctPeer)->Apply(PeerArgs);

struct OcctD2 {
  gp_Pnt p;
  gp_Vec du, dv, duu, dvv, duv;
};

void GridD2OcctPeer(benchmark::State& state) {
  GeomAdaptor_Surface adaptor(peer::ToOcct(PeerPatchOf(state)));
  Walk(state, [&](double u, double v) {
    OcctD2 d;
    adaptor.D2(u, v, d.p, d.du, d.dv, d.duu, d.dvv, d.duv);
    return d;
  });
}
BENCHMARK(GridD2OcctPeer)->Apply(PeerArgs);

// The normal from the first derivatives, as a caller of the adaptor forms it.
void GridNormalOcctPeer(benchmark::State& state) {
  GeomAdaptor_Surface adaptor(peer::ToOcct(PeerPatchOf(state)));
  Walk(state, [&](double u, double v) {
    gp_Pnt p;
    gp_Vec du, dv;
    adaptor.D1(u, v, p, du, dv);
    gp_Vec n = dv.Crossed(du);
    const double length = n.Magnitude();
    return length > 0.0 ? n / length : gp_Vec();
  });
}
BENCHMARK(GridNormalOcctPeer)->Apply(PeerArgs);

#else

// Without OCCT: a span-cached de Boor adaptor written here, this system's
// own code, so that the bench still has a reference.
void GridD0SpanCachedStandIn(benchmark::State& state) {
  const auto s = PeerPatchOf(state);
  peer::SpanCachedDeBoorSurface at(s);
  Walk(state, [&](double u, double v) { return at.Point(u, v); });
}
BENCHMARK(GridD0SpanCachedStandIn)->Apply(PeerArgs);

#endif

}  // namespace

BENCHMARK_MAIN();
