// Free B-spline faces drawn as the drawing asks (the shared-boundary path, a
// deviation of a thousandth of the face's diagonal), the face and its
// surface made by the real topology and geometry servers. With OCCT found,
// its incremental mesher (BRepMesh_IncrementalMesh, the same deflection,
// absolute, its default angle of 0.5) meshes a face on the same surface in
// the same program. Counters: the triangles made and the largest distance of
// the surface from a triangle's plane, looked at in the same places for both
// (each triangle's middle, its sides' middles and six points between).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/faceter_interfaces.h"
#include "kernel/geo_box.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com.h"
#include "platform/com_module.h"
#include "platform/com_ptr.h"
#include "testing/temp_registry.h"

#ifdef OV_BENCH_OCCT
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Face.hxx>
#endif

namespace {

using namespace ov;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeviation = 1e-3;  // of the face's diagonal

// A bicubic surface over [0, 1]^2 with uniform clamped knots; poles u fastest.
struct Spline {
  std::string name;
  int nu, nv;
  std::vector<GeoVector3> poles;
  // Both directions' knots where they are not the uniform clamped ones.
  std::vector<double> knots;
  double Size() const {
    GeoBox3 box;
    for (const GeoVector3& p : poles) box.Extend(p);
    return Length3(Sub3(box.Max(), box.Min()));
  }
};

// Uniform clamped cubic knots for count poles over [0, 1].
std::vector<double> Knots(int count) {
  std::vector<double> knots = {0, 0, 0};
  for (int k = 0; k <= count - 3; ++k) knots.push_back(double(k) / (count - 3));
  knots.insert(knots.end(), {1, 1, 1});
  return knots;
}

template <class F>
Spline MakeSpline(std::string name, int nu, int nv, F pole) {
  Spline s{std::move(name), nu, nv, {}, {}};
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) s.poles.push_back(pole(double(i) / (nu - 1), double(j) / (nv - 1)));
  return s;
}

std::vector<Spline> Splines() {
  const auto dome = [](double size) {
    return [size](double s, double t) { return GeoVector3{size * s, size * t, size * 2.4 * s * (1 - s) * t * (1 - t)}; };
  };
  const auto waves = [](double size, double ks, double kt) {
    return [=](double s, double t) {
      return GeoVector3{size * s, size * t, size * 0.05 * std::sin(ks * kPi * s) * std::cos(kt * kPi * t)};
    };
  };
  // z = u^3 + v^3 over the unit square, exactly, on n x n patches (the
  // importer bench's free surface): pole i of a direction at the knots'
  // average, its height their product (the polar form of u^3).
  const auto cubic = [](int n) {
    const std::vector<double> k = Knots(n + 3);
    Spline s{"cubic " + std::to_string(n) + "x" + std::to_string(n) + " patches", n + 3, n + 3, {}, {}};
    for (int j = 0; j < n + 3; ++j)
      for (int i = 0; i < n + 3; ++i) {
        const double gu = (k[i + 1] + k[i + 2] + k[i + 3]) / 3, gv = (k[j + 1] + k[j + 2] + k[j + 3]) / 3;
        s.poles.push_back({gu, gv, k[i + 1] * k[i + 2] * k[i + 3] + k[j + 1] * k[j + 2] * k[j + 3]});
      }
    return s;
  };
  // The same as the importer writes a grid of patches: piecewise Bezier,
  // knots 0 .. n each three times inside, the poles each patch's own.
  const auto piecewise = [](int n) {
    Spline s{"cubic " + std::to_string(n) + "x" + std::to_string(n) + " piecewise Bezier", 3 * n + 1, 3 * n + 1, {}, {}};
    s.knots = {0, 0, 0, 0};
    for (int k = 1; k < n; ++k) s.knots.insert(s.knots.end(), {double(k), double(k), double(k)});
    s.knots.insert(s.knots.end(), {double(n), double(n), double(n), double(n)});
    // Along one direction: pole 3i + r of patch i is the Bezier point r of
    // ((i + x) / n)^3 on it, at (i + r / 3) / n.
    std::vector<double> along, cube;
    for (int k = 0; k <= 3 * n; ++k) {
      const int i = std::min(k / 3, n - 1), r = k - 3 * i;
      const double a = double(i) / n, h = 1.0 / n;  // x = a + h t, t in [0, 1]
      // Bezier points of (a + h t)^3: its polar form at (a, a, a), (a, a, a + h), ...
      const double b[4] = {a * a * a, a * a * (a + h), a * (a + h) * (a + h), (a + h) * (a + h) * (a + h)};
      along.push_back(a + h * r / 3.0);
      cube.push_back(b[r]);
    }
    for (int j = 0; j <= 3 * n; ++j)
      for (int i = 0; i <= 3 * n; ++i) s.poles.push_back({along[i], along[j], cube[i] + cube[j]});
    return s;
  };
  return {
      MakeSpline("dome 1 patch, 2 mm", 4, 4, dome(0.002)),
      MakeSpline("dome 1 patch, 2 km", 4, 4, dome(2000.0)),
      MakeSpline("uneven flat plate 25 patches", 8, 8,
                 [](double s, double t) { return GeoVector3{s * s, 0.3 * t + 0.7 * t * t * t, 0.0}; }),
      MakeSpline("waves 64 patches, 1 m", 11, 11, waves(1.0, 4, 3)),
      MakeSpline("waves 64 patches, 1 km", 11, 11, waves(1000.0, 4, 3)),
      MakeSpline("fine waves 400 patches", 23, 23, waves(1.0, 8, 7)),
      cubic(1),
      cubic(10),
      piecewise(10),
  };
}


