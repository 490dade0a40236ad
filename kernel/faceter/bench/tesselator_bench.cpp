// The tessellator class as a client drives it: a new object, a regular n-gon
// (n = 100, 1000, 5000) with h circular holes of 16 points (h = 0, 10) handed in
// point by point, one Execute. The contour calls are timed too: they thread
// every point through the store's merge ring. Items are contour points; a
// run the object refuses is labelled with its HRESULT.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "kernel/geo_constants.h"
#include "tesselator.h"

namespace {

using namespace ov;
using namespace ov::faceter;

constexpr int kHolePoints = 16;

ComPtr<IOVDispTesselator> NewTesselator() {
  ComPtr<IOVDispTesselator> tesselator;
  TesselatorClassEntry().factory()->CreateInstance(nullptr, IID_IOVDispTesselator, tesselator.PutVoid());
  return tesselator;
}

// A circle of n points about (cx, cy), counter-clockwise or clockwise.
HRESULT AddCircle(IOVDispTesselator& t, double cx, double cy, double r, int n, bool clockwise) {
  HRESULT hr = S_OK;
  for (int k = 0; k < n && SUCCEEDED(hr); ++k) {
    const double a = (clockwise ? -2 : 2) * kPi * k / n;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    hr = k == 0 ? t.StartContour(x, y) : t.AppendVertex(x, y);
  }
  return hr;
}

// Holes on a ring at 0.6 of the outer radius, clear of each other.
HRESULT AddPolygon(IOVDispTesselator& t, int n, int holes) {
  HRESULT hr = AddCircle(t, 0, 0, 1.0, n, false);
  for (int h = 0; h < holes && SUCCEEDED(hr); ++h) {
    const double a = 2 * kPi * h / holes;
    hr = AddCircle(t, 0.6 * std::cos(a), 0.6 * std::sin(a), 0.08, kHolePoints, true);
  }
  return hr;
}

void TesselatePolygon(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int holes = static_cast<int>(state.range(1));
  HRESULT result = S_OK;
  USHORT triangles = 0;
  for (auto _ : state) {
    ComPtr<IOVDispTesselator> t = NewTesselator();
    result = AddPolygon(*t.get(), n, holes);
    if (SUCCEEDED(result)) result = t->Execute();
    t->GetTriangleCount(&triangles);
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = triangles;
  if (FAILED(result)) {
    char label[32];
    std::snprintf(label, sizeof label, "hr=0x%08X", static_cast<unsigned>(result));
    state.SetLabel(label);
  }
  state.SetItemsProcessed(state.iterations() * (n + holes * kHolePoints));
}
BENCHMARK(TesselatePolygon)
    ->ArgsProduct({{100, 1000, 5000}, {0, 10}})
    ->ArgNames({"n", "holes"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
