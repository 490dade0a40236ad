// OVGeoCircle2: a full circle in the plane, the one class whose record carries
// no change counter. The object already answers every interface of the class;
// until the circle's data lands, each of their methods answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle2>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCircle2,
                                      "IOVDispGeoCircle2",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, XC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, YC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, Center),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoCircle2 : public GeometryObject<OVGeoCircle2, RecordKind::WithoutCounter>,
                     public EmptyRecord,
                     public DualInterface<IOVDispGeoCircle2>,
                     public IOVGeoCircle2,
                     public DMCircle2Data,
                     public IOVGeoCurve2,
                     public Curve2EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoCircle2, OV_INTERFACE(IOVDispGeoCircle2), OV_INTERFACE(IOVGeoCircle2),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCircle2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMCircle2Data), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCircle2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCircle2};
    return list;
  }

  // IOVGeoCircle2
  HRESULT STDMETHODCALLTYPE SetCircleData(double*, double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCircleData2(double*, double*, double) override { return E_NOTIMPL; }

  // IOVDispGeoCircle2
  HRESULT STDMETHODCALLTYPE put_XC(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XC(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YC(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YC(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Radius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Radius(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Center(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Center(VARIANT*) override { return E_NOTIMPL; }

  // DMCircle2Data
  HRESULT STDMETHODCALLTYPE GetCircleData(double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCircle2)

}  // namespace ov::geometry
