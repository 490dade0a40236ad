// OVGeoNurbs2: a rational B-spline curve in a surface's parameter plane, the
// curve of the topology's half-edges. Everything it shares with the 3D curve
// is in nurbs_curve_object.h; it has no planar flag and no tangents.
#include "geometry_classes.h"
#include "geometry_object.h"
#include "nurbs_curve_object.h"
#include "platform/class_factory.h"

namespace ov::geometry {

namespace {

// The class has no dual interface of its own: it hands out its IOVChangeCount
// for IDispatch, which offers no type information. ISupportErrorInfo is made
// on request: without its pointer the object is 168 bytes, a size class of
// the heap below the 176 it took (an import makes 24 of these a box).
class OVGeoNurbs2 : public GeometryObjectOnRequest<OVGeoNurbs2>,
                    public IOVGeoNurbs2,
                    public IOVGeoBoundedCurve2,
                    public DMBSplineCurve2Data,
                    public NurbsCurveObject<GeoVector2, DMCurve2Eval, DMBSplineCurve2Data> {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbs2, OV_INTERFACE(IOVGeoNurbs2), OV_INTERFACE_AS(IID_IDispatch, IOVChangeCount),
                     OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(IOVGeoBoundedCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(DMBSplineCurve2Data),
                     OV_INTERFACE(IOVChangeCount))

  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
    return AnswerOnRequest(*this, static_cast<IOVGeoNurbs2*>(this), riid, ppv);
  }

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

  // ---- DMBSplineCurve2Data ----
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational,
                                           BYTE* closed, BYTE* periodic) override {
    return ComBoundary([&] {
      Deref(order), Deref(poleCount), Deref(knotCount), Deref(rational), Deref(closed), Deref(periodic);
      WriteInfo(*order, *poleCount, *knotCount, *rational, *closed, *periodic);
    });
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    return CopyData(poleCount, knotCount, weightCount, poles, knots, weights);
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbs2)

}  // namespace ov::geometry