template <class I>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> object;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidOf<I>(), object.PutVoid())))
    std::fprintf(stderr, "cannot create a server object\n");
  return object;
}

ComPtr<DMSurfaceEval> SurfaceOf(const Spline& s) {
  auto surface = Create<IOVGeoNurbsSurface>(CLSID_OVGeoNurbsSurface);
  INT order[] = {4, 4}, count[] = {s.nu, s.nv};
  CHAR flags[] = {0, 0};
  std::vector<double> xyz, weights(s.poles.size(), 1.0), ku = s.knots.empty() ? Knots(s.nu) : s.knots,
                                                    kv = s.knots.empty() ? Knots(s.nv) : s.knots;
  for (const GeoVector3& p : s.poles) xyz.insert(xyz.end(), {p.x, p.y, p.z});
  if (FAILED(surface->SetBSplineData(order, count, 0, flags, flags, 0, xyz.data(), ku.data(), kv.data(),
                                     weights.data())))
    std::fprintf(stderr, "the surface refused its data\n");
  ComPtr<DMSurfaceEval> eval;
  surface.As(eval);
  return eval;
}

// The face over the whole surface: one loop of four straight (u, v) sides.
ComPtr<DMFaceTopology> FaceOn(const ComPtr<DMSurfaceEval>& surface, double top) {
  auto face = Create<IOVFace>(CLSID_OVFace);
  face->SetGeometry(surface.get());
  double lo[2] = {0, 0}, hi[2] = {top, top};
  face->SetParamExtents(lo, hi);
  const GeoVector2 corners[] = {{0, 0}, {top, 0}, {top, top}, {0, top}};
  auto loop = Create<IOVLoop>(CLSID_OVLoop);
  std::vector<ComPtr<IOVHEdge>> sides;
  for (int k = 0; k < 4; ++k) {
    const GeoVector2 a = corners[k], b = corners[(k + 1) % 4];
    double base[2] = {a.x, a.y}, axis[2] = {b.x - a.x, b.y - a.y};
    auto line = Create<IOVGeoLine2>(CLSID_OVGeoLine2);
    line->SetLineData(base, axis);
    ComPtr<DMCurve2Eval> curve;
    line.As(curve);
    auto h = Create<IOVHEdge>(CLSID_OVHEdge);
    h->SetGeometry(curve.get());
    double t0 = 0, t1 = top;  // the line runs at unit speed
    h->SetParamExtents(&t0, &t1);
    sides.push_back(h);
  }
  for (int k = 3; k >= 0; --k) {
    sides[k]->ChainBefore(sides[(k + 1) % 4].get());
    loop->AddSubTopo(sides[k].get());
  }
  face->AddSubTopo(loop.get());
  ComPtr<DMFaceTopology> topology;
  face.As(topology);
  return topology;
}

struct Mesh {
  std::vector<GeoVector2> uv;
  std::vector<GeoVector3> xyz;
  std::vector<std::array<int, 3>> triangles;
};

