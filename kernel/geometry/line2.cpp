// OVGeoLine2: an unbounded line in a surface's parameter plane, parameterised
// by arc length from its origin; the topology's half-edges evaluate it through
// DMCurve2Eval.
#include "curve_flag_tables.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "line_eval.h"
#include "line_geometry.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "vector_variants.h"

// The property table of IOVDispGeoLine2. Late-bound callers reach it through IDispatch, which the
// interface table below maps to IOVDispGeoLine2. It lists the four single coordinates first, then
// the two whole vectors.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine2>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoLine2,
                                      "IOVDispGeoLine2",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, XO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, YO),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, Origin),
                                          OV_DISP_PROPERTY(IOVDispGeoLine2, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// Straight: open.
constexpr Curve2Flags kLine2Flags{kFlag0, kFlag0, kFlag0};

// Every interface this line answers is in the table below, IDispatch and DMLine2Data included, so
// nothing is made on request as OVGeoLine3 does. The evaluation comes from LineCurveEval, and its
// open, straight flags come from kLine2Flags.
class OVGeoLine2 : public GeometryObject<OVGeoLine2>,
                   public IOVGeoLine2,
                   public DualInterface<IOVDispGeoLine2>,
                   public IOVGeoCurve2,
                   public DMLine2Data,
                   public LineCurveEval<OVGeoLine2, DMCurve2Eval, GeoVector2>,
                   public Curve2FlagQueries<kLine2Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoLine2, OV_INTERFACE(IOVGeoLine2), OV_INTERFACE(IOVDispGeoLine2),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoLine2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMLine2Data), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoLine2; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoLine2};
    return list;
  }

  // Record: origin, then the direction exactly as stored (Load does not
  // normalise it).
  using Data = LineData2;
  // WriteData and ReadData must keep the same order, origin then direction, two doubles each;
  // swapping either one would make saved records read back with the vectors exchanged.
  static void WriteData(StreamRecordWriter& w, const Data& line) {
    w.Vector(line.origin);
    w.Vector(line.direction);
  }
  static void ReadData(StreamRecordReader& r, Data& line) {
    line.origin = r.Vector2();
    line.direction = r.Vector2();
  }
  // LineCurveEval reads this member through Derived::data_, so it has to stay public and keep this
  // name.
  Data data_;

  // IOVGeoLine2: does not count as a change.
  HRESULT STDMETHODCALLTYPE SetLineData(double* pBasePoint, double* pAxisVector) override {
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector);
      // RequireArrays checks both pointers before either is read. Only the axis passes through
      // LineDirection; the base point is stored as given.
      data_ = {LoadVector2(pBasePoint), LineDirection(LoadVector2(pAxisVector))};
    });
  }

  // IOVDispGeoLine2: a direction put renormalises the whole direction, so
  // reading back a coordinate generally differs from what was written.
  HRESULT STDMETHODCALLTYPE put_XO(double v) override {
    return PutProperty([&] { data_.origin.x = v; });
  }
  HRESULT STDMETHODCALLTYPE get_XO(double* v) override { return Get(v, data_.origin.x); }
  HRESULT STDMETHODCALLTYPE put_YO(double v) override {
    return PutProperty([&] { data_.origin.y = v; });
  }
  HRESULT STDMETHODCALLTYPE get_YO(double* v) override { return Get(v, data_.origin.y); }
  HRESULT STDMETHODCALLTYPE put_XD(double v) override {
    // The comma operator runs the assignment first, then Renormalize on the new pair. For example,
    // direction (0,1) with put_XD(1) becomes (1,1) and is then renormalised, so get_XD returns
    // about 0.707, not 1.
    return PutProperty([&] { data_.direction.x = v, Renormalize(); });
  }
  HRESULT STDMETHODCALLTYPE get_XD(double* v) override { return Get(v, data_.direction.x); }
  HRESULT STDMETHODCALLTYPE put_YD(double v) override {
    return PutProperty([&] { data_.direction.y = v, Renormalize(); });
  }
  HRESULT STDMETHODCALLTYPE get_YD(double* v) override { return Get(v, data_.direction.y); }
  HRESULT STDMETHODCALLTYPE put_Origin(VARIANT v) override {
    return PutProperty([&] { data_.origin = VariantToVector2(v); });
  }
  HRESULT STDMETHODCALLTYPE get_Origin(VARIANT* v) override {
    // A VARIANT getter cannot go through Get, which writes one double, so it calls ComBoundary
    // itself around VectorToVariant.
    return ComBoundary([&] { VectorToVariant(data_.origin, v); });
  }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT v) override {
    // The whole new vector is normalised at once here, unlike put_XD and put_YD, where the other
    // stored coordinate is mixed into the result.
    return PutProperty([&] { data_.direction = LineDirection(VariantToVector2(v)); });
  }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT* v) override {
    return ComBoundary([&] { VectorToVariant(data_.direction, v); });
  }

  // DMLine2Data
  HRESULT STDMETHODCALLTYPE GetLineData(double* point, double* direction) override {
    return ComBoundary([&] {
      RequireArrays(point, direction);
      // Each array gets two doubles from index 0: point receives the origin as stored, direction
      // receives the stored direction.
      StoreVector2(point, 0, data_.origin);
      StoreVector2(direction, 0, data_.direction);
    });
  }

 private:
  static HRESULT Get(double* out, double value) {
    // The write goes through Deref inside ComBoundary, so each scalar getter shares this one path
    // for a bad out pointer.
    return ComBoundary([&] { Deref(out) = value; });
  }
  // Shared by put_XD and put_YD, after one coordinate of the direction has changed.
  void Renormalize() { data_.direction = LineDirection(data_.direction); }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoLine2)

}  // namespace ov::geometry
