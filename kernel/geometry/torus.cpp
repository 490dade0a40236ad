// OVGeoTorus: a torus that is stored, compared and recognised by kind but
// offers no geometry: its custom setter, its kind data and its evaluation
// answer E_NOTIMPL. Like the sphere, it is a surface that does not answer
// IOVGeoSurface3. Its centre and frame change only through Load and the
// Alpha and Beta properties, which are one and the same.
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "periodic_surface_eval.h"
#include "platform/class_factory.h"
#include "surface_match.h"
#include "torus_surface.h"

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
                   public IOVGeoTorus,
                   public DualInterface<IOVDispGeoTorus>,
                   public DMTorusData,
                   public PeriodicSurfaceEval<DMTorusData>,
                   public SurfaceMatch<OVGeoTorus, IOVGeoTorus> {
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

  // Record: the frame, then centre, major and minor radius.
  using Data = TorusSurface;
  static void WriteData(StreamRecordWriter& w, const Data& t) {
    w.Frame(t.frame);
    w.Vector(t.centre);
    w.F64(t.majorRadius);
    w.F64(t.minorRadius);
  }
  static void ReadData(StreamRecordReader& r, Data& t) {
    t.frame = r.Frame();
    t.centre = r.Vector3();
    t.majorRadius = r.F64();
    t.minorRadius = r.F64();
  }
  Data data_;

  SurfaceIdentity Identity() const { return IdentityOf(data_); }

  // IOVGeoTorus
  HRESULT STDMETHODCALLTYPE SetTorusData(double*, double*, double, double) override { return E_NOTIMPL; }

  // IOVDispGeoTorus. Alpha and Beta are not angles: both are the centre's
  // offset along the axis.
  HRESULT STDMETHODCALLTYPE put_Alpha(double value) override {
    return PutProperty([&] { MoveAlongAxis(data_, value); });
  }
  HRESULT STDMETHODCALLTYPE get_Alpha(double* value) override {
    return ComBoundary([&] { Deref(value) = OffsetAlongAxis(data_); });
  }
  HRESULT STDMETHODCALLTYPE put_Beta(double value) override { return put_Alpha(value); }
  HRESULT STDMETHODCALLTYPE get_Beta(double* value) override { return get_Alpha(value); }
  HRESULT STDMETHODCALLTYPE put_MajorRadius(double value) override {
    return PutProperty([&] { data_.majorRadius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_MajorRadius(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.majorRadius; });
  }
  HRESULT STDMETHODCALLTYPE put_MinorRadius(double value) override {
    return PutProperty([&] { data_.minorRadius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_MinorRadius(double* value) override {
    return ComBoundary([&] { Deref(value) = data_.minorRadius; });
  }

  // DMTorusData
  HRESULT STDMETHODCALLTYPE Reserved1(void*, void*, void*, void*, void*) override { return E_NOTIMPL; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoTorus)

}  // namespace ov::geometry