GeoVector3 PointAt(DMSurfaceEval& surface, double u, double v) {
  double uv[2] = {u, v}, p[3];
  surface.ParamsToPoints(1, uv, p);
  return {p[0], p[1], p[2]};
}

double LargestDeviation(const Mesh& mesh, DMSurfaceEval& surface) {
  static const double kWeights[][3] = {{1. / 3, 1. / 3, 1. / 3}, {0.5, 0.5, 0},           {0, 0.5, 0.5},
                                       {0.5, 0, 0.5},            {2. / 3, 1. / 6, 1. / 6}, {1. / 6, 2. / 3, 1. / 6},
                                       {1. / 6, 1. / 6, 2. / 3}, {0.25, 0.75, 0},         {0.75, 0.25, 0}};
  double largest = 0.0;
  for (const auto& t : mesh.triangles) {
    const GeoVector3 a = mesh.xyz[t[0]];
    const GeoVector3 normal = Normalized3(Cross3(Sub3(mesh.xyz[t[1]], a), Sub3(mesh.xyz[t[2]], a)));
    for (const auto& w : kWeights) {
      double u = 0, v = 0;
      for (int k = 0; k < 3; ++k) u += w[k] * mesh.uv[t[k]].x, v += w[k] * mesh.uv[t[k]].y;
      largest = std::max(largest, std::abs(Dot3(Sub3(PointAt(surface, u, v), a), normal)));
    }
  }
  return largest;
}

// The same distance looked at far more densely: every point of the
// barycentric lattice of step 1/12 (91 a triangle), corners included.
double DenseDeviation(const Mesh& mesh, DMSurfaceEval& surface) {
  constexpr int kSteps = 12;
  double largest = 0.0;
  for (const auto& t : mesh.triangles) {
    const GeoVector3 a = mesh.xyz[t[0]];
    const GeoVector3 normal = Normalized3(Cross3(Sub3(mesh.xyz[t[1]], a), Sub3(mesh.xyz[t[2]], a)));
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; i + j <= kSteps; ++j) {
        const double w0 = double(i) / kSteps, w1 = double(j) / kSteps, w2 = 1.0 - w0 - w1;
        const double u = w0 * mesh.uv[t[0]].x + w1 * mesh.uv[t[1]].x + w2 * mesh.uv[t[2]].x;
        const double v = w0 * mesh.uv[t[0]].y + w1 * mesh.uv[t[1]].y + w2 * mesh.uv[t[2]].y;
        largest = std::max(largest, std::abs(Dot3(Sub3(PointAt(surface, u, v), a), normal)));
      }
  }
  return largest;
}

ComPtr<IOVFaceter> NewFaceter() {
  ComPtr<IClassFactory> factory;
  ServerModule().GetClassObject(CLSID_OVFaceter, IID_IClassFactory, factory.PutVoid());
  ComPtr<IOVFaceter> faceter;
  factory->CreateInstance(nullptr, IID_IOVFaceter, faceter.PutVoid());
  return faceter;
}

Mesh ReadMesh(IOVFaceter& faceter) {
  Mesh mesh;
  USHORT vertices = 0, triangles = 0;
  faceter.GetVerticesCount(&vertices);
  faceter.GetTriangleCount(&triangles);
  for (USHORT i = 0; i < vertices; ++i) {
    double uv[2], p[3];
    faceter.GetUV(i, uv);
    faceter.GetVertexXYZ(i, p);
    mesh.uv.push_back({uv[0], uv[1]});
    mesh.xyz.push_back({p[0], p[1], p[2]});
  }
  for (USHORT i = 0; i < triangles; ++i) {
    USHORT a, b, c;
    faceter.GetATriangle(i, &a, &b, &c);
    mesh.triangles.push_back({a, b, c});
  }
  return mesh;
}

void Ours(benchmark::State& state) {
  const Spline spline = Splines()[state.range(0)];
  state.SetLabel(spline.name);
  const ComPtr<DMSurfaceEval> surface = SurfaceOf(spline);
  const ComPtr<DMFaceTopology> face = FaceOn(surface, spline.knots.empty() ? 1.0 : spline.knots.back());
  const double tolerance = kDeviation * spline.Size();
  USHORT count = 0;
  ComPtr<IOVFaceter> faceter;
  for (auto _ : state) {
    faceter = NewFaceter();
    if (FAILED(faceter->Triangulate(face.get(), tolerance, tolerance, FACETER_SHARED_BOUNDARY)))
      state.SkipWithError("triangulation failed");
    faceter->GetTriangleCount(&count);
    benchmark::DoNotOptimize(count);
  }
  state.counters["triangles"] = count;
  const Mesh mesh = ReadMesh(*faceter.get());
  state.counters["deviation/tol"] = LargestDeviation(mesh, *surface.get()) / tolerance;
  state.counters["dense/tol"] = DenseDeviation(mesh, *surface.get()) / tolerance;
}

