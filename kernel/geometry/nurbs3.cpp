// OVGeoNurbs3: a rational B-spline curve in space. The object already answers
// every interface of the class; until the curve's data lands, each of their
// methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "platform/dispatch.h"
#include "unsupported.h"

// Order and NumPoles are C ints, which a type library describes as VT_INT.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoNurbs3>::Info() {
  namespace id = dispid::IOVDispGeoNurbs3;
  static const DispInterfaceInfo info{
      IID_IOVDispGeoNurbs3,
      "IOVDispGeoNurbs3",
      {
          DispMethod<&IOVDispGeoNurbs3::SetBSplineDataD, VT_INT, VT_INT, VT_EMPTY, VT_EMPTY, VT_EMPTY, VT_EMPTY,
                     VT_EMPTY, VT_EMPTY, VT_EMPTY>("SetBSplineDataD", id::SetBSplineDataD),
          DispMethod<&IOVDispGeoNurbs3::SetAsCircle>("SetAsCircle", id::SetAsCircle),
          DispMethod<&IOVDispGeoNurbs3::Poles>("Poles", id::Poles),
      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoNurbs3 : public GeometryObject<OVGeoNurbs3>,
                    public EmptyRecord,
                    public DualInterface<IOVDispGeoNurbs3>,
                    public IOVGeoNurbs3,
                    public IOVGeoBoundedCurve3,
                    public Curve3EvalUnsupported,
                    public DMBSplineCurve3Data {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbs3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoNurbs3), OV_INTERFACE(IOVGeoNurbs3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(IOVGeoBoundedCurve3),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(DMBSplineCurve3Data), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IOVDispGeoNurbs3))

  static const CLSID& ClassId() { return CLSID_OVGeoNurbs3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbs3};
    return list;
  }

  // IOVGeoNurbs3
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT, INT, CHAR, CHAR, CHAR, CHAR, double*, double*, double*) override {
    return E_NOTIMPL;
  }

  // IOVDispGeoNurbs3
  HRESULT STDMETHODCALLTYPE SetBSplineDataD(INT, INT, LONG, LONG, LONG, LONG, VARIANT, VARIANT, VARIANT) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetAsCircle(VARIANT, VARIANT, VARIANT, VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Poles(IOVGeoPolyline3**) override { return E_NOTIMPL; }

  // IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3)
  HRESULT STDMETHODCALLTYPE Ends(INT, double*) override { return E_NOTIMPL; }

  // DMBSplineCurve3Data
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG*, LONG*, LONG*, BYTE*, BYTE*, BYTE*, BYTE*, double*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG, LONG, LONG, double*, double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbs3)

}  // namespace ov::geometry
