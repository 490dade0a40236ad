// OVGeoSphere: a sphere that is stored, compared and recognised by kind but
// offers no geometry: its custom setter, its kind data and its evaluation
// answer E_NOTIMPL. It is a surface that does not answer IOVGeoSurface3. Its
// centre and frame change only through Load.
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "periodic_surface_eval.h"
#include "platform/class_factory.h"
#include "sphere_surface.h"
#include "surface_match.h"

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
                    public IOVGeoSphere,
                    public DualInterface<IOVDispGeoSphere>,
                    public DMSphereData,
                    public PeriodicSurfaceEval<DMSphereData>,
                    public SurfaceMatch<OVGeoSphere, IOVGeoSphere> {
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

  // Record: the frame, then centre and radius (the reverse of the plane's,
  // cylinder's and cone's order).
  using Data = SphereSurface;
  static void WriteData(StreamRecordWriter& w, const Data& s) {
    w.Frame(s.frame);
    w.Vector(s.centre);
    w.F64(s.radius);
  }
  static void ReadData(StreamRecordReader& r, Data& s) {
    s.frame = r.Frame();
    s.centre = r.Vector3();
    s.radius = r.F64();
  }
  Data data_;

  SurfaceIdentity Identity() const { return IdentityOf(data_); }

  // IOVGeoSphere
  HRESULT STDMETHODCALLTYPE SetSphereData(double*, double) override { return E_NOTIMPL; }

  // IOVDispGeoSphere
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override {
    return PutProperty([&] { data_.radius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.radius; });
  }

  // DMSphereData
  HRESULT STDMETHODCALLTYPE Reserved1(void*, void*, void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoSphere)

}  // namespace ov::geometry