#ifdef OV_BENCH_OCCT
TopoDS_Face OcctFace(const Spline& s) {
  TColgp_Array2OfPnt poles(1, s.nu, 1, s.nv);
  for (int j = 0; j < s.nv; ++j)
    for (int i = 0; i < s.nu; ++i) {
      const GeoVector3& p = s.poles[j * s.nu + i];
      poles.SetValue(i + 1, j + 1, gp_Pnt(p.x, p.y, p.z));
    }
  // The same flat knots as ours, as distinct values and multiplicities.
  std::vector<double> flat = s.knots.empty() ? Knots(s.nu) : s.knots, values;
  std::vector<int> counts;
  for (double k : flat) {
    if (!values.empty() && values.back() == k)
      ++counts.back();
    else
      values.push_back(k), counts.push_back(1);
  }
  const int distinct = static_cast<int>(values.size());
  TColStd_Array1OfReal uk(1, distinct), vk(1, distinct);
  TColStd_Array1OfInteger um(1, distinct), vm(1, distinct);
  for (int k = 1; k <= distinct; ++k) {
    uk.SetValue(k, values[k - 1]), vk.SetValue(k, values[k - 1]);
    um.SetValue(k, counts[k - 1]), vm.SetValue(k, counts[k - 1]);
  }
  Handle(Geom_BSplineSurface) surface = new Geom_BSplineSurface(poles, uk, vk, um, vm, 3, 3);
  return BRepBuilderAPI_MakeFace(surface, Precision::Confusion()).Face();
}

void Occt(benchmark::State& state) {
  const Spline spline = Splines()[state.range(0)];
  state.SetLabel(spline.name);
  const TopoDS_Face face = OcctFace(spline);
  const double tolerance = kDeviation * spline.Size();
  int count = 0;
  for (auto _ : state) {
    BRepTools::Clean(face);
    BRepMesh_IncrementalMesh mesher(face, tolerance, Standard_False, 0.5, Standard_False);
    TopLoc_Location location;
    count = BRep_Tool::Triangulation(face, location)->NbTriangles();
    benchmark::DoNotOptimize(count);
  }
  TopLoc_Location location;
  const Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(face, location);
  Mesh mesh;
  for (int i = 1; i <= triangulation->NbNodes(); ++i) {
    const gp_Pnt p = triangulation->Node(i);
    const gp_Pnt2d uv = triangulation->UVNode(i);
    mesh.xyz.push_back({p.X(), p.Y(), p.Z()});
    mesh.uv.push_back({uv.X(), uv.Y()});
  }
  for (int i = 1; i <= triangulation->NbTriangles(); ++i) {
    int a, b, c;
    triangulation->Triangle(i).Get(a, b, c);
    mesh.triangles.push_back({a - 1, b - 1, c - 1});
  }
  state.counters["triangles"] = count;
  state.counters["deviation/tol"] = LargestDeviation(mesh, *SurfaceOf(spline).get()) / tolerance;
  state.counters["dense/tol"] = DenseDeviation(mesh, *SurfaceOf(spline).get()) / tolerance;
}
#endif

void AllSplines(benchmark::internal::Benchmark* b) {
  for (int k = 0; k < static_cast<int>(Splines().size()); ++k) b->Arg(k);
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  CoInitialize(nullptr);
  {
    ov::testing::TempRegistry registry;
    for (const char* server : {"OVGeometry.so", "OVSolid.so"})
      if (ov::testing::RegisterServer(server) != 0) std::fprintf(stderr, "cannot register %s\n", server);
    benchmark::RegisterBenchmark("Ours", Ours)->Apply(AllSplines);
#ifdef OV_BENCH_OCCT
    benchmark::RegisterBenchmark("Occt", Occt)->Apply(AllSplines);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  CoUninitialize();
  return 0;
}
