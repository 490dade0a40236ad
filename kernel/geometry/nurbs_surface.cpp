// OVGeoNurbsSurface: a rational B-spline surface. The object already answers
// every interface of the class; until the surface's data lands, each of their
// methods answers E_NOTIMPL.
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

namespace ov::geometry {

namespace {

// The class has no dual interface of its own: it hands out its
// IOVGeoSurfaceMatch for IDispatch, which offers no type information.
class OVGeoNurbsSurface : public GeometryObject<OVGeoNurbsSurface>,
                          public EmptyRecord,
                          public IOVGeoNurbsSurface,
                          public NoTypeInfoDispatch<IOVGeoSurfaceMatch>,
                          public IOVGeoSurface3,
                          public SurfaceEvalUnsupported,
                          public DMBSplineSurfaceData {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbsSurface, OV_INTERFACE(IOVGeoNurbsSurface),
                     OV_INTERFACE_AS(IID_IDispatch, IOVGeoSurfaceMatch), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVGeoSurface3), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(DMBSplineSurfaceData),
                     OV_INTERFACE(IOVGeoSurfaceMatch), OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream))

  static const CLSID& ClassId() { return CLSID_OVGeoNurbsSurface; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbsSurface};
    return list;
  }

  // IOVGeoNurbsSurface
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT*, INT*, CHAR, CHAR*, CHAR*, CHAR, double*, double*, double*,
                                           double*) override {
    return E_NOTIMPL;
  }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }

  // DMBSplineSurfaceData
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG*, LONG*, LONG*, BYTE*, BYTE*, BYTE*, BYTE*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG, LONG, LONG, LONG, double*, double*, double*, double*) override {
    return E_NOTIMPL;
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbsSurface)

}  // namespace ov::geometry
