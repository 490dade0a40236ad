// The tessellator class on the shapes its peers are timed on, beside GLU's
// tessellator and earcut (each when found) fed the same points in the same
// program:
//   star    10,000 vertices alternating radii 1 and 0.5;
//   comb    3,000 vertices, 749 teeth of width 1 and height 9 on a base;
//   holes   a square of side 100 with a grid of h unit square holes
//           (h = 25, 49, 99, 100, 1,000).
// A client drives ours point by point: new object, contours, one Execute,
// the triangle count read back. Items are points; a run the object refuses is
// labelled with its HRESULT.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/geo_constants.h"
#include "tesselator.h"

#ifdef OV_BENCH_GLU
#include <GL/glu.h>
#endif
#ifdef OV_BENCH_EARCUT
#include <array>
#include <mapbox/earcut.hpp>
#endif

namespace {

using namespace ov;
using namespace ov::faceter;

struct Point {
  double x, y;
};
using Contour = std::vector<Point>;
using Shape = std::vector<Contour>;  // outer counter-clockwise, holes clockwise

Shape Star(int n) {
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * k / n;
    const double r = k % 2 ? 0.5 : 1.0;
    c.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return {c};
}

// Teeth of [2k+1, 2k+2] x [1, 10] on the base [0, 2T+1] x [0, 1]; the right
// end's extra corner brings the count to 4 T + 4.
Shape Comb(int teeth) {
  const double right = 2.0 * teeth + 1.0;
  Contour c{{0, 0}, {right, 0}, {right, 0.5}, {right - 0.5, 1}};
  for (int k = teeth - 1; k >= 0; --k) {
    const double x0 = 2.0 * k + 1.0, x1 = x0 + 1.0;
    c.push_back({x1, 1});
    c.push_back({x1, 10});
    c.push_back({x0, 10});
    c.push_back({x0, 1});
  }
  return {c};
}

// columns x rows unit holes spread evenly over the square [0, 100]^2.
Shape HoledSquare(int columns, int rows) {
  Shape s{{{0, 0}, {100, 0}, {100, 100}, {0, 100}}};
  const double dx = 100.0 / columns, dy = 100.0 / rows;
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      const double x = dx * (i + 0.5) - 0.5, y = dy * (j + 0.5) - 0.5;
      s.push_back({{x, y}, {x, y + 1}, {x + 1, y + 1}, {x + 1, y}});
    }
  return s;
}

// Arguments of the holed squares: columns and rows.
Shape ShapeOf(int kind) {
  switch (kind) {
    case 0: return Star(10000);
    case 1: return Comb(749);
    case 2: return HoledSquare(5, 5);
    case 3: return HoledSquare(7, 7);
    case 4: return HoledSquare(11, 9);
    case 5: return HoledSquare(10, 10);
    default: return HoledSquare(40, 25);
  }
}
const char* const kShapeNames[] = {"star10000", "comb3000", "holes25", "holes49", "holes99", "holes100", "holes1000"};
constexpr int kShapes = 7;

std::size_t PointCount(const Shape& s) {
  std::size_t n = 0;
  for (const Contour& c : s) n += c.size();
  return n;
}

ComPtr<IOVDispTesselator> NewTesselator() {
  ComPtr<IOVDispTesselator> tesselator;
  TesselatorClassEntry().factory()->CreateInstance(nullptr, IID_IOVDispTesselator, tesselator.PutVoid());
  return tesselator;
}

void Ours(benchmark::State& state) {
  const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
  HRESULT result = S_OK;
  USHORT triangles = 0;
  for (auto _ : state) {
    ComPtr<IOVDispTesselator> t = NewTesselator();
    for (const Contour& c : shape)
      for (std::size_t k = 0; k < c.size() && SUCCEEDED(result); ++k)
        result = k == 0 ? t->StartContour(c[k].x, c[k].y) : t->AppendVertex(c[k].x, c[k].y);
    if (SUCCEEDED(result)) result = t->Execute();
    t->GetTriangleCount(&triangles);
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = triangles;
  state.counters["expected"] = static_cast<double>(PointCount(shape) - 2 + 2 * (shape.size() - 1));
  if (FAILED(result)) {
    char label[32];
    std::snprintf(label, sizeof label, "hr=0x%08X", static_cast<unsigned>(result));
    state.SetLabel(label);
  } else {
    state.SetLabel(kShapeNames[state.range(0)]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(PointCount(shape)));
}
BENCHMARK(Ours)->DenseRange(0, kShapes - 1)->ArgName("shape")->Unit(benchmark::kMicrosecond);

#ifdef OV_BENCH_GLU
// GLU as a client asking for triangles only (the edge-flag callback keeps it
// from handing out fans and strips).
struct GluRun {
  std::size_t triangles = 0;
  int corner = 0;
};
void GLAPIENTRY OnVertex(void*, void* run) {
  auto& r = *static_cast<GluRun*>(run);
  if (++r.corner == 3) r.corner = 0, ++r.triangles;
}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}
void GLAPIENTRY OnCombine(GLdouble[3], void*[4], GLfloat[4], void** out, void*) { *out = nullptr; }

void Glu(benchmark::State& state) {
  const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
  std::vector<std::vector<GLdouble>> coords;
  for (const Contour& c : shape) {
    std::vector<GLdouble>& xyz = coords.emplace_back();
    for (const Point& p : c) xyz.insert(xyz.end(), {p.x, p.y, 0.0});
  }
  GluRun run;
  for (auto _ : state) {
    run = {};
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnEdgeFlag));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(&OnCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
    gluTessBeginPolygon(tess, &run);
    for (std::vector<GLdouble>& xyz : coords) {
      gluTessBeginContour(tess);
      for (std::size_t k = 0; k < xyz.size(); k += 3) gluTessVertex(tess, &xyz[k], &xyz[k]);
      gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    benchmark::DoNotOptimize(run.triangles);
  }
  state.counters["triangles"] = static_cast<double>(run.triangles);
  state.SetLabel(kShapeNames[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(PointCount(shape)));
}
BENCHMARK(Glu)->DenseRange(0, kShapes - 1)->ArgName("shape")->Unit(benchmark::kMicrosecond);
#endif

#ifdef OV_BENCH_EARCUT
// earcut handed the same rings (the outer first, each hole a ring of its
// own), one call a run as a client without a kept object would make.
void Earcut(benchmark::State& state) {
  const Shape shape = ShapeOf(static_cast<int>(state.range(0)));
  std::vector<std::vector<std::array<double, 2>>> rings;
  for (const Contour& c : shape) {
    std::vector<std::array<double, 2>>& ring = rings.emplace_back();
    for (const Point& p : c) ring.push_back({p.x, p.y});
  }
  std::size_t triangles = 0;
  for (auto _ : state) {
    const std::vector<std::uint32_t> corners = mapbox::earcut<std::uint32_t>(rings);
    triangles = corners.size() / 3;
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(kShapeNames[state.range(0)]);
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(PointCount(shape)));
}
BENCHMARK(Earcut)->DenseRange(0, kShapes - 1)->ArgName("shape")->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
