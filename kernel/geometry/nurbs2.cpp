// OVGeoNurbs2: a rational B-spline curve in the plane. The object already
// answers every interface of the class; until the curve's data lands, each of
// their methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

// The class has no dual interface of its own: it hands out its IOVChangeCount
// for IDispatch, which offers no type information.
class OVGeoNurbs2 : public GeometryObject<OVGeoNurbs2>,
                    public EmptyRecord,
                    public IOVGeoNurbs2,
                    public IOVGeoBoundedCurve2,
                    public Curve2EvalUnsupported,
                    public DMBSplineCurve2Data {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbs2, OV_INTERFACE(IOVGeoNurbs2), OV_INTERFACE_AS(IID_IDispatch, IOVChangeCount),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(IOVGeoBoundedCurve2),
                     OV_INTERFACE(DMCurve2Eval), OV_INTERFACE(DMBSplineCurve2Data), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoNurbs2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbs2};
    return list;
  }

  // IOVGeoNurbs2
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT, INT, CHAR, CHAR, CHAR, double*, double*, double*) override {
    return E_NOTIMPL;
  }

  // IOVGeoBoundedCurve2 (also answered as IOVGeoCurve2)
  HRESULT STDMETHODCALLTYPE Ends(INT, double*) override { return E_NOTIMPL; }

  // DMBSplineCurve2Data
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG*, LONG*, LONG*, BYTE*, BYTE*, BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG, LONG, LONG, double*, double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbs2)

}  // namespace ov::geometry
