// OVGeoCone3: an unbounded circular cone. The object already answers every
// interface of the class; until the cone's data lands, each of their methods
// answers E_NOTIMPL.
#include "dispatch_property.h"
#include "empty_record.h"
#include "geometry_classes.h"
#include "platform/class_factory.h"
#include "unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCone3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCone3,
                                      "IOVDispGeoCone3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, DO),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Alpha),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Beta),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCone3, HalfAngle),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoCone3 : public GeometryObject<OVGeoCone3>,
                   public EmptyRecord,
                   public IOVGeoCone3,
                   public DualInterface<IOVDispGeoCone3>,
                   public DMConeData,
                   public SurfaceEvalUnsupported,
                   public IOVGeoSurface3,
                   public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  OV_INTERFACE_TABLE(OVGeoCone3, OV_INTERFACE(IOVGeoCone3), OV_INTERFACE(IOVDispGeoCone3),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCone3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMConeData), OV_INTERFACE(DMSurfaceEval), OV_INTERFACE(IOVGeoSurface3),
                     OV_INTERFACE(IOVGeoSurfaceMatch), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCone3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCone3, &IID_IOVGeoSurface3};
    return list;
  }

  // IOVGeoCone3
  HRESULT STDMETHODCALLTYPE SetConeData(double*, double*, double, double, CHAR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetConeData2(double*, double*, double*, double, double, CHAR) override { return E_NOTIMPL; }

  // IOVDispGeoCone3
  HRESULT STDMETHODCALLTYPE put_DO(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DO(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Alpha(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Alpha(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Beta(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Beta(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Radius(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Radius(double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_HalfAngle(double) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_HalfAngle(double*) override { return E_NOTIMPL; }

  // DMConeData
  HRESULT STDMETHODCALLTYPE GetConeData(double*, double*, double*, double*, BYTE*) override { return E_NOTIMPL; }

  // IOVGeoSurfaceMatch
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown*, SHORT*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoCone3)

}  // namespace ov::geometry
