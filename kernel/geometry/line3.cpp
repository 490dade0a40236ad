// OVGeoLine3: an unbounded line in space, parameterised by arc length from its
// origin. The importer creates it for straight edges; the topology evaluates
// it through DMCurve3Eval.
#include "curve_flag_tables.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "line_eval.h"
#include "line_geometry.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "vector_variants.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoLine3,
                                      "IOVDispGeoLine3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, ZO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, ZD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, Origin),
                                          OV_DISP_PROPERTY(IOVDispGeoLine3, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// Straight: open and planar.
constexpr Curve3Flags kLine3Flags{kFlag0, kFlag0, kFlag1, kFlag0};

// The only geometry class without an IDispatch entry: its dispatch twin is
// reached only by asking for IOVDispGeoLine3 itself.
class OVGeoLine3 : public GeometryObject<OVGeoLine3>,
                   public IOVGeoLine3,
                   public DualInterface<IOVDispGeoLine3>,
                   public IOVGeoCurve3,
                   public DMLine3Data,
                   public LineCurveEval<OVGeoLine3, DMCurve3Eval, GeoVector3>,
                   public Curve3FlagQueries<kLine3Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoLine3, OV_INTERFACE(IOVGeoLine3), OV_INTERFACE(IOVDispGeoLine3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMLine3Data),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoLine3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoLine3};
    return list;
  }

  // Record: origin, then the direction exactly as stored (Load does not
  // normalise it).
  using Data = LineData3;
  static void WriteData(StreamRecordWriter& w, const Data& line) {
    w.Vector(line.origin);
    w.Vector(line.direction);
  }
  static void ReadData(StreamRecordReader& r, Data& line) {
    line.origin = r.Vector3();
    line.direction = r.Vector3();
  }
  Data data_;

  // IOVGeoLine3: does not count as a change.
  HRESULT STDMETHODCALLTYPE SetLineData(double* pBasePoint, double* pAxisVector) override {
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector);
      data_ = {LoadVector3(pBasePoint), LineDirection(LoadVector3(pAxisVector))};
    });
  }

  // IOVDispGeoLine3: a direction put renormalises the whole direction, so
  // reading back a coordinate generally differs from what was written.
  HRESULT STDMETHODCALLTYPE put_XO(double v) override {
    return PutProperty([&] { data_.origin.x = v; });
  }
  HRESULT STDMETHODCALLTYPE get_XO(double* v) override { return Get(v, data_.origin.x); }
  HRESULT STDMETHODCALLTYPE put_YO(double v) override {
    return PutProperty([&] { data_.origin.y = v; });
  }
  HRESULT STDMETHODCALLTYPE get_YO(double* v) override { return Get(v, data_.origin.y); }
  HRESULT STDMETHODCALLTYPE put_ZO(double v) override {
    return PutProperty([&] { data_.origin.z = v; });
  }
  HRESULT STDMETHODCALLTYPE get_ZO(double* v) override { return Get(v, data_.origin.z); }
  HRESULT STDMETHODCALLTYPE put_XD(double v) override {
    return PutProperty([&] { data_.direction.x = v, Renormalize(); });
  }
  HRESULT STDMETHODCALLTYPE get_XD(double* v) override { return Get(v, data_.direction.x); }
  HRESULT STDMETHODCALLTYPE put_YD(double v) override {
    return PutProperty([&] { data_.direction.y = v, Renormalize(); });
  }
  HRESULT STDMETHODCALLTYPE get_YD(double* v) override { return Get(v, data_.direction.y); }
  HRESULT STDMETHODCALLTYPE put_ZD(double v) override {
    return PutProperty([&] { data_.direction.z = v, Renormalize(); });
  }
  HRESULT STDMETHODCALLTYPE get_ZD(double* v) override { return Get(v, data_.direction.z); }
  HRESULT STDMETHODCALLTYPE put_Origin(VARIANT v) override {
    return PutProperty([&] { data_.origin = VariantToVector3(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Origin(VARIANT* v) override {
    return ComBoundary([&] { VectorToVariant(data_.origin, v); });
  }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT v) override {
    return PutProperty([&] { data_.direction = LineDirection(VariantToVector3(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT* v) override {
    return ComBoundary([&] { VectorToVariant(data_.direction, v); });
  }

  // DMLine3Data
  HRESULT STDMETHODCALLTYPE GetLineData(double* point, double* direction) override {
    return ComBoundary([&] {
      RequireArrays(point, direction);
      StoreVector3(point, 0, data_.origin);
      StoreVector3(direction, 0, data_.direction);
    });
  }

 private:
  static HRESULT Get(double* out, double value) {
    return ComBoundary([&] { Deref(out) = value; });
  }
  void Renormalize() { data_.direction = LineDirection(data_.direction); }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoLine3)

}  // namespace ov::geometry
