// Kind tear-offs: one small object per request, made when a client asks an
// edge, half-edge or face for the kind-data interface of its geometry. It
// stands for the entity (its QueryInterface is the entity's, so asking it for
// a kind makes another tear-off) and forwards the kind's one or two methods to
// the geometry's own answer. It counts as a live object of the module, as
// every object of the server does.
#include "geometry_tear_off.h"

#include <span>
#include <utility>

#include "platform/com_tear_off.h"
#include "platform/com_ptr.h"

namespace ov::topology {

namespace {

// The entity and the geometry's kind interface, both counted.
template <class Kind>
class TearOffTargets : public Kind {
 public:
  // The entity pointer gains its own reference through the ComPtr, while the geometry's kind
  // answer is moved in, so the reference MakeTearOff obtained passes to the tear-off without
  // another count.
  TearOffTargets(IUnknown* entity, ComPtr<Kind> kind) : entity_(entity), kind_(std::move(kind)) {}

 protected:
  IUnknown& Entity() const { return *entity_.get(); }
  // Never null in use: MakeTearOff builds a tear-off only after the geometry returned a non-null
  // kind interface.
  Kind& Target() const { return *kind_.get(); }

 private:
  ComPtr<IUnknown> entity_;
  ComPtr<Kind> kind_;
};

// The kind's own methods, forwarded with the caller's arguments. Primary
// template left undefined: every kind of the tables below has its forwarder.
template <class Kind>
class Forwarder;

// One body serves both line kinds, since DMLine3Data and DMLine2Data declare GetLineData with the
// same signature; the Forwarder specializations below only inherit it.
template <class Kind>
class LineForwarder : public TearOffTargets<Kind> {
 public:
  using TearOffTargets<Kind>::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetLineData(double* point, double* direction) override {
    // this-> is needed here because the base class depends on Kind, so Target is not found by
    // plain lookup inside the template.
    return this->Target().GetLineData(point, direction);
  }
};

// Shared by the 3D and 2D polyline kinds in the same way, as both declare the two Reserved methods
// with one void* each.
template <class Kind>
class PolylineForwarder : public TearOffTargets<Kind> {
 public:
  using TearOffTargets<Kind>::TearOffTargets;
  HRESULT STDMETHODCALLTYPE Reserved1(void* argument) override { return this->Target().Reserved1(argument); }
  HRESULT STDMETHODCALLTYPE Reserved2(void* argument) override { return this->Target().Reserved2(argument); }
};

// Each explicit specialization gives Forwarder<Kind> a definition and takes the constructor of its
// base, so GeometryTearOff can construct it from (entity, kind).
template <>
class Forwarder<DMLine3Data> : public LineForwarder<DMLine3Data> {
  using LineForwarder::LineForwarder;
};
template <>
class Forwarder<DMLine2Data> : public LineForwarder<DMLine2Data> {
  using LineForwarder::LineForwarder;
};
template <>
class Forwarder<DMPolyline3Data> : public PolylineForwarder<DMPolyline3Data> {
  using PolylineForwarder::PolylineForwarder;
};
template <>
class Forwarder<DMPolyline2Data> : public PolylineForwarder<DMPolyline2Data> {
  using PolylineForwarder::PolylineForwarder;
};

template <>
class Forwarder<DMCircle3Data> : public TearOffTargets<DMCircle3Data> {
 public:
  using TearOffTargets::TearOffTargets;
  // In the explicit specializations the base is a concrete class, so Target() is found without
  // this->.
  HRESULT STDMETHODCALLTYPE GetCircleData(double* centre, double* axis, double* radius) override {
    return Target().GetCircleData(centre, axis, radius);
  }
};

template <>
class Forwarder<DMCircle2Data> : public TearOffTargets<DMCircle2Data> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetCircleData(double* centre, double* radius) override {
    return Target().GetCircleData(centre, radius);
  }
};

template <>
class Forwarder<DMEllipse3Data> : public TearOffTargets<DMEllipse3Data> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetEllipseData(double* centre, double* axis, double* majorAxis,
                                           double* minorMajorRatio) override {
    return Target().GetEllipseData(centre, axis, majorAxis, minorMajorRatio);
  }
};

