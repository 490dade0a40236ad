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
// geometry object). It carries the pointers of the interfaces an import, a
// save and a drawing ask of it by the vertex: its two point interfaces, the
// dispatch one and the change counter. ISupportErrorInfo, IPersist and
// IPersistStream (asked by a save, once a point), and IOVTransformable,
// DMRenderable and DMBoundingBox (which a vertex's drawing and box do not ask:
// they read the coordinates through IOVDMPoint) are small objects made on
// request from the pool: 64 bytes a point, not 104.
class OVGeoPoint3 : public GeometryObjectOnRequest<OVGeoPoint3>,
                    public DualInterface<IOVDispGeoPoint3>,
                    public IOVGeoPoint3,
                    public IOVDMPoint {
 public:
  OV_INTERFACE_TABLE(OVGeoPoint3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoPoint3), OV_INTERFACE(IOVDispGeoPoint3),
                     OV_INTERFACE(IOVGeoPoint3), OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IOVDMPoint))

  static const CLSID& ClassId() { return CLSID_OVGeoPoint3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPoint3, &IID_IOVTransformable, &IID_DMRenderable,
                                      &IID_DMBoundingBox, &IID_DMMonikerSource};
    return list;
  }

  // DMMonikerSource, IOVTransformable, DMRenderable, DMBoundingBox, then
  // ISupportErrorInfo, IPersist and IPersistStream: each a new object that
  // answers QueryInterface as the point.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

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

  // IOVTransformable's Transform, through the object made on request.
  HRESULT Transform(IUnknown* source) {
    return ComBoundary([&] {
      auto xyz = Coordinates();
      TransformBySource(source, xyz);
      data_ = {xyz[0], xyz[1], xyz[2]};
    });
  }

  // DMRenderable: one point, nothing else set on the renderer.
  HRESULT Render(IUnknown* renderer) const {
    return ComBoundary([&] {
      auto& gl = static_cast<DMGLRenderer&>(Deref(renderer));
      auto xyz = Coordinates();
      gl.Begin(kGlPoints);
      gl.Vertex3dv(xyz.data());
      gl.End();
    });
  }

  // DMBoundingBox: the point is both corners.
  HRESULT GetBox(double* box) const {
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

// The base of an interface of a point made on request: it holds the point
// through its identity, and lives in the pool.
template <class Derived, class I>
class PointTearOff : public ComTearOff<Derived, I>, public PooledStorage {
 public:
  explicit PointTearOff(OVGeoPoint3& point) : point_(static_cast<IOVGeoPoint3*>(&point)) {}
  IUnknown& Owner() const { return *point_.get(); }

 protected:
  OVGeoPoint3& Point() const { return *static_cast<OVGeoPoint3*>(point_.get()); }

 private:
  ComPtr<IOVGeoPoint3> point_;
};

class PointTransformable final : public PointTearOff<PointTransformable, IOVTransformable> {
 public:
  using PointTearOff::PointTearOff;
  HRESULT STDMETHODCALLTYPE Transform(IUnknown* source) override { return Point().Transform(source); }
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
};

class PointRenderable final : public PointTearOff<PointRenderable, DMRenderable> {
 public:
  using PointTearOff::PointTearOff;
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown* renderer) override { return Point().Render(renderer); }
};

class PointBoundingBox final : public PointTearOff<PointBoundingBox, DMBoundingBox> {
 public:
  using PointTearOff::PointTearOff;
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double* box) override { return Point().GetBox(box); }
};

HRESULT OVGeoPoint3::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IUnknown* self = static_cast<IOVGeoPoint3*>(this);
  if (riid == IID_DMMonikerSource)
    return ComBoundary([&] { *ppv = static_cast<DMMonikerSource*>(new PointMonikerSource(self)); });
  if (riid == IID_IOVTransformable)
    return ComBoundary([&] { *ppv = static_cast<IOVTransformable*>(new PointTransformable(*this)); });
  if (riid == IID_DMRenderable)
    return ComBoundary([&] { *ppv = static_cast<DMRenderable*>(new PointRenderable(*this)); });
  if (riid == IID_DMBoundingBox)
    return ComBoundary([&] { *ppv = static_cast<DMBoundingBox*>(new PointBoundingBox(*this)); });
  return AnswerOnRequest(*this, self, riid, ppv);
}

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoPoint3)

}  // namespace ov::geometry
