// OVGeoNurbs3: a rational B-spline curve in space, the curve of the topology's
// edges. Everything it shares with the 2D curve is in nurbs_curve_object.h;
// this file adds the planar flag, the dispatch setter and the 3D kind data.
#include <algorithm>
#include <vector>

#include "geometry_classes.h"
#include "geometry_object.h"
#include "nurbs_circle.h"
#include "nurbs_curve_object.h"
#include "kernel/packed_vectors.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/class_factory.h"
#include "platform/dispatch.h"
#include "kernel/variant_vectors.h"

// Order and NumPoles are C ints, which a type library describes as VT_INT.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoNurbs3>::Info() {
  namespace id = dispid::IOVDispGeoNurbs3;
  static const DispInterfaceInfo info{
      IID_IOVDispGeoNurbs3,
      "IOVDispGeoNurbs3",
      {
          DispMethod<&IOVDispGeoNurbs3::SetBSplineDataD, VT_INT, VT_INT, VT_EMPTY, VT_EMPTY, VT_EMPTY, VT_EMPTY,
                     VT_EMPTY, VT_EMPTY, VT_EMPTY>("SetBSplineDataD", id::SetBSplineDataD),
          DispMethod<&IOVDispGeoNurbs3::SetAsCircle>("SetAsCircle", id::SetAsCircle),
          DispMethod<&IOVDispGeoNurbs3::Poles>("Poles", id::Poles),
      }};
  return info;
}

