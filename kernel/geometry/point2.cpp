// OVGeoPoint2: a plain 2D coordinate holder.
#include <array>

#include "dispatch_out.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "platform/class_factory.h"
#include "transform_source.h"

// get_COORD is written by hand because its two results go out through VARIANT arguments. It reads
// both coordinates into v, then writes args[0] with x and args[1] with y, stopping at the first
// failure.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPoint2>::Info() {
  namespace id = dispid::IOVDispGeoPoint2;
  static const DispInterfaceInfo info{
      IID_IOVDispGeoPoint2,
      "IOVDispGeoPoint2",
      {
          DispMethod<&IOVDispGeoPoint2::set_COORD>("set_COORD", id::set_COORD),
          DispMember{"get_COORD", id::get_COORD, DISPATCH_METHOD, {VT_VARIANT, VT_VARIANT}, VT_EMPTY,
                     [](void* iface, VARIANT* args, VARIANT*) -> HRESULT {
                       // Not initialised, but it is read only when get_COORD succeeds, since the
                       // loop does not run on failure.
                       double v[2];
                       HRESULT hr = static_cast<IOVDispGeoPoint2*>(iface)->get_COORD(&v[0], &v[1]);
                       for (int i = 0; i < 2 && SUCCEEDED(hr); ++i) hr = geometry::WriteOutDouble(args[i], v[i]);
                       return hr;
                     }},
      }};
  return info;
}

namespace ov::geometry {

namespace {

class OVGeoPoint2 : public GeometryObject<OVGeoPoint2>,
                    public IOVGeoPoint2,
                    public DualInterface<IOVDispGeoPoint2>,
                    public IOVTransformable,
                    public IOVDMPoint2 {
 public:
  OV_INTERFACE_TABLE(OVGeoPoint2, OV_INTERFACE(IOVGeoPoint2), OV_INTERFACE(IOVDispGeoPoint2),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoPoint2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVTransformable), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IOVDMPoint2))

  static const CLSID& ClassId() { return CLSID_OVGeoPoint2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoPoint2};
    return list;
  }

  using Data = GeoVector2;
  // The record holds x and then y, through the same Vector call that the plane uses for its
  // origin.
  static void WriteData(StreamRecordWriter& w, const Data& p) { w.Vector(p); }
  static void ReadData(StreamRecordReader& r, Data& p) { p = r.Vector2(); }
  Data data_;

  // IOVGeoPoint2
  HRESULT STDMETHODCALLTYPE set_COORD(double* xy) override {
    // Deref refuses a null array before anything is read; xy must hold two doubles.
    return ComBoundary([&] {
      Deref(xy);
      data_ = {xy[0], xy[1]};
    });
  }
  // Shares GetPointData's copy and its null check.
  HRESULT STDMETHODCALLTYPE get_COORD(double* xy) override { return GetPointData(xy); }

  // IOVDispGeoPoint2
  HRESULT STDMETHODCALLTYPE set_COORD(double x, double y) override {
    // Cannot fail, so it needs no ComBoundary.
    data_ = {x, y};
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_COORD(double* x, double* y) override {
    return ComBoundary([&] {
      // Both pointers are checked before either is written, so a null y leaves x untouched.
      Deref(x), Deref(y);
      *x = data_.x, *y = data_.y;
    });
  }

  // IOVDMPoint2
  HRESULT STDMETHODCALLTYPE GetPointData(double* xy) override {
    // CopyOut writes both coordinates, copied from the array that Coordinates returns.
    return ComBoundary([&] { CopyOut(Coordinates().data(), xy, 2); });
  }

  // IOVTransformable
  HRESULT STDMETHODCALLTYPE Transform(IUnknown* source) override {
    // Staged through an array: data_ changes only once the source has returned.
    return ComBoundary([&] {
      auto xy = Coordinates();
      TransformBySource(source, xy);
      data_ = {xy[0], xy[1]};
    });
  }
  // Accepts any source and keeps nothing of it.
  HRESULT STDMETHODCALLTYPE SetTransformSource(IUnknown*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE TransformedCopy(IUnknown*, IUnknown**) override { return E_NOTIMPL; }

 private:
  std::array<double, 2> Coordinates() const { return {data_.x, data_.y}; }
};

}  // namespace

// Registers the class factory, so that OVGeoPoint2 can be created by its class id.
OV_GEOMETRY_FACTORY(OVGeoPoint2)

}  // namespace ov::geometry
