// OVGeoSphere: a sphere. It is a surface that does not answer IOVGeoSurface3.
// The object already answers every interface of the class; until the sphere's
// data lands, each of their methods answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoSphere>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoSphere,
                                      "IOVDispGeoSphere",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoSphere, Radius),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoSphere : public GeometryObject<OVGeoSphere>,
                    public EmptyRecord,
                    public IOVGeoSphere,
                    public DualInterface<IOVDispGeoSphere>,
                    public DMSphereData,
                    public SurfaceEvalUnsupported,
                    public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  OV_INTERFACE_TABLE(OVGeoSphere, OV_INTERFACE(IOVGeoSphere), OV_INTERFACE(IOVDispGeoSphere),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoSphere), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMSphereData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream))

  static const CLSID& ClassId() { return CLSID_OVGeoSphere; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoSphere};
    return list;
  }

  // IOVGeoSphere
  HRESULT STDMETHODCALLTYPE SetSphereData(double*, double) override { return E_NOTIMPL; }

  // IOVDispGeoSphere
  HRESULT STDMETHODCALLTYPE put_Radius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Radius(double*) override { return E_NOTIMPL; }

  // DMSphereData
  HRESULT STDMETHODCALLTYPE Reserved1(void*, void*, void*) override { return E_NOTIMPL; }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSphere)

}  // namespace ov::geometry
