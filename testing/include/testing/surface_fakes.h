#pragma once
// Surfaces, parameter-space curves, loops and host objects in closed form for
// the faceter's tests and benchmarks. Each counts its calls and can be told to
// fail. Header only.
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/boundary_discretisation.h"
#include "kernel/dm_unsupported.h"
#include "kernel/enum_array.h"
#include "kernel/geo_constants.h"
#include "kernel/host_surface_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_object.h"

namespace ov::faceter::testing {


using PointFunction = std::function<GeoVector3(const GeoVector2&)>;

// ---- Surfaces in closed form ----
inline GeoVector3 PlanePoint(const GeoVector2& uv) { return {uv.x, uv.y, 0.0}; }
// The unit cylinder about z, u the angle.
inline GeoVector3 CylinderPoint(const GeoVector2& uv) { return {std::cos(uv.x), std::sin(uv.x), uv.y}; }
// The same cylinder with its angle in v.
inline GeoVector3 CylinderAlongVPoint(const GeoVector2& uv) { return {std::cos(uv.y), std::sin(uv.y), uv.x}; }
// A torus (radii 2 and 1): curved in both directions.
inline GeoVector3 TorusPoint(const GeoVector2& uv) {
  const double r = 2.0 + std::cos(uv.y);
  return {r * std::cos(uv.x), r * std::sin(uv.x), std::sin(uv.y)};
}

// The host's answers for a surface that does not know its periodicity.
class FakeHost : public HostSurfaceSource, public HostSurfaceParameterization {
 public:
  OV_INTERFACE_TABLE(FakeHost, OV_INTERFACE(HostSurfaceSource), OV_INTERFACE(HostSurfaceParameterization))

  HostParamRanges ranges;
  HRESULT parameterizationResult = S_OK;
  bool handsOutNothing = false;  // answers S_OK with a null parameterisation
  HRESULT rangesResult = S_OK;

  HRESULT STDMETHODCALLTYPE GetParameterization(HostSurfaceParameterization** out) override {
    if (FAILED(parameterizationResult)) return parameterizationResult;
    *out = nullptr;
    if (handsOutNothing) return S_OK;
    *out = this;
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetParamRanges(HostParamRanges* out) override {
    if (FAILED(rangesResult)) return rangesResult;
    *out = ranges;
    return S_OK;
  }

#define OV_FAKE_HOST_RESERVED(n) \
  HRESULT STDMETHODCALLTYPE Reserved##n(void*) override { return E_NOTIMPL; }
  OV_HOST_PARAMETERIZATION_RESERVED_SLOTS(OV_FAKE_HOST_RESERVED)
#undef OV_FAKE_HOST_RESERVED
};

// A surface given by a point function, of a chosen kind, with chosen periods.
// With periodicityResult E_NOTIMPL it sends its clients to the host, which it
// answers only when given one.
class FakeSurface : public SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(FakeSurface, OV_INTERFACE(DMSurfaceEval))

  FakeSurface(PointFunction point, GUID surfaceKind, SurfacePeriods surfacePeriods = {})
      : kind(surfaceKind), periods(surfacePeriods), point_(std::move(point)) {}

  GUID kind;
  SurfacePeriods periods;
  HRESULT kindResult = S_OK;
  HRESULT pointsResult = S_OK;
  HRESULT periodicityResult = S_OK;
  ComPtr<ComObject<FakeHost>> host;
  int pointCalls = 0;
  int periodicityCalls = 0;

  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* out) override {
    if (FAILED(kindResult)) return kindResult;
    *out = kind;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    ++pointCalls;
    if (FAILED(pointsResult)) return pointsResult;
    for (ULONG i = 0; i < count; ++i) {
      const GeoVector3 p = point_({uv[2 * i], uv[2 * i + 1]});
      points[3 * i] = p.x, points[3 * i + 1] = p.y, points[3 * i + 2] = p.z;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG*, void*, LONG*, void*) override {
    ++periodicityCalls;
    if (FAILED(periodicityResult)) return periodicityResult;
    u[0] = periods.u.period, u[1] = periods.u.start;
    v[0] = periods.v.period, v[1] = periods.v.start;
    return S_OK;
  }
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
    if (riid == IID_HostSurfaceSource && host) return host->QueryInterface(riid, ppv);
    return E_NOINTERFACE;
  }

