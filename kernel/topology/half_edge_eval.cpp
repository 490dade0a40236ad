// DMCurve2Eval of the half-edge: its own range, the end points and box over
// that range, and everything else forwarded to its 2D curve. A half-edge
// without a 2D curve answers E_FAIL for every method that needs one; its range
// needs none.
#include "curve_eval_tear_off.h"
#include "drawing_tear_off.h"
#include "geometry_tear_off.h"
#include "half_edge.h"

namespace ov::topology {

HRESULT HalfEdge::GetTypeIID(GUID* typeIid) {
  // The type comes from the 2D curve itself; a half-edge without one answers E_FAIL.
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.GetTypeIID(typeIid); });
}

HRESULT HalfEdge::GetExtents(double* minCorner, double* maxCorner) {
  // Passing *this rather than the curve makes the box span the half-edge's own range; without a
  // curve, ParamsToPoints fails and ComBoundary returns that E_FAIL.
  return ComBoundary([&] { CurveExtents<2>(*this, minCorner, maxCorner); });
}

HRESULT HalfEdge::GetEndPoints(double* start, double* end) {
  // Evaluated at paramMin_ and paramMax_, so after NegateAs2DCurve has swapped them the start and
  // end come out swapped as well.
  return ComBoundary([&] { CurveEndPoints<2>(*this, start, end); });
}

HRESULT HalfEdge::GetParamRange(double* first, double* last) {
  // Needs no curve: without one it reports the stored pair, 0 and 1 by default or after the curve
  // is cleared.
  return ComBoundary([&] {
    Deref(first) = paramMin_;
    Deref(last) = paramMax_;
  });
}

HRESULT HalfEdge::PointsToParams(ULONG count, const double* points, const double* hints, double* deviations,
                                 double* params, LONG* flags) {
  return ForwardTo(Curve(),
                   [&](DMCurve2Eval& c) { return c.PointsToParams(count, points, hints, deviations, params, flags); });
}

HRESULT HalfEdge::ParamsToPoints(ULONG count, const double* params, double* points) {
  // Parameters go to the curve unchanged and are not clamped to the half-edge's range.
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.ParamsToPoints(count, params, points); });
}

HRESULT HalfEdge::GetTangents(ULONG count, const double* params, double* tangents) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.GetTangents(count, params, tangents); });
}

HRESULT HalfEdge::GetCurvatures(ULONG count, const double* params, double* directions, double* curvatures) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.GetCurvatures(count, params, directions, curvatures); });
}

HRESULT HalfEdge::GetDerivatives(ULONG count, const double* params, double* first, double* second, double* third) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.GetDerivatives(count, params, first, second, third); });
}

HRESULT HalfEdge::ParamAtLength(double start, double length, double* param) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.ParamAtLength(start, length, param); });
}

HRESULT HalfEdge::LengthBetween(double t0, double t1, double* length) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.LengthBetween(t0, t1, length); });
}

HRESULT HalfEdge::Reserved12(LONG* value) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.Reserved12(value); });
}

HRESULT HalfEdge::GetPeriodicity(double* period, BYTE* flag) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.GetPeriodicity(period, flag); });
}

HRESULT HalfEdge::Reserved14(LONG* value) {
  return ForwardTo(Curve(), [&](DMCurve2Eval& c) { return c.Reserved14(value); });
}

HRESULT HalfEdge::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  // Lookups run in a fixed order: persistence, drawing, curve evaluation, then the curve's kinds;
  // the first answer other than E_NOINTERFACE, failures included, ends the search.
  if (const HRESULT hr = QueryPersistTearOff(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  if (const HRESULT hr = QueryDrawingTearOff(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  if (const HRESULT hr = QueryCurveEvalTearOff<DMCurve2Eval>(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  // Self() makes the new tear-off answer QueryInterface as this half-edge; without a curve the
  // answer is E_NOINTERFACE.
  return QueryPCurveKind(Self(), Curve(), riid, ppv);
}

}  // namespace ov::topology