template <>
class Forwarder<DMEllipse2Data> : public TearOffTargets<DMEllipse2Data> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE Reserved1(void* a1, void* a2, void* a3, void* a4) override {
    return Target().Reserved1(a1, a2, a3, a4);
  }
};

// The 3D spline kind has two calls, the size query and the data copy; the caller sizes its arrays
// from the first before the second, and both go to the geometry unchanged.
template <>
class Forwarder<DMBSplineCurve3Data> : public TearOffTargets<DMBSplineCurve3Data> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                                           BYTE* periodic, BYTE* planar, double* extra) override {
    return Target().GetBSplineInfo(order, poleCount, knotCount, rational, closed, periodic, planar, extra);
  }
  // The counts and arrays pass through untouched; any check of the array sizes is the geometry's
  // own.
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    return Target().GetBSplineData(poleCount, knotCount, weightCount, poles, knots, weights);
  }
};

template <>
class Forwarder<DMBSplineCurve2Data> : public TearOffTargets<DMBSplineCurve2Data> {
 public:
  using TearOffTargets::TearOffTargets;
  // The 2D spline info lacks the planar flag and the extra value that the 3D form returns.
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                                           BYTE* periodic) override {
    return Target().GetBSplineInfo(order, poleCount, knotCount, rational, closed, periodic);
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    return Target().GetBSplineData(poleCount, knotCount, weightCount, poles, knots, weights);
  }
};

template <>
class Forwarder<DMPlaneData> : public TearOffTargets<DMPlaneData> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetPlaneData(double* point, double* normal) override {
    return Target().GetPlaneData(point, normal);
  }
};

template <>
class Forwarder<DMCylinderData> : public TearOffTargets<DMCylinderData> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetCylinderData(double* point, double* axis, double* radius) override {
    return Target().GetCylinderData(point, axis, radius);
  }
};

template <>
class Forwarder<DMConeData> : public TearOffTargets<DMConeData> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE GetConeData(double* point, double* axis, double* radius, double* halfAngle,
                                        BYTE* expanding) override {
    return Target().GetConeData(point, axis, radius, halfAngle, expanding);
  }
};

template <>
class Forwarder<DMSphereData> : public TearOffTargets<DMSphereData> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE Reserved1(void* a1, void* a2, void* a3) override { return Target().Reserved1(a1, a2, a3); }
};

template <>
class Forwarder<DMTorusData> : public TearOffTargets<DMTorusData> {
 public:
  using TearOffTargets::TearOffTargets;
  HRESULT STDMETHODCALLTYPE Reserved1(void* a1, void* a2, void* a3, void* a4, void* a5) override {
    return Target().Reserved1(a1, a2, a3, a4, a5);
  }
};

template <>
class Forwarder<DMBSplineSurfaceData> : public TearOffTargets<DMBSplineSurfaceData> {
 public:
  using TearOffTargets::TearOffTargets;
  // The surface spline's data call takes separate knot counts and arrays for its two parameter
  // directions.
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                                           BYTE* periodic, BYTE* planar) override {
    return Target().GetBSplineInfo(order, poleCount, knotCount, rational, closed, periodic, planar);
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCountU, LONG knotCountV, LONG weightCount,
                                           double* poles, double* knotsU, double* knotsV, double* weights) override {
    return Target().GetBSplineData(poleCount, knotCountU, knotCountV, weightCount, poles, knotsU, knotsV, weights);
  }
};

// The live tear-off, standing for the entity.
template <class Kind>
class GeometryTearOff final : public ComTearOff<GeometryTearOff<Kind>, Forwarder<Kind>> {
 public:
  // The entity and the kind answer go up through ComTearOff into TearOffTargets, which keeps both
  // references for the tear-off's lifetime.
  GeometryTearOff(IUnknown* entity, ComPtr<Kind> kind)
      : ComTearOff<GeometryTearOff<Kind>, Forwarder<Kind>>(entity, std::move(kind)) {}
  IUnknown& Owner() const { return this->Entity(); }
};

