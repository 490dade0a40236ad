#pragma once
// What edges, half-edges and faces share in answering for their geometry: the
// kind-data interfaces of a curve or surface handed out as tear-offs, the
// forwarding of evaluation calls, and the end points and box that an edge and
// a half-edge work out from their own range.
#include <algorithm>

#include "kernel/dm_eval.h"
#include "platform/com_error.h"
#include "platform/unknown.h"

namespace ov::topology {

// ---- Kind requests --------------------------------------------------------------

// Answers riid for an entity whose QueryInterface found nothing of its own:
// when riid names a kind-data interface of the geometry's family and the
// geometry answers it, *ppv becomes a new tear-off (one reference) that
// forwards the kind's methods to that answer and answers QueryInterface as the
// entity. It holds a reference to the entity and one to the geometry's answer.
// E_NOINTERFACE (and *ppv null) without geometry, for an identifier outside
// the family, or when the geometry does not answer it.
HRESULT QueryCurveKind(IUnknown* entity, DMCurve3Eval* curve, REFIID riid, void** ppv);       // edges
HRESULT QueryPCurveKind(IUnknown* entity, DMCurve2Eval* curve, REFIID riid, void** ppv);      // half-edges
HRESULT QuerySurfaceKind(IUnknown* entity, DMSurfaceEval* surface, REFIID riid, void** ppv);  // faces

// ---- Forwarding ----------------------------------------------------------------

// call(*geometry)'s answer, unchanged; E_FAIL when the entity has no geometry
// to forward to.
template <class I, class Call>
HRESULT ForwardTo(I* geometry, Call&& call) {
  return geometry ? call(*geometry) : E_FAIL;
}

// ---- End points and box of a curve over its own range ------------------------------

// Both come from the curve's own GetParamRange and ParamsToPoints (an edge's
// or half-edge's range, not its geometry's), so each answers the first error
// of those calls. Dim is 3 for DMCurve3Eval, 2 for DMCurve2Eval; Curve is
// the interface or an entity that has its methods.

// The points at the first and last parameter, evaluated in one call.
template <int Dim, class Curve>
void CurveEndPoints(Curve& curve, double* start, double* end) {
  Deref(start);
  Deref(end);
  double range[2] = {};
  RaiseIfFailed(curve.GetParamRange(&range[0], &range[1]));
  double points[2 * Dim] = {};
  RaiseIfFailed(curve.ParamsToPoints(2, range, points));
  std::copy_n(points, Dim, start);
  std::copy_n(points + Dim, Dim, end);
}

// The box of the two end points and the point at the middle of the range:
// exact for a straight piece, a cheap estimate for anything else.
template <int Dim, class Curve>
void CurveExtents(Curve& curve, double* minCorner, double* maxCorner) {
  Deref(minCorner);
  Deref(maxCorner);
  double points[3 * Dim] = {};
  CurveEndPoints<Dim>(curve, points, points + Dim);
  double range[2] = {};
  RaiseIfFailed(curve.GetParamRange(&range[0], &range[1]));
  const double middle = (range[0] + range[1]) * 0.5;
  RaiseIfFailed(curve.ParamsToPoints(1, &middle, points + 2 * Dim));
  for (int i = 0; i < Dim; ++i) {
    minCorner[i] = std::min({points[i], points[Dim + i], points[2 * Dim + i]});
    maxCorner[i] = std::max({points[i], points[Dim + i], points[2 * Dim + i]});
  }
}

}  // namespace ov::topology
