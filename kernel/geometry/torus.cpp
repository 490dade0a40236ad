// OVGeoTorus: a torus. Like the sphere, it is a surface that does not answer
// IOVGeoSurface3. The object already answers every interface of the class;
// until the torus's data lands, each of their methods answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoTorus>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoTorus,
                                      "IOVDispGeoTorus",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoTorus, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoTorus, Beta),
                                          OV_DISP_PROPERTY(IOVDispGeoTorus, MajorRadius),
                                          OV_DISP_PROPERTY(IOVDispGeoTorus, MinorRadius),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoTorus : public GeometryObject<OVGeoTorus>,
                   public EmptyRecord,
                   public IOVGeoTorus,
                   public DualInterface<IOVDispGeoTorus>,
                   public DMTorusData,
                   public SurfaceEvalUnsupported,
                   public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  OV_INTERFACE_TABLE(OVGeoTorus, OV_INTERFACE(IOVGeoTorus), OV_INTERFACE(IOVDispGeoTorus),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoTorus), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMTorusData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream))

  static const CLSID& ClassId() { return CLSID_OVGeoTorus; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoTorus};
    return list;
  }

  // IOVGeoTorus
  HRESULT STDMETHODCALLTYPE SetTorusData(double*, double*, double, double) override { return E_NOTIMPL; }

  // IOVDispGeoTorus
  HRESULT STDMETHODCALLTYPE put_Alpha(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Alpha(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Beta(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Beta(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_MajorRadius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_MajorRadius(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_MinorRadius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_MinorRadius(double*) override { return E_NOTIMPL; }

  // DMTorusData
  HRESULT STDMETHODCALLTYPE Reserved1(void*, void*, void*, void*, void*) override { return E_NOTIMPL; }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoTorus)

}  // namespace ov::geometry
