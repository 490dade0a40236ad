// OVGeoCircle2: a full circle in a surface's parameter plane, the one class
// whose record carries no change counter. Its math is in circle_curve.h.
#include "batch_checks.h"
#include "circle_curve.h"
#include "conic_constants.h"
#include "curve_flag_tables.h"
#include "dispatch_property.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"
#include "vector_variants.h"

// Lists the four properties that callers can reach by name through IDispatch.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle2>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCircle2,
                                      "IOVDispGeoCircle2",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, XC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, YC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle2, Center),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

constexpr Curve2Flags kCircle2Flags{kFlag1, kFlag0, kFlag0};

class OVGeoCircle2 : public GeometryObject<OVGeoCircle2, RecordKind::WithoutCounter>,
                     public DualInterface<IOVDispGeoCircle2>,
                     public IOVGeoCircle2,
                     public DMCircle2Data,
                     public IOVGeoCurve2,
                     public Curve2EvalUnsupported,
                     public Curve2FlagQueries<kCircle2Flags> {
 public:
  // IDispatch is answered with the IOVDispGeoCircle2 part, so late-bound and dual callers reach
  // the same object.
  OV_INTERFACE_TABLE(OVGeoCircle2, OV_INTERFACE(IOVDispGeoCircle2), OV_INTERFACE(IOVGeoCircle2),
                     OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCircle2), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(DMCircle2Data), OV_INTERFACE(IOVGeoCurve2), OV_INTERFACE(DMCurve2Eval),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCircle2; }
  // Only IOVGeoCircle2 is reported to ISupportErrorInfo as giving rich error information.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCircle2};
    return list;
  }

  // The record (after the version, with no counter): centre, radius.
  using Data = Circle2;
  // WriteData and ReadData must keep the same order, centre then radius; changing one alone makes
  // saved streams unreadable.
  static void WriteData(StreamRecordWriter& w, const Data& d) {
    w.Vector(d.centre);
    w.F64(d.radius);
  }
  static void ReadData(StreamRecordReader& r, Data& d) {
    d.centre = r.Vector2();
    d.radius = r.F64();
  }
  Data data_;

  // IOVGeoCircle2. The angle is always measured from the u axis, so the
  // reference direction of SetCircleData2 is not read.
  HRESULT STDMETHODCALLTYPE SetCircleData(double* pBasePoint, double Radius) override {
    // Stores directly instead of through PutProperty, so the change counter does not move; the
    // pointer check comes before any store.
    return ComBoundary([&] {
      RequireArrays(pBasePoint);
      data_.centre = LoadVector2(pBasePoint);
      data_.radius = Radius;
    });
  }
  HRESULT STDMETHODCALLTYPE SetCircleData2(double* pBasePoint, double*, double Radius) override {
    return SetCircleData(pBasePoint, Radius);
  }

  // IOVDispGeoCircle2
  HRESULT STDMETHODCALLTYPE put_XC(double value) override {
    return PutProperty([&] { data_.centre.x = value; });
  }
  HRESULT STDMETHODCALLTYPE get_XC(double* value) override { return Get(value, data_.centre.x); }
  HRESULT STDMETHODCALLTYPE put_YC(double value) override {
    return PutProperty([&] { data_.centre.y = value; });
  }
  HRESULT STDMETHODCALLTYPE get_YC(double* value) override { return Get(value, data_.centre.y); }
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override {
    return PutProperty([&] { data_.radius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override { return Get(value, data_.radius); }
  HRESULT STDMETHODCALLTYPE put_Center(VARIANT value) override {
    // VariantToVector2 runs before the assignment, so a VARIANT it cannot convert leaves both the
    // centre and the counter as they were.
    return PutProperty([&] { data_.centre = VariantToVector2(value); });
  }
  HRESULT STDMETHODCALLTYPE get_Center(VARIANT* value) override {
    return ComBoundary([&] { VectorToVariant(data_.centre, value); });
  }

  // DMCircle2Data: every output optional.
  HRESULT STDMETHODCALLTYPE GetCircleData(double* centre, double* radius) override {
    // Not wrapped in ComBoundary and checks nothing: null outputs are skipped, and the call
    // returns S_OK even when both are null.
    if (centre) StoreVector2(centre, 0, data_.centre);
    if (radius) *radius = data_.radius;
    return S_OK;
  }

  // DMCurve2Eval. The 2D circle gives no extents, end points or derivatives.
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMCircle2Data; });
  }
  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return ComBoundary([&] {
      RequireArrays(first, last);
      *first = 0.0, *last = kTwoPi;
    });
  }
  // Deviations are 0; flag 2 marks a point at the centre, whose angle says nothing.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* params, LONG* flags) override {
    return ComBoundary([&] {
      // A count of 0 is refused here, while GetTangents accepts it.
      RefuseEmptyBatch(count);
      RequireArrays(points, params);
      FillIfGiven(deviations, count, 0.0);
      // Parameters are stored for every point first; flags are a second pass, which the early
      // return skips when no flag array is given.
      for (ULONG i = 0; i < count; ++i) params[i] = ProjectOntoCircle(data_, LoadVector2(points, i));
      if (!flags) return;
      // A point equal to the centre, say (1, 1) for a centre at (1, 1), gets flag 2; any other
      // point gets 0.
      for (ULONG i = 0; i < count; ++i) flags[i] = Equal2(LoadVector2(points, i), data_.centre) ? 2 : 0;
    });
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, points);
      // Points are written packed, two doubles each, so points must hold 2 * count values.
      for (ULONG i = 0; i < count; ++i) StoreVector2(points, i, EvaluateCircle(data_, params[i]).point);
    });
  }
  // Unit tangents. Checks no count: 0 writes nothing.
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double* params, double* tangents) override {
    return ComBoundary([&] {
      RequireArraysWhenUsed(count, params, tangents);
      for (ULONG i = 0; i < count; ++i) StoreVector2(tangents, i, EvaluateCircle(data_, params[i]).tangent);
    });
  }
  // Direction T(t), curvature 1 / r; either output may be left out, not both.
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* params, double* directions,
                                          double* curvatures) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params);
      // Checked after the count and the parameter array, so a batch with neither output fails with
      // E_INVALIDARG before anything is written.
      if (!directions && !curvatures) throw ComError(E_INVALIDARG);
      for (ULONG i = 0; i < count; ++i) {
        if (directions) StoreVector2(directions, i, EvaluateCircle(data_, params[i]).tangent);
        // The curvature is the same at every parameter: a radius of 2 gives 0.5. The radius is not
        // checked, so a radius of 0 gives an IEEE infinity.
        if (curvatures) curvatures[i] = 1.0 / data_.radius;
      }
    });
  }
  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    // Both length queries depend only on the radius, not on the centre.
    return ComBoundary([&] { Deref(param) = CircleParamAtLength(data_.radius, start, length); });
  }
  HRESULT STDMETHODCALLTYPE LengthBetween(double t0, double t1, double* length) override {
    return ComBoundary([&] { Deref(length) = CircleLengthBetween(data_.radius, t0, t1); });
  }
  HRESULT STDMETHODCALLTYPE Reserved12(LONG* value) override {
    // A fixed value from the shared conic constants; nothing about this circle changes it.
    return ComBoundary([&] { Deref(value) = kConicConstant12; });
  }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return ComBoundary([&] {
      RequireArrays(period, flag);
      // Writes two doubles, 2π and 0, so period must hold two values; the flag is always 0.
      period[0] = kTwoPi, period[1] = 0.0;
      *flag = 0;
    });
  }
  HRESULT STDMETHODCALLTYPE Reserved14(LONG* value) override {
    return ComBoundary([&] { Deref(value) = kConicConstant14; });
  }

 private:
  // Shared by the scalar getters; Deref of the output runs inside ComBoundary.
  static HRESULT Get(double* out, double value) {
    return ComBoundary([&] { Deref(out) = value; });
  }
};

}  // namespace

// Registers the class with its class factory under CLSID_OVGeoCircle2.
OV_GEOMETRY_FACTORY(OVGeoCircle2)

}  // namespace ov::geometry
