// OVGeoPoint3: a 3D point, the geometry of every topology vertex. It draws
// itself as one GL point and reports itself as a degenerate box.
#include <array>

#include "dispatch_out.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/gl_renderer.h"
#include "platform/class_factory.h"
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"
#include "transform_source.h"
#include "kernel/dm_unsupported.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPoint3>::Info() {
  namespace id = dispid::IOVDispGeoPoint3;
  static const DispInterfaceInfo info{
      IID_IOVDispGeoPoint3,
      "IOVDispGeoPoint3",
      {
          DispMethod<&IOVDispGeoPoint3::set_COORD>("set_COORD", id::set_COORD),
          DispMember{"get_COORD", id::get_COORD, DISPATCH_METHOD, {VT_VARIANT, VT_VARIANT, VT_VARIANT}, VT_EMPTY,
                     [](void* iface, VARIANT* args, VARIANT*) -> HRESULT {
                       double v[3];
                       HRESULT hr = static_cast<IOVDispGeoPoint3*>(iface)->get_COORD(&v[0], &v[1], &v[2]);
                       for (int i = 0; i < 3 && SUCCEEDED(hr); ++i) hr = geometry::WriteOutDouble(args[i], v[i]);
                       return hr;
                     }},
      }};
  return info;
}

namespace ov::geometry {

namespace {

constexpr GLenum kGlPoints = 0;

// DMMonikerSource of a point, made on request: its calls answer E_NOTIMPL,
// and every vertex of a model has a point that would otherwise carry a
// pointer for it.
class PointMonikerSource final : public ComTearOff<PointMonikerSource, MonikerSourceUnsupported> {
 public:
  explicit PointMonikerSource(IUnknown* point) : point_(point) {}
  IUnknown& Owner() const { return *point_.get(); }

 private:
  ComPtr<IUnknown> point_;
};

// A model has one for each of its vertices (in the shared pool, as every
// geometry object).
class OVGeoPoint3 : public GeometryObject<OVGeoPoint3>,
                    public DualInterface<IOVDispGeoPoint3>,
                    public IOVGeoPoint3,
                    public IOVTransformable,
                    public DMRenderable,
                    public DMBoundingBox,
                    public IOVDMPoint {
 public:
  OV_INTERFACE_TABLE(OVGeoPoint3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoPoint3), OV_INTERFACE(IOVDispGeoPoint3),
                     OV_INTERFACE(IOVGeoPoint3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVTransformable),
                     OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IOVDMPoint))

  static const CLSID& ClassId() { return CLSID_OVGeoPoint3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPoint3, &IID_IOVTransformable, &IID_DMRenderable,
                                      &IID_DMBoundingBox, &IID_DMMonikerSource};
    return list;
  }

  // DMMonikerSource, made on request (PointMonikerSource): 104 bytes a
  // point, where the pointer for it made 112 (a size class of the heap more).
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_DMMonikerSource) return E_NOINTERFACE;
    IUnknown* self = static_cast<IOVGeoPoint3*>(this);
    return ComBoundary([&] { *ppv = static_cast<DMMonikerSource*>(new PointMonikerSource(self)); });
  }

  using Data = GeoVector3;
  static void WriteData(StreamRecordWriter& w, const Data& p) { w.Vector(p); }
  static void ReadData(StreamRecordReader& r, Data& p) { p = r.Vector3(); }
  Data data_;

  // IOVDispGeoPoint3
  HRESULT STDMETHODCALLTYPE set_COORD(double x, double y, double z) override {
    data_ = {x, y, z};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_COORD(double* x, double* y, double* z) override {
    return ComBoundary([&] {
      Deref(x), Deref(y), Deref(z);
      *x = data_.x, *y = data_.y, *z = data_.z;
    });
  }

  // IOVGeoPoint3
  HRESULT STDMETHODCALLTYPE set_COORD(double* xyz) override {
    return ComBoundary([&] {
      Deref(xyz);
      data_ = {xyz[0], xyz[1], xyz[2]};
    });
  }
  HRESULT STDMETHODCALLTYPE get_COORD(double* xyz) override { return GetPointData(xyz); }

  // IOVDMPoint
  HRESULT STDMETHODCALLTYPE GetPointData(double* xyz) override {
    return ComBoundary([&] { CopyOut(Coordinates().data(), xyz, 3); });
  }

  // IOVTransformable
  HRESULT STDMETHODCALLTYPE Transform(IUnknown* source) override {
    return ComBoundary([&] {
      auto xyz = Coordinates();
      TransformBySource(source, xyz);
      data_ = {xyz[0], xyz[1], xyz[2]};
    });
  }
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

  // DMRenderable: one point, nothing else set on the renderer.
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown* renderer) override {
    return ComBoundary([&] {
      auto& gl = static_cast<DMGLRenderer&>(Deref(renderer));
      auto xyz = Coordinates();
      gl.Begin(kGlPoints);
      gl.Vertex3dv(xyz.data());
      gl.End();
    });
  }

  // DMBoundingBox: the point is both corners.
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double* box) override {
    return ComBoundary([&] {
      Deref(box);
      auto xyz = Coordinates();
      CopyOut(xyz.data(), box, 3);
      CopyOut(xyz.data(), box + 3, 3);
    });
  }

 private:
  std::array<double, 3> Coordinates() const { return {data_.x, data_.y, data_.z}; }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPoint3)

}  // namespace ov::geometry