// One row of a kind table: the identifier, and the maker of its tear-off
// (E_NOINTERFACE when the geometry does not answer the kind).
struct KindEntry {
  const IID* iid;
  // Builds the tear-off and stores it in *ppv; E_NOINTERFACE when the geometry lacks the kind, in
  // which case *ppv is left as QueryKind set it.
  HRESULT (*make)(IUnknown* entity, IUnknown& geometry, void** ppv);
};

template <class Kind>
HRESULT MakeTearOff(IUnknown* entity, IUnknown& geometry, void** ppv) {
  ComPtr<Kind> kind;
  // Any failure of the geometry's QueryInterface, and a success that hands back null, are both
  // answered as E_NOINTERFACE, so the caller never sees the geometry's own error code.
  if (FAILED(geometry.QueryInterface(IidOf<Kind>(), kind.PutVoid())) || !kind) return E_NOINTERFACE;
  *ppv = static_cast<Kind*>(new GeometryTearOff<Kind>(entity, std::move(kind)));
  return S_OK;
}

template <class Kind>
constexpr KindEntry Row() {
  // Usable in the constexpr tables only because IidOf returns a reference to an identifier with
  // static storage, whose address is a constant.
  return {&IidOf<Kind>(), &MakeTearOff<Kind>};
}

// The kinds of each geometry family, in the order they are tested.
constexpr KindEntry kCurveKinds[] = {Row<DMLine3Data>(), Row<DMCircle3Data>(), Row<DMBSplineCurve3Data>(),
                                     Row<DMEllipse3Data>(), Row<DMPolyline3Data>()};
constexpr KindEntry kPCurveKinds[] = {Row<DMLine2Data>(), Row<DMCircle2Data>(), Row<DMBSplineCurve2Data>(),
                                      Row<DMEllipse2Data>(), Row<DMPolyline2Data>()};
constexpr KindEntry kSurfaceKinds[] = {Row<DMPlaneData>(),  Row<DMCylinderData>(), Row<DMConeData>(),
                                       Row<DMSphereData>(), Row<DMTorusData>(),    Row<DMBSplineSurfaceData>()};

// Shared by the three public entry points; each passes its own family table.
HRESULT QueryKind(std::span<const KindEntry> kinds, IUnknown* entity, IUnknown* geometry, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // An entity with no geometry answers no kind at all.
  if (!geometry) return E_NOINTERFACE;
  // The lookup and construction run inside ComBoundary, so anything MakeTearOff throws, such as a
  // failed allocation, comes back as an HRESULT.
  return ComBoundary([&] {
    // Linear search of a five- or six-row table; the first row whose identifier equals riid
    // decides the answer.
    for (const KindEntry& kind : kinds)
      if (*kind.iid == riid) return kind.make(entity, *geometry, ppv);
    return E_NOINTERFACE;
  });
}

}  // namespace

HRESULT QueryCurveKind(IUnknown* entity, DMCurve3Eval* curve, REFIID riid, void** ppv) {
  // An edge's 3D curve is looked up in the curve family only, so a surface or 2D kind identifier
  // gets E_NOINTERFACE.
  return QueryKind(kCurveKinds, entity, curve, riid, ppv);
}

HRESULT QueryPCurveKind(IUnknown* entity, DMCurve2Eval* curve, REFIID riid, void** ppv) {
  // A half-edge's 2D curve uses the 2D table, so asking it for DMLine3Data fails even if the curve
  // object would answer it.
  return QueryKind(kPCurveKinds, entity, curve, riid, ppv);
}

HRESULT QuerySurfaceKind(IUnknown* entity, DMSurfaceEval* surface, REFIID riid, void** ppv) {
  return QueryKind(kSurfaceKinds, entity, surface, riid, ppv);
}

}  // namespace ov::topology