namespace ov::geometry {

namespace {

// The elements a VARIANT's one-dimensional array holds, 0 for anything
// VariantToDoubles would refuse before reading an element.
std::size_t ElementsHeld(const VARIANT& value) {
  SAFEARRAY* array = nullptr;
  if (value.vt == (VT_ARRAY | VT_BYREF | VT_VARIANT))
    array = value.pparray ? *value.pparray : nullptr;
  else if ((value.vt & VT_ARRAY) && !(value.vt & VT_BYREF))  // other by-reference forms are refused unread
    array = value.parray;
  LONG lower = 0;
  LONG upper = -1;
  if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetLBound(array, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(array, 1, &upper)) || upper < lower)
    return 0;
  return static_cast<std::size_t>(std::int64_t{upper} - lower + 1);
}

// count doubles of a VARIANT array by the rules of VariantToDoubles. A count
// beyond what the array holds fails exactly as converting all of it would (at
// the first bad or missing element, which lies within one element of the
// array's size), without first sizing a buffer for the count.
std::vector<double> DoublesFromVariant(const VARIANT& value, std::size_t count) {
  std::vector<double> out(std::min(count, ElementsHeld(value) + 1));
  VariantToDoubles(value, out);
  if (out.size() < count) throw ComError(E_INVALIDARG);  // cannot happen: the conversion fails first
  return out;
}

// Three doubles of a dispatch vector argument.
GeoVector3 VectorFromVariant(const VARIANT& value) {
  double xyz[3];
  VariantToDoubles(value, xyz);
  return LoadVector3(xyz);
}

std::vector<double> PackedPoles(std::span<const GeoVector3> poles) {
  std::vector<double> packed(3 * poles.size());
  for (std::size_t i = 0; i < poles.size(); ++i) StoreVector3(packed.data(), i, poles[i]);
  return packed;
}

// The curve object is the last base, so the reference count fills its padding.
class OVGeoNurbs3 : public GeometryObject<OVGeoNurbs3>,
                    public DualInterface<IOVDispGeoNurbs3>,
                    public IOVGeoNurbs3,
                    public IOVGeoBoundedCurve3,
                    public DMBSplineCurve3Data,
                    public NurbsCurveObject<GeoVector3, DMCurve3Eval, DMBSplineCurve3Data> {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbs3, OV_INTERFACE_AS(IID_IDispatch, IOVDispGeoNurbs3), OV_INTERFACE(IOVGeoNurbs3),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IOVGeoCurve3), OV_INTERFACE(IOVGeoBoundedCurve3),
                     OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(DMBSplineCurve3Data), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount), OV_INTERFACE(IOVDispGeoNurbs3))

  static const CLSID& ClassId() { return CLSID_OVGeoNurbs3; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbs3};
    return list;
  }

  // ---- IOVGeoNurbs3 ----
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT Order, INT NumPoles, CHAR IsRational, CHAR IsClosed, CHAR IsPeriodic,
                                           CHAR IsPlanar, double* pPoles, double* pKnots, double* pWeights) override {
    const CurveFlagValues flags{FlagByte(IsClosed), FlagByte(IsPeriodic), FlagByte(IsPlanar)};
    return SetFromArrays(Order, NumPoles, IsRational, flags, pPoles, pKnots, pWeights);
  }

  // ---- IOVDispGeoNurbs3 ----
  // Every VARIANT is converted (weights, poles, knots) before anything
  // changes, so a failed conversion leaves the old curve.
  HRESULT STDMETHODCALLTYPE SetBSplineDataD(INT Order, INT NumPoles, LONG IsRational, LONG IsClosed, LONG IsPeriodic,
                                            LONG IsPlanar, VARIANT pPoles, VARIANT pKnots,
                                            VARIANT pWeights) override {
    return ComBoundary([&] {
      RequireBSplineCounts(Order, NumPoles);
      const std::size_t n = static_cast<std::size_t>(NumPoles);
      std::vector<double> weights;
      if (IsRational) weights = DoublesFromVariant(pWeights, n);
      const std::vector<double> poles = DoublesFromVariant(pPoles, 3 * n);
      const std::vector<double> knots = DoublesFromVariant(pKnots, n + static_cast<std::size_t>(Order));
      Replace(Order, NumPoles, {IsClosed, IsPeriodic, IsPlanar}, poles, knots, weights);
    });
  }
  // The change counter stays: only property setters move it.
  HRESULT STDMETHODCALLTYPE SetAsCircle(VARIANT Center, VARIANT Start, VARIANT End, VARIANT Normal) override {
    return ComBoundary([&] {
      const GeoVector3 center = VectorFromVariant(Center);
      const GeoVector3 start = VectorFromVariant(Start);
      const GeoVector3 end = VectorFromVariant(End);
      const GeoVector3 normal = VectorFromVariant(Normal);
      const CircleArc arc = BuildCircleArc(center, start, end, normal, CircleSweep(center, start, end, normal));
      const int n = static_cast<int>(arc.poles.size());
      std::vector<double> knots(n + 3);
      for (int i = 0; i < n + 3; ++i) knots[i] = CircleKnotValue(i, n);
      Replace(3, n, {.closed = 0, .periodic = 0, .planar = 1}, PackedPoles(arc.poles), knots, arc.weights);
    });
  }

  // A separate polyline through the poles, not linked to this curve.
  HRESULT STDMETHODCALLTYPE Poles(IOVGeoPolyline3** Result) override {
    if (!Result) return E_POINTER;
    return ComBoundary([&]() -> HRESULT {
      ComPtr<IOVGeoPolyline3> polyline;
      const HRESULT created = CoCreateInstance(CLSID_OVGeoPolyline3, nullptr, CLSCTX_INPROC_SERVER,
                                               IidOf<IOVGeoPolyline3>(), polyline.PutVoid());
      if (FAILED(created)) return created;
      std::vector<double> poles = PackedPoles(data_.Poles());
      // The polyline ignores the plane vector; the second pole is what the
      // kernel has always passed.
      double* planeVector = data_.Poles().size() >= 2 ? poles.data() + 3 : nullptr;
      polyline->SetPolylineData(static_cast<ULONG>(data_.Poles().size()), poles.data(),
                                static_cast<CHAR>(data_.closed & 0xFF), static_cast<CHAR>(data_.planar & 0xFF),
                                planeVector);
      *Result = polyline.Detach();
      return S_OK;
    });
  }

  // ---- IOVGeoBoundedCurve3 (also answered as IOVGeoCurve3) ----
  HRESULT STDMETHODCALLTYPE Ends(INT Side, double* Result) override { return EndOf(Side, Result); }

  // ---- DMBSplineCurve3Data ----
  // extra must be given and is left as it is.
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational,
                                           BYTE* closed, BYTE* periodic, BYTE* planar, double* extra) override {
    return ComBoundary([&] {
      Deref(order), Deref(poleCount), Deref(knotCount), Deref(rational), Deref(closed), Deref(periodic),
          Deref(planar), Deref(extra);
      WriteInfo(*order, *poleCount, *knotCount, *rational, *closed, *periodic);
      *planar = static_cast<BYTE>(data_.planar);
    });
  }
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles,
                                           double* knots, double* weights) override {
    return CopyData(poleCount, knotCount, weightCount, poles, knots, weights);
  }

  // ---- Class flag queries: closed, second, planar, last ----
  HRESULT PlanarFlag(LONG* out) const { return Flag(out, data_.planar); }
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbs3)

}  // namespace ov::geometry
