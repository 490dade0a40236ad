// OVGeoLine2: an unbounded line in the plane. The object already answers every
// interface of the class; until the line's data lands, each of their methods
// answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine2>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoLine2,
                                      "IOVDispGeoLine2",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, Origin),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoLine2 : public GeometryObject<OVGeoLine2>,
                   public EmptyRecord,
                   public IOVGeoLine2,
                   public DualInterface<IOVDispGeoLine2>,
                   public IOVGeoCurve2,
                   public DMLine2Data,
                   public Curve2EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoLine2, OV_INTERFACE(IOVGeoLine2), OV_INTERFACE(IOVDispGeoLine2),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoLine2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMLine2Data), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoLine2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoLine2};
    return list;
  }

  // IOVGeoLine2
  HRESULT STDMETHODCALLTYPE SetLineData(double*, double*) override { return E_NOTIMPL; }

  // IOVDispGeoLine2
  HRESULT STDMETHODCALLTYPE put_XO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_XD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Origin(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Origin(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT*) override { return E_NOTIMPL; }

  // DMLine2Data
  HRESULT STDMETHODCALLTYPE GetLineData(double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoLine2)

}  // namespace ov::geometry
