// OVGeoCircle3: a full circle in space. The object already answers every
// interface of the class; until the circle's data lands, each of their methods
// answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCircle3,
                                      "IOVDispGeoCircle3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, XC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, YC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, ZC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, ZD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Center),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoCircle3 : public GeometryObject<OVGeoCircle3>,
                     public EmptyRecord,
                     public IOVGeoCircle3,
                     public DualInterface<IOVDispGeoCircle3>,
                     public DMCircle3Data,
                     public IOVGeoCurve3,
                     public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoCircle3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCircle3), OV_INTERFACE(IOVGeoCircle3),
                     OV_INTERFACE(IOVDispGeoCircle3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMCircle3Data),
                     OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCircle3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCircle3};
    return list;
  }

  // IOVGeoCircle3
  HRESULT STDMETHODCALLTYPE SetCircleData(double*, double*, double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCircleData2(double*, double*, double*, double) override { return E_NOTIMPL; }

  // IOVDispGeoCircle3
  HRESULT STDMETHODCALLTYPE put_XC(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XC(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YC(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YC(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZC(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZC(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_XD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Radius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Radius(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Center(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Center(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT*) override { return E_NOTIMPL; }

  // DMCircle3Data
  HRESULT STDMETHODCALLTYPE GetCircleData(double*, double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCircle3)

}  // namespace ov::geometry
