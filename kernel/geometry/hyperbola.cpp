// OVGeoHyperbola3 and OVGeoHyperbola2: a hyperbola by focus, directrix and
// eccentricity, in space and in the plane. It is unbounded: a parameter is a
// position along the directrix, and only points, parameters and the constants
// of the evaluation interface are answered. The math is in hyperbola_curve.h;
// the twins differ only in dimension, so one template serves both.
#include <algorithm>

#include "batch_checks.h"
#include "conic_constants.h"
#include "curve_flag_tables.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "hyperbola_curve.h"
#include "platform/class_factory.h"
#include "kernel/point_ops.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

// What differs between the dimensions: interfaces, data, record and flags.
struct Hyperbola3Traits {
  using Custom = IOVGeoHyperbola3;
  using Curve = IOVGeoCurve3;
  using Eval = DMCurve3Eval;
  using FlagQueries = Curve3FlagQueries<kConic3Flags>;
  using Data = Hyperbola3Data;
  using Point = GeoVector3;
  static const CLSID& ClassId() { return CLSID_OVGeoHyperbola3; }

  static Data FromFocus(const Point& f, const Point& d, const Point& v, double e) {
    return Hyperbola3FromFocus(f, d, v, e);
  }
  static const Point& DirectrixVector(const Data& h) { return h.frame.xDirection; }

  // Record: focus, directrix point, eccentricity, then the frame.
  static void WriteData(StreamRecordWriter& w, const Data& h) {
    w.Vector(h.focus);
    w.Vector(h.directrixPoint);
    w.F64(h.eccentricity);
    w.Frame(h.frame);
  }
  static void ReadData(StreamRecordReader& r, Data& h) {
    h.focus = r.Vector3();
    h.directrixPoint = r.Vector3();
    h.eccentricity = r.F64();
    h.frame = r.Frame();
  }
};

struct Hyperbola2Traits {
  using Custom = IOVGeoHyperbola2;
  using Curve = IOVGeoCurve2;
  using Eval = DMCurve2Eval;
  using FlagQueries = Curve2FlagQueries<kConic2Flags>;
  using Data = Hyperbola2Data;
  using Point = GeoVector2;
  static const CLSID& ClassId() { return CLSID_OVGeoHyperbola2; }

  static Data FromFocus(const Point& f, const Point& d, const Point& v, double e) {
    return Hyperbola2FromFocus(f, d, v, e);
  }
  static const Point& DirectrixVector(const Data& h) { return h.directrixVector; }

  // Record: focus, directrix point, directrix vector, eccentricity.
  static void WriteData(StreamRecordWriter& w, const Data& h) {
    w.Vector(h.focus);
    w.Vector(h.directrixPoint);
    w.Vector(h.directrixVector);
    w.F64(h.eccentricity);
  }
  static void ReadData(StreamRecordReader& r, Data& h) {
    h.focus = r.Vector2();
    h.directrixPoint = r.Vector2();
    h.directrixVector = r.Vector2();
    h.eccentricity = r.F64();
  }
};

template <class Traits>
class Hyperbola : public GeometryObject<Hyperbola<Traits>>,
                  public Traits::Custom,
                  public Traits::Curve,
                  public CurveEvalUnsupported<typename Traits::Eval>,
                  public Traits::FlagQueries {
  using Custom = typename Traits::Custom;
  using Curve = typename Traits::Curve;
  using Eval = typename Traits::Eval;
  using Point = typename Traits::Point;

 public:
  OV_INTERFACE_TABLE(Hyperbola, OV_INTERFACE(Custom), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(Curve),
                     OV_INTERFACE(Eval), OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream),
                     OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return Traits::ClassId(); }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IidOf<Custom>()};
    return list;
  }

  using Data = typename Traits::Data;
  static void WriteData(StreamRecordWriter& w, const Data& h) { Traits::WriteData(w, h); }
  static void ReadData(StreamRecordReader& r, Data& h) { Traits::ReadData(r, h); }
  Data data_;

  // ---- IOVGeoHyperbola3 / IOVGeoHyperbola2 ----

  // Only a true hyperbola (e > 1) is taken. The counter stays.
  HRESULT STDMETHODCALLTYPE SetHyperbolaData(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                                             double Excentricity) override {
    return ComBoundary([&] {
      Deref(pFocusPoint), Deref(pDirectrixPoint), Deref(pDirectrixVector);
      if (!(Excentricity > 1.0)) throw ComError(E_INVALIDARG);
      data_ = Traits::FromFocus(point_ops::Load<Point>(pFocusPoint, 0), point_ops::Load<Point>(pDirectrixPoint, 0),
                                point_ops::Load<Point>(pDirectrixVector, 0), Excentricity);
    });
  }

  // The directrix point is the foot of the perpendicular from the focus.
  HRESULT STDMETHODCALLTYPE GetHyperbolaData(double* pFocusPoint, double* pDirectrixPoint, double* pDirectrixVector,
                                             double* Excentricity) override {
    return ComBoundary([&] {
      Deref(pFocusPoint), Deref(pDirectrixPoint), Deref(pDirectrixVector), Deref(Excentricity);
      point_ops::Store(pFocusPoint, 0, data_.focus);
      point_ops::Store(pDirectrixPoint, 0, data_.directrixPoint);
      point_ops::Store(pDirectrixVector, 0, Traits::DirectrixVector(data_));
      *Excentricity = data_.eccentricity;
    });
  }

  // ---- DMCurve3Eval / DMCurve2Eval ----

  // No kind-data interface of the standard serves hyperbolas: the class names
  // its own custom interface.
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IidOf<Custom>(); });
  }

  // Deviations and flags are left as they are.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double*, double* params,
                                           LONG*) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, params);
      for (ULONG i = 0; i < count; ++i) params[i] = HyperbolaParamOfPoint(data_, point_ops::Load<Point>(points, i));
    });
  }

  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, points);
      for (ULONG i = 0; i < count; ++i) point_ops::Store(points, i, HyperbolaPoint(data_, params[i]));
    });
  }

  HRESULT STDMETHODCALLTYPE Reserved12(LONG* value) override {
    return ComBoundary([&] { Deref(value) = kConicConstant12; });
  }

  // Not periodic.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return ComBoundary([&] {
      Deref(period), Deref(flag);
      period[0] = 0.0;
      period[1] = 0.0;
      *flag = 0;
    });
  }

  HRESULT STDMETHODCALLTYPE Reserved14(LONG* value) override {
    return ComBoundary([&] { Deref(value) = kConicConstant14; });
  }
};

using OVGeoHyperbola3 = Hyperbola<Hyperbola3Traits>;
using OVGeoHyperbola2 = Hyperbola<Hyperbola2Traits>;

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoHyperbola3)
OV_GEOMETRY_FACTORY(OVGeoHyperbola2)

}  // namespace ov::geometry
