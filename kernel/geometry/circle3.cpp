// OVGeoCircle3: a full circle in space. Its math is in circle_curve.h.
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

// Lists the nine properties that callers can reach by name through IDispatch: the centre's three
// parts, the axis's three parts, the radius, and the centre and axis as VARIANTs.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle3>::Info() {
  static const DispInterfaceInfo info{IID_IOVDispGeoCircle3,
                                      "IOVDispGeoCircle3",
                                      {
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, XC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, YC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, ZC),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, XD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, YD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, ZD),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Radius),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Center),
                                          OV_DISP_PROPERTY(IOVDispGeoCircle3, Direction),
                                      }};
  return info;
}

namespace ov::geometry {

namespace {

// Closed and planar.
constexpr Curve3Flags kCircle3Flags{kFlag1, kFlag0, kFlag1, kFlag0};

// Takes GeometryObject's record kind by default, where OVGeoCircle2 asks for
// RecordKind::WithoutCounter.
class OVGeoCircle3 : public GeometryObject<OVGeoCircle3>,
                     public IOVGeoCircle3,
                     public DualInterface<IOVDispGeoCircle3>,
                     public DMCircle3Data,
                     public IOVGeoCurve3,
                     public Curve3EvalUnsupported,
                     public Curve3FlagQueries<kCircle3Flags> {
 public:
  // IDispatch is answered with the IOVDispGeoCircle3 part; IOVChangeCount exposes the counter that
  // the put_ setters move.
  OV_INTERFACE_TABLE(OVGeoCircle3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoCircle3), OV_INTERFACE(IOVGeoCircle3),
                     OV_INTERFACE(IOVDispGeoCircle3), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMCircle3Data),
                     OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return CLSID_OVGeoCircle3; }
  // Only IOVGeoCircle3 is reported to ISupportErrorInfo as giving rich error information.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoCircle3};
    return list;
  }

  // The record: centre, radius, then axis, x and y directions as one frame,
  // which a load keeps as read.
  using Data = Circle3;
  // WriteData and ReadData must keep the same order, centre, radius, frame; changing one alone
  // makes saved streams unreadable.
  static void WriteData(StreamRecordWriter& w, const Data& d) {
    w.Vector(d.centre);
    w.F64(d.radius);
    w.Frame(d.frame);
  }
  static void ReadData(StreamRecordReader& r, Data& d) {
    d.centre = r.Vector3();
    d.radius = r.F64();
    d.frame = r.Frame();
  }
  Data data_;

  // IOVGeoCircle3
  HRESULT STDMETHODCALLTYPE SetCircleData(double* pBasePoint, double* pAxisVector, double Radius) override {
    // Loads the centre, axis and radius, then rebuilds the frame, passing false because no x
    // direction is given here. It stores directly instead of through PutProperty, so the change
    // counter stays as it was.
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector);
      data_.centre = LoadVector3(pBasePoint);
      data_.frame.axis = LoadVector3(pAxisVector);
      data_.radius = Radius;
      OrthonormalizeFrame(data_.frame, false);
    });
  }
  HRESULT STDMETHODCALLTYPE SetCircleData2(double* pBasePoint, double* pAxisVector, double* pXVector,
                                           double Radius) override {
    // The only setter that supplies an x direction, and the only call in this class that passes
    // true to OrthonormalizeFrame.
    return ComBoundary([&] {
      RequireArrays(pBasePoint, pAxisVector, pXVector);
      data_.centre = LoadVector3(pBasePoint);
      data_.frame.axis = LoadVector3(pAxisVector);
      data_.frame.xDirection = LoadVector3(pXVector);
      data_.radius = Radius;
      OrthonormalizeFrame(data_.frame, true);
    });
  }

  // IOVDispGeoCircle3. Writing any part of the axis rebuilds the default
  // frame about it, so an x direction given earlier is lost.
  HRESULT STDMETHODCALLTYPE put_XC(double value) override {
    return PutProperty([&] { data_.centre.x = value; });
  }
  HRESULT STDMETHODCALLTYPE get_XC(double* value) override { return Get(value, data_.centre.x); }
  HRESULT STDMETHODCALLTYPE put_YC(double value) override {
    return PutProperty([&] { data_.centre.y = value; });
  }
  HRESULT STDMETHODCALLTYPE get_YC(double* value) override { return Get(value, data_.centre.y); }
  HRESULT STDMETHODCALLTYPE put_ZC(double value) override {
    return PutProperty([&] { data_.centre.z = value; });
  }
  HRESULT STDMETHODCALLTYPE get_ZC(double* value) override { return Get(value, data_.centre.z); }
  HRESULT STDMETHODCALLTYPE put_XD(double value) override {
    // The other two axis parts are copied from the stored axis, so only x changes before SetAxis
    // rebuilds the frame; YD and ZD work the same way.
    return PutProperty([&] { SetAxis({value, data_.frame.axis.y, data_.frame.axis.z}); });
  }
  HRESULT STDMETHODCALLTYPE get_XD(double* value) override { return Get(value, data_.frame.axis.x); }
  HRESULT STDMETHODCALLTYPE put_YD(double value) override {
    return PutProperty([&] { SetAxis({data_.frame.axis.x, value, data_.frame.axis.z}); });
  }
  HRESULT STDMETHODCALLTYPE get_YD(double* value) override { return Get(value, data_.frame.axis.y); }
  HRESULT STDMETHODCALLTYPE put_ZD(double value) override {
    return PutProperty([&] { SetAxis({data_.frame.axis.x, data_.frame.axis.y, value}); });
  }
  HRESULT STDMETHODCALLTYPE get_ZD(double* value) override { return Get(value, data_.frame.axis.z); }
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override {
    return PutProperty([&] { data_.radius = value; });
  }
  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override { return Get(value, data_.radius); }
  HRESULT STDMETHODCALLTYPE put_Center(VARIANT value) override {
    return PutProperty([&] { data_.centre = VariantToVector3(value); });
  }
  HRESULT STDMETHODCALLTYPE get_Center(VARIANT* value) override {
    return ComBoundary([&] { VectorToVariant(data_.centre, value); });
  }
  HRESULT STDMETHODCALLTYPE put_Direction(VARIANT value) override {
    // The whole axis comes from the VARIANT; a conversion failure throws before SetAxis runs,
    // leaving the frame and the counter unchanged.
    return PutProperty([&] { SetAxis(VariantToVector3(value)); });
  }
  HRESULT STDMETHODCALLTYPE get_Direction(VARIANT* value) override {
    return ComBoundary([&] { VectorToVariant(data_.frame.axis, value); });
  }

  // DMCircle3Data: every output optional.
  HRESULT STDMETHODCALLTYPE GetCircleData(double* centre, double* axis, double* radius) override {
    // Not wrapped in ComBoundary and checks nothing: each null output is skipped and S_OK is
    // returned. The x direction of the frame is not among the outputs.
    if (centre) StoreVector3(centre, 0, data_.centre);
    if (axis) StoreVector3(axis, 0, data_.frame.axis);
    if (radius) *radius = data_.radius;
    return S_OK;
  }

  // DMCurve3Eval
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMCircle3Data; });
  }
  HRESULT STDMETHODCALLTYPE GetExtents(double* minCorner, double* maxCorner) override {
    // Both corners are checked before the box is computed from the centre, radius and frame in
    // data_.
    return ComBoundary([&] {
      RequireArrays(minCorner, maxCorner);
      const GeoBox3 box = CircleExtents(data_);
      StoreVector3(minCorner, 0, box.Min());
      StoreVector3(maxCorner, 0, box.Max());
    });
  }
  // A closed curve: both ends are P(0).
  HRESULT STDMETHODCALLTYPE GetEndPoints(double* start, double* end) override {
    return ComBoundary([&] {
      // Both pointers are checked before either is written, so a null end leaves start untouched.
      RequireArrays(start, end);
      const GeoVector3 p = EvaluateCircle(data_, 0.0).point;
      StoreVector3(start, 0, p);
      StoreVector3(end, 0, p);
    });
  }
  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return ComBoundary([&] {
      RequireArrays(first, last);
      *first = 0.0, *last = kTwoPi;
    });
  }
  // Deviations are 0; flag 2 marks a point at the centre itself (not every
  // point on the axis, though each of those projects to 0 as well).
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* params, LONG* flags) override {
    return ComBoundary([&] {
      // A count of 0 is refused, as in every batch method of this class.
      RefuseEmptyBatch(count);
      RequireArrays(points, params);
      FillIfGiven(deviations, count, 0.0);
      for (ULONG i = 0; i < count; ++i) params[i] = ProjectOntoCircle(data_, LoadVector3(points, i));
      if (!flags) return;
      // A second pass, made after every parameter is stored; when flags is null, the early return
      // skips it.
      for (ULONG i = 0; i < count; ++i) flags[i] = Equal3(LoadVector3(points, i), data_.centre) ? 2 : 0;
    });
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, points);
      // Points are written packed, three doubles each, so points must hold 3 * count values.
      for (ULONG i = 0; i < count; ++i) StoreVector3(points, i, EvaluateCircle(data_, params[i]).point);
    });
  }
  // Unit tangents.
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double* params, double* tangents) override {
    return ComBoundary([&] {
      // Unlike OVGeoCircle2's GetTangents, this one refuses a count of 0.
      RefuseEmptyBatch(count);
      RequireArrays(params, tangents);
      for (ULONG i = 0; i < count; ++i) StoreVector3(tangents, i, EvaluateCircle(data_, params[i]).tangent);
    });
  }
  // Direction T(t), curvature 1 / r; either output may be left out, not both.
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* params, double* directions,
                                          double* curvatures) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params);
      // Both outputs null fails with E_INVALIDARG, after the count and parameter checks and before
      // any output is written.
      if (!directions && !curvatures) throw ComError(E_INVALIDARG);
      for (ULONG i = 0; i < count; ++i) {
        if (directions) StoreVector3(directions, i, EvaluateCircle(data_, params[i]).tangent);
        // Constant over the circle: a radius of 2 gives 0.5. A radius of 0 is not refused and
        // gives an IEEE infinity.
        if (curvatures) curvatures[i] = 1.0 / data_.radius;
      }
    });
  }
  // First r T(t), second M - P(t), third -r T(t); each output optional, not all.
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double* params, double* first, double* second,
                                           double* third) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params);
      // All three outputs null fails with E_POINTER here, where GetCurvatures reports E_INVALIDARG
      // for the same case.
      if (!first && !second && !third) throw ComError(E_POINTER);
      for (ULONG i = 0; i < count; ++i) {
        // One evaluation feeds all three outputs. Take centre (0, 0, 0), radius 2, P(t) = (2, 0,
        // 0) and T(t) = (0, 1, 0): first is (0, 2, 0), second is (-2, 0, 0) and third is (0, -2,
        // 0).
        const CircleSample3 s = EvaluateCircle(data_, params[i]);
        if (first) StoreVector3(first, i, Scale3(s.tangent, data_.radius));
        // M - P(t) has length r and points at the centre, which matches the first derivative r
        // T(t) of a circle traced at speed r.
        if (second) StoreVector3(second, i, Sub3(data_.centre, s.point));
        if (third) StoreVector3(third, i, Scale3(s.tangent, -data_.radius));
      }
    });
  }
  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    // Both length queries depend only on the radius, not on the centre or frame.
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

  // Called from the four axis setters inside PutProperty, so the counter moves only after
  // OrthonormalizeFrame returns without throwing.
  void SetAxis(const GeoVector3& axis) {
    data_.frame.axis = axis;
    OrthonormalizeFrame(data_.frame, false);
  }
};

}  // namespace

// Registers the class with its class factory under CLSID_OVGeoCircle3.
OV_GEOMETRY_FACTORY(OVGeoCircle3)

}  // namespace ov::geometry
