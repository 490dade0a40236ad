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
#include "platform/com_tear_off.h"
#include "platform/slab_pool.h"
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
// reached only by asking for IOVDispGeoLine3 itself, and is made on request
// (Line3Dispatch below): nothing that imports, saves or draws a model asks a
// line for it, and a model holds hundreds of thousands of lines. The
// classifying IOVGeoCurve3, which has no methods, is answered by the
// IOVGeoLine3 pointer; ISupportErrorInfo and the persistence interfaces are
// made on request too (GeometryObjectOnRequest), and so is DMLine3Data
// (Line3Data below): 80 bytes a line.
class OVGeoLine3 : public GeometryObjectOnRequest<OVGeoLine3>,
                   public IOVGeoLine3,
                   public LineCurveEval<OVGeoLine3, DMCurve3Eval, GeoVector3>,
                   public Curve3FlagQueries<kLine3Flags> {
 public:
  OV_INTERFACE_TABLE(OVGeoLine3, OV_INTERFACE(IOVGeoLine3), OV_INTERFACE_AS(IID_IOVGeoCurve3, IOVGeoLine3),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IOVChangeCount))

  // IOVDispGeoLine3, ISupportErrorInfo, IPersist and IPersistStream, made on
  // request.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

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

  // IOVDispGeoLine3, answered through Line3Dispatch: a direction put
  // renormalises the whole direction, so reading back a coordinate generally
  // differs from what was written.
  HRESULT put_XO(double v) {
    return PutProperty([&] { data_.origin.x = v; });
  }
  HRESULT get_XO(double* v) { return Get(v, data_.origin.x); }
  HRESULT put_YO(double v) {
    return PutProperty([&] { data_.origin.y = v; });
  }
  HRESULT get_YO(double* v) { return Get(v, data_.origin.y); }
  HRESULT put_ZO(double v) {
    return PutProperty([&] { data_.origin.z = v; });
  }
  HRESULT get_ZO(double* v) { return Get(v, data_.origin.z); }
  HRESULT put_XD(double v) {
    return PutProperty([&] { data_.direction.x = v, Renormalize(); });
  }
  HRESULT get_XD(double* v) { return Get(v, data_.direction.x); }
  HRESULT put_YD(double v) {
    return PutProperty([&] { data_.direction.y = v, Renormalize(); });
  }
  HRESULT get_YD(double* v) { return Get(v, data_.direction.y); }
  HRESULT put_ZD(double v) {
    return PutProperty([&] { data_.direction.z = v, Renormalize(); });
  }
  HRESULT get_ZD(double* v) { return Get(v, data_.direction.z); }
  HRESULT put_Origin(VARIANT v) {
    return PutProperty([&] { data_.origin = VariantToVector3(v); });
  }
  HRESULT get_Origin(VARIANT* v) {
    return ComBoundary([&] { VectorToVariant(data_.origin, v); });
  }
  HRESULT put_Direction(VARIANT v) {
    return PutProperty([&] { data_.direction = LineDirection(VariantToVector3(v)); });
  }
  HRESULT get_Direction(VARIANT* v) {
    return ComBoundary([&] { VectorToVariant(data_.direction, v); });
  }

  // DMLine3Data, through the object made on request
  HRESULT GetLineData(double* point, double* direction) {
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

// IOVDispGeoLine3 of a line: each call is the line's own.
class Line3Dispatch final : public ComTearOff<Line3Dispatch, DualInterface<IOVDispGeoLine3>> {
 public:
  explicit Line3Dispatch(OVGeoLine3& line) : line_(static_cast<IOVGeoLine3*>(&line)) {}
  IUnknown& Owner() const { return *line_.get(); }

  HRESULT STDMETHODCALLTYPE put_XO(double v) override { return Line().put_XO(v); }
  HRESULT STDMETHODCALLTYPE get_XO(double* v) override { return Line().get_XO(v); }
  HRESULT STDMETHODCALLTYPE put_YO(double v) override { return Line().put_YO(v); }
  HRESULT STDMETHODCALLTYPE get_YO(double* v) override { return Line().get_YO(v); }
  HRESULT STDMETHODCALLTYPE put_ZO(double v) override { return Line().put_ZO(v); }
  HRESULT STDMETHODCALLTYPE get_ZO(double* v) override { return Line().get_ZO(v); }
  HRESULT STDMETHODCALLTYPE put_XD(double v) override { return Line().put_XD(v); }
  HRESULT STDMETHODCALLTYPE get_XD(double* v) override { return Line().get_XD(v); }
  HRESULT STDMETHODCALLTYPE put_YD(double v) override { return Line().put_YD(v); }
  HRESULT STDMETHODCALLTYPE get_YD(double* v) override { return Line().get_YD(v); }
  HRESULT STDMETHODCALLTYPE put_ZD(double v) override { return Line().put_ZD(v); }
  HRESULT STDMETHODCALLTYPE get_ZD(double* v) override { return Line().get_ZD(v); }
  HRESULT STDMETHODCALLTYPE put_Origin(VARIANT v) override { return Line().put_Origin(v); }
  HRESULT STDMETHODCALLTYPE get_Origin(VARIANT* v) override { return Line().get_Origin(v); }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT v) override { return Line().put_Direction(v); }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT* v) override { return Line().get_Direction(v); }

 private:
  OVGeoLine3& Line() const { return *static_cast<OVGeoLine3*>(line_.get()); }

  ComPtr<IOVGeoLine3> line_;
};

// DMLine3Data of a line, made on request from the shared pool: the kernel
// writer reads each line once through it, and the line carries no pointer
// for it.
class Line3Data final : public ComTearOff<Line3Data, DMLine3Data>, public PooledStorage {
 public:
  explicit Line3Data(OVGeoLine3& line) : line_(static_cast<IOVGeoLine3*>(&line)) {}
  IUnknown& Owner() const { return *line_.get(); }

  HRESULT STDMETHODCALLTYPE GetLineData(double* point, double* direction) override {
    return static_cast<OVGeoLine3*>(line_.get())->GetLineData(point, direction);
  }

 private:
  ComPtr<IOVGeoLine3> line_;
};

HRESULT OVGeoLine3::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_DMLine3Data) return ComBoundary([&] { *ppv = static_cast<DMLine3Data*>(new Line3Data(*this)); });
  if (riid != IID_IOVDispGeoLine3) return AnswerOnRequest(*this, static_cast<IOVGeoLine3*>(this), riid, ppv);
  return ComBoundary([&] { *ppv = static_cast<IOVDispGeoLine3*>(new Line3Dispatch(*this)); });
}

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoLine3)

}  // namespace ov::geometry
