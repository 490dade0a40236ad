// OVGeoLine3: an unbounded line in space. The object already answers every
// interface of the class; until the line's data lands, each of their methods
// answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoLine3,
                                      "IOVDispGeoLine3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, ZO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, ZD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, Origin),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// The only geometry class without an IDispatch entry: its dispatch twin is
// reached only by asking for IOVDispGeoLine3 itself.
class OVGeoLine3 : public GeometryObject<OVGeoLine3>,
                   public EmptyRecord,
                   public IOVGeoLine3,
                   public DualInterface<IOVDispGeoLine3>,
                   public IOVGeoCurve3,
                   public DMLine3Data,
                   public Curve3EvalUnsupported {
 public:
  OV_INTERFACE_TABLE(OVGeoLine3, OV_INTERFACE(IOVGeoLine3), OV_INTERFACE(IOVDispGeoLine3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMLine3Data),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoLine3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoLine3};
    return list;
  }

  // IOVGeoLine3
  HRESULT STDMETHODCALLTYPE SetLineData(double*, double*) override { return E_NOTIMPL; }

  // IOVDispGeoLine3
  HRESULT STDMETHODCALLTYPE put_XO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_XD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZD(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZD(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Origin(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Origin(VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT*) override { return E_NOTIMPL; }

  // DMLine3Data
  HRESULT STDMETHODCALLTYPE GetLineData(double*, double*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoLine3)

}  // namespace ov::geometry
