// OVGeoCylinder3: an unbounded circular cylinder. The object already answers
// every interface of the class; until the cylinder's data lands, each of their
// methods answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCylinder3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCylinder3,
                                      "IOVDispGeoCylinder3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Beta),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, ZO),
                                          OV_DISP_PROPERTY(IOVDispGeoCylinder3, DO),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoCylinder3 : public GeometryObject<OVGeoCylinder3>,
                       public EmptyRecord,
                       public DualInterface<IOVDispGeoCylinder3>,
                       public IOVGeoCylinder3,
                       public DMCylinderData,
                       public SurfaceEvalUnsupported,
                       public IOVGeoSurface3,
                       public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  OV_INTERFACE_TABLE(OVGeoCylinder3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCylinder3), OV_INTERFACE(IOVGeoCylinder3),
                     OV_INTERFACE(IOVDispGeoCylinder3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMCylinderData),
                     OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurface3), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream))

  static const CLSID& ClassId() { return CLSID_OVGeoCylinder3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCylinder3};
    return list;
  }

  // IOVGeoCylinder3
  HRESULT STDMETHODCALLTYPE SetCylinderData(double*, double*, double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetCylinderData2(double*, double*, double*, double) override { return E_NOTIMPL; }

  // IOVDispGeoCylinder3
  HRESULT STDMETHODCALLTYPE put_Alpha(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Alpha(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Beta(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Beta(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Radius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Radius(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_XO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_XO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_YO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_YO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_DO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DO(double*) override { return E_NOTIMPL; }

  // DMCylinderData
  HRESULT STDMETHODCALLTYPE GetCylinderData(double*, double*, double*) override { return E_NOTIMPL; }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCylinder3)

}  // namespace ov::geometry
