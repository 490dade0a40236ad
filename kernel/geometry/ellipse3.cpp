// OVGeoEllipse3: a full ellipse in space, evaluated in closed form and measured
// along its length on a chain of chords. The math is in ellipse_curve.h.
#include "batch_checks.h"
#include "conic_constants.h"
#include "curve_flag_tables.h"
#include "ellipse_curve.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

// SetEllipseData fills data_, the DMEllipse3Data and DMCurve3Eval members answer from it, and
// WriteData and ReadData persist it. Length queries go through EllipseParamAtLength and
// EllipseLengthBetween.
class OVGeoEllipse3 : public GeometryObject<OVGeoEllipse3>,
                      public IOVGeoEllipse3,
                      public DMEllipse3Data,
                      public IOVGeoCurve3,
                      public Curve3EvalUnsupported,
                      public Curve3FlagQueries<kEllipse3Flags> {
 public:
  // The interface table has no dispatch entries, unlike the cone and cylinder.
  OV_INTERFACE_TABLE(OVGeoEllipse3, OV_INTERFACE(IOVGeoEllipse3), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMEllipse3Data), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoEllipse3; }
  // Only IOVGeoEllipse3 is listed, returned as a span over a static array.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoEllipse3};
    return list;
  }

  // Record: centre, a, b, then the frame.
  using Data = EllipseData;
  // Writes in the order that ReadData reads: centre, majorRadius, minorRadius, frame.
  static void WriteData(StreamRecordWriter& w, const Data& e) {
    w.Vector(e.centre);
    w.F64(e.majorRadius);
    w.F64(e.minorRadius);
    w.Frame(e.frame);
  }
  // Must stay in step with WriteData.
  static void ReadData(StreamRecordReader& r, Data& e) {
    e.centre = r.Vector3();
    e.majorRadius = r.F64();
    e.minorRadius = r.F64();
    e.frame = r.Frame();
  }
  Data data_;

  // IOVGeoEllipse3: the last argument is the value b / a. The counter stays.
  HRESULT STDMETHODCALLTYPE SetEllipseData(double* pBasePoint, double* pAxisVector, double* pMajorAxis,
                                           double pMinorMajorRatio) override {
    return ComBoundary([&] {
      // All three arrays are checked before anything is read. data_ is then replaced whole, so a
      // null argument leaves the old ellipse intact.
      Deref(pBasePoint), Deref(pAxisVector), Deref(pMajorAxis);
      data_ =
          EllipseFromAxes(LoadVector3(pBasePoint), LoadVector3(pAxisVector), LoadVector3(pMajorAxis), pMinorMajorRatio);
    });
  }

  // DMEllipse3Data: centre, axis, the major axis a X and b / a.
  HRESULT STDMETHODCALLTYPE GetEllipseData(double* centre, double* axis, double* majorAxis, double* ratio) override {
    return ComBoundary([&] {
      // All four outputs are required before any is written.
      Deref(centre), Deref(axis), Deref(majorAxis), Deref(ratio);
      StoreVector3(centre, 0, data_.centre);
      StoreVector3(axis, 0, data_.frame.axis);
      // Scales the unit x direction by a; for example, (1,0,0) with a = 3 gives (3,0,0).
      StoreVector3(majorAxis, 0, Scale3(data_.frame.xDirection, data_.majorRadius));
      *ratio = EllipseRatio(data_);
    });
  }

  // ---- DMCurve3Eval ----

  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMEllipse3Data; });
  }

  // Closed: both ends are P(0).
  HRESULT STDMETHODCALLTYPE GetEndPoints(double* start, double* end) override {
    return ComBoundary([&] {
      Deref(start), Deref(end);
      // The point at kEllipseFirst is computed once and written to both outputs.
      const GeoVector3 p = EllipsePoint(data_, kEllipseFirst);
      StoreVector3(start, 0, p);
      StoreVector3(end, 0, p);
    });
  }

  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return ComBoundary([&] {
      Deref(first), Deref(last);
      *first = kEllipseFirst;
      *last = kEllipseLast;
    });
  }

  // Deviations are all 0. A flag is 2 for a point at the centre, else 0.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* params, LONG* flags) override {
    // All params are written before any flag. A null flags array ends the lambda early, and each
    // flag compares the point with the centre through Equal3.
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, params);
      FillIfGiven(deviations, count, 0.0);
      for (ULONG i = 0; i < count; ++i) params[i] = EllipseParamOfPoint(data_, LoadVector3(points, i));
      if (!flags) return;
      for (ULONG i = 0; i < count; ++i) flags[i] = Equal3(LoadVector3(points, i), data_.centre) ? 2 : 0;
    });
  }

  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, points);
      // One EllipsePoint call per parameter; count 0 is refused.
      for (ULONG i = 0; i < count; ++i) StoreVector3(points, i, EllipsePoint(data_, params[i]));
    });
  }

  // The derivative P'(t), not a unit vector.
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double* params, double* tangents) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, tangents);
      for (ULONG i = 0; i < count; ++i) StoreVector3(tangents, i, EllipseDerivative(data_, params[i]));
    });
  }

  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    return ComBoundary([&] {
      // A negative length throws before param is touched. param is set to 0 once Deref passes and
      // then overwritten with the result.
      if (length < 0.0) throw ComError(E_INVALIDARG);
      Deref(param) = 0.0;
      *param = EllipseParamAtLength(data_, start, length);
    });
  }

  HRESULT STDMETHODCALLTYPE LengthBetween(double t0, double t1, double* length) override {
    return ComBoundary([&] {
      // t1 less than t0 is refused, while t0 equal to t1 is accepted and goes to
      // EllipseLengthBetween.
      if (t1 < t0) throw ComError(E_INVALIDARG);
      Deref(length) = 0.0;
      *length = EllipseLengthBetween(data_, t0, t1);
    });
  }

  HRESULT STDMETHODCALLTYPE Reserved12(LONG* value) override {
    // Returns kConicConstant12 from conic_constants.h.
    return ComBoundary([&] { Deref(value) = kConicConstant12; });
  }

  // Periodic with period 2 pi from 0.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    // period[0] is the period 2 pi and period[1] its start, 0.
    return ComBoundary([&] {
      Deref(period), Deref(flag);
      period[0] = kTwoPi;
      period[1] = 0.0;
      *flag = 0;
    });
  }

  HRESULT STDMETHODCALLTYPE Reserved14(LONG* value) override {
    // Returns kConicConstant14 from conic_constants.h.
    return ComBoundary([&] { Deref(value) = kConicConstant14; });
  }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoEllipse3)

}  // namespace ov::geometry