 private:
  PointFunction point_;
};

inline ComPtr<ComObject<FakeSurface>> MakePlane() {
  return ComObject<FakeSurface>::Create(PlanePoint, IID_DMPlaneData);
}
// The unit cylinder, periodic in u with period 2 pi.
inline ComPtr<ComObject<FakeSurface>> MakeCylinder() {
  return ComObject<FakeSurface>::Create(CylinderPoint, IID_DMCylinderData, SurfacePeriods{{2 * kPi, 0.0}, {}});
}

// A (u, v) curve given by a point function over [first, last] as it reports
// them (a reversed coedge reports first > last).
class FakeCurve2 : public Curve2EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(FakeCurve2, OV_INTERFACE(DMCurve2Eval))
  FakeCurve2(std::function<GeoVector2(double)> point, double first, double last)
      : point_(std::move(point)), first_(first), last_(last) {}

  HRESULT rangeResult = S_OK;
  HRESULT pointsResult = S_OK;

  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    if (FAILED(rangeResult)) return rangeResult;
    *first = first_, *last = last_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* t, double* points) override {
    if (FAILED(pointsResult)) return pointsResult;
    for (ULONG i = 0; i < count; ++i) {
      const GeoVector2 p = point_(t[i]);
      points[2 * i] = p.x, points[2 * i + 1] = p.y;
    }
    return S_OK;
  }

 private:
  std::function<GeoVector2(double)> point_;
  double first_;
  double last_;
};

// The straight segment from p to q over [0, |q - p|], or reversed.
inline ComPtr<ComObject<FakeCurve2>> MakeSegment(GeoVector2 p, GeoVector2 q, bool reversed = false) {
  const double length = Distance2(p, q);
  auto at = [p, q, length](double t) { return Lerp2(p, q, t / length); };
  return reversed ? ComObject<FakeCurve2>::Create(at, length, 0.0) : ComObject<FakeCurve2>::Create(at, 0.0, length);
}

// The arc of the circle about centre with radius r from angle a0 to a1.
inline ComPtr<ComObject<FakeCurve2>> MakeArc(GeoVector2 centre, double r, double a0, double a1) {
  auto at = [centre, r](double t) { return GeoVector2{centre.x + r * std::cos(t), centre.y + r * std::sin(t)}; };
  return ComObject<FakeCurve2>::Create(at, a0, a1);
}

// A loop whose coedges are the given curves (each answers DMCurve2Eval).
class FakeLoop : public DMLoopTopology {
 public:
  OV_INTERFACE_TABLE(FakeLoop, OV_INTERFACE(DMLoopTopology))

  std::vector<ComPtr<ComObject<FakeCurve2>>> coedges;
  HRESULT enumResult = S_OK;

  HRESULT STDMETHODCALLTYPE EnumCoedges(DMCoedgeEnum** out) override {
    if (FAILED(enumResult)) return enumResult;
    std::vector<IUnknown*> items;
    for (const auto& c : coedges) items.push_back(c->Identity());
    HandOutEnumArray(out, IID_DMCoedgeEnum, items);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetFace(DMFaceTopology**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4(BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBox(double*, double*) override { return E_NOTIMPL; }
};

// The (u, v) chain of a polyline as its list of points: every P0, then the
// last P1.
inline std::vector<GeoVector2> ChainPoints(const SegmentList2& polyline) {
  std::vector<GeoVector2> points;
  for (const auto& r : polyline.Records()) points.push_back(r.p0);
  if (!polyline.Empty()) points.push_back(polyline.Back().p1);
  return points;
}

}  // namespace ov::faceter::testing
