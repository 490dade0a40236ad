// OVGeoPlane3: an unbounded plane, which can also be moved, drawn and boxed.
// The object already answers every interface of the class; until the plane's
// data lands, each of their methods answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPlane3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoPlane3,
                                      "IOVDispGeoPlane3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, DO),
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoPlane3, Beta),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoPlane3 : public GeometryObject<OVGeoPlane3>,
                    public EmptyRecord,
                    public DualInterface<IOVDispGeoPlane3>,
                    public IOVGeoPlane3,
                    public IOVTransformable,
                    public DMRenderable,
                    public DMBoundingBox,
                    public MonikerSourceUnsupported,
                    public DMPlaneData,
                    public SurfaceEvalUnsupported,
                    public IOVGeoSurface3,
                    public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  OV_INTERFACE_TABLE(OVGeoPlane3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoPlane3), OV_INTERFACE(IOVDispGeoPlane3),
                     OV_INTERFACE(IOVGeoPlane3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVTransformable),
                     OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox), OV_INTERFACE(DMMonikerSource),
                     OV_INTERFACE(DMPlaneData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IOVGeoSurface3), OV_INTERFACE(IOVGeoSurfaceMatch),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoPlane3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPlane3, &IID_IOVTransformable, &IID_DMRenderable, &IID_DMBoundingBox,
                                      &IID_DMMonikerSource};
    return list;
  }

  // IOVGeoPlane3
  HRESULT STDMETHODCALLTYPE SetPlaneData(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetPlaneData2(double*, double*, double*) override { return E_NOTIMPL; }

  // IOVDispGeoPlane3
  HRESULT STDMETHODCALLTYPE put_DO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Alpha(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Alpha(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Beta(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Beta(double*) override { return E_NOTIMPL; }

  // IOVTransformable
  HRESULT STDMETHODCALLTYPE Transform(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  // DMRenderable, DMBoundingBox
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double*) override { return E_NOTIMPL; }

  // DMPlaneData
  HRESULT STDMETHODCALLTYPE GetPlaneData(double*, double*) override { return E_NOTIMPL; }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPlane3)

}  // namespace ov::geometry
