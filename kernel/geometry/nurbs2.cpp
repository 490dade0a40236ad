// OVGeoNurbs2: a rational B-spline curve in a surface's parameter plane, the
// curve of the topology's half-edges. Everything it shares with the 3D curve
// is in nurbs_curve_object.h; it has no planar flag and no tangents.
#include "geometry_classes.h"
#include "geometry_object.h"
#include "nurbs_curve_object.h"
#include "platform/class_factory.h"
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"

namespace ov::geometry {

namespace {

// The class has no dual interface of its own: it hands out its IOVChangeCount
// for IDispatch, which offers no type information. ISupportErrorInfo and the
// persistence interfaces are made on request, and so is DMBSplineCurve2Data:
// a client reads a curve's arrays once if ever (a transform of the kernel
// writer, a transfer), while the import makes 24 of these a box and the
// drawing evaluates them through DMCurve2Eval. 144 bytes a straight pcurve.
class OVGeoNurbs2 : public GeometryObjectOnRequest<OVGeoNurbs2>,
                    public IOVGeoNurbs2,
                    public IOVGeoBoundedCurve2,
                    public NurbsCurveObject<GeoVector2, DMCurve2Eval, DMBSplineCurve2Data> {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbs2, OV_INTERFACE(IOVGeoNurbs2), OV_INTERFACE_AS(IID_IDispatch, IOVChangeCount),
                     OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(IOVGeoBoundedCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IOVChangeCount))

  // DMBSplineCurve2Data, then ISupportErrorInfo, IPersist and
  // IPersistStream: each a new object that answers QueryInterface as the curve.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

  static const CLSID& ClassId() { return CLSID_OVGeoNurbs2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbs2};
    return list;
  }

  // ---- IOVGeoNurbs2 ----
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT Order, INT NumPoles, CHAR IsRational, CHAR IsClosed, CHAR IsPeriodic,
                                           double* pPoles, double* pKnots, double* pWeights) override {
    const CurveFlagValues flags{FlagByte(IsClosed), FlagByte(IsPeriodic), 0};
    return SetFromArrays(Order, NumPoles, IsRational, flags, pPoles, pKnots, pWeights);
  }

  // ---- IOVGeoBoundedCurve2 (also answered as IOVGeoCurve2) ----
  HRESULT STDMETHODCALLTYPE Ends(INT Side, double* Result) override { return EndOf(Side, Result); }

  // ---- DMBSplineCurve2Data, through the object made on request ----
  HRESULT GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational, BYTE* closed,
                         BYTE* periodic) {
    return ComBoundary([&] {
      Deref(order), Deref(poleCount), Deref(knotCount), Deref(rational), Deref(closed), Deref(periodic);
      WriteInfo(*order, *poleCount, *knotCount, *rational, *closed, *periodic);
    });
  }
  HRESULT GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles, double* knots,
                         double* weights) {
    return CopyData(poleCount, knotCount, weightCount, poles, knots, weights);
  }
};

// DMBSplineCurve2Data of a curve, made on request from the shared pool: it
// holds the curve through its identity.
class Nurbs2SplineData final : public ComTearOff<Nurbs2SplineData, DMBSplineCurve2Data>, public PooledStorage {
 public:
  explicit Nurbs2SplineData(OVGeoNurbs2& curve) : curve_(static_cast<IOVGeoNurbs2*>(&curve)) {}
  IUnknown& Owner() const { return *curve_.get(); }

  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational,
                                           BYTE* closed, BYTE* periodic) override {
    return Curve().GetBSplineInfo(order, poleCount, knotCount, rational, closed, periodic);
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    return Curve().GetBSplineData(poleCount, knotCount, weightCount, poles, knots, weights);
  }

 private:
  OVGeoNurbs2& Curve() const { return *static_cast<OVGeoNurbs2*>(curve_.get()); }

  ComPtr<IOVGeoNurbs2> curve_;
};

HRESULT OVGeoNurbs2::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IUnknown* self = static_cast<IOVGeoNurbs2*>(this);
  if (riid == IID_DMBSplineCurve2Data)
    return ComBoundary([&] { *ppv = static_cast<DMBSplineCurve2Data*>(new Nurbs2SplineData(*this)); });
  return AnswerOnRequest(*this, self, riid, ppv);
}

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbs2)

}  // namespace ov::geometry
