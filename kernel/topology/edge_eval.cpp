// DMCurve3Eval of the edge. With a 3D curve, the edge forwards to it and adds
// only its own range (end points, box, range). Without one, the edge is the
// 2D curve of its owner half-edge on the surface of the owner's face:
//
//   C(t) = S(uv(t)),   C'(t) = du Su + dv Sv
//
// where uv(t) = (u, v) is the owner's point at t, (du, dv) its tangent and Su,
// Sv the surface's partial derivatives at (u, v). The owner, its 2D curve, its
// loop's face and the face's surface must all be there; when one is missing
// the edge answers E_FAIL, as it does for the methods it cannot answer without
// a curve.
#include <utility>

#include "curve_eval_tear_off.h"
#include "drawing_tear_off.h"
#include "edge.h"
#include "face.h"
#include "geometry_tear_off.h"
#include "half_edge.h"
#include "kernel/curve_eval_points.h"
#include "kernel/curve_subdivision.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"
#include "loop.h"

namespace ov::topology {

namespace {


// The owner half-edge, which an edge without a curve answers through.
HalfEdge& OwnerOf(const Edge& edge) {
  if (!edge.Owner()) throw ComError(E_FAIL);
  return *edge.Owner();
}

// The pieces the no-curve evaluation combines.
struct CurveOnSurface {
  HalfEdge& owner;         // its DMCurve2Eval gives uv(t) and (du, dv)
  DMSurfaceEval& surface;  // the face's surface itself, without the face's sense
};

CurveOnSurface CurveOnSurfaceOf(const Edge& edge) {
  HalfEdge& owner = OwnerOf(edge);
  const Loop* loop = owner.Owner();
  const Face* face = loop ? loop->Owner() : nullptr;
  if (!owner.Curve() || !face || !face->Surface()) throw ComError(E_FAIL);
  return {owner, *face->Surface()};
}

void RequireArrays(ULONG count, const void* in, const void* out) {
  if (count > 0 && (!in || !out)) throw ComError(E_POINTER);
}

// Which output of the surface's GetDerivatives holds dS/du. The plane and the
// cylinder write Su first, as the argument order suggests; the B-spline
// surface writes Sv first (the other analytic surfaces give no derivatives at
// all). The surface's kind decides, not a numerical comparison with a finite
// difference of its points: that cannot tell the outputs apart where Su and
// Sv nearly agree, costs four more evaluations per point, and at the border of
// a bounded patch needs points outside its parameter range.
bool WritesSvFirst(DMSurfaceEval& surface) {
  GUID kind{};
  return SUCCEEDED(surface.GetTypeIID(&kind)) && kind == IID_DMBSplineSurfaceData;
}

void PointsThroughSurface(const CurveOnSurface& c, ULONG count, const double* params, double* points) {
  for (ULONG i = 0; i < count; ++i) {
    double uv[2] = {};
    RaiseIfFailed(c.owner.ParamsToPoints(1, &params[i], uv));
    RaiseIfFailed(c.surface.ParamsToPoints(1, uv, &points[3 * i]));
  }
}

void TangentsThroughSurface(const CurveOnSurface& c, ULONG count, const double* params, double* tangents) {
  const bool svFirst = WritesSvFirst(c.surface);
  for (ULONG i = 0; i < count; ++i) {
    double uv[2] = {};
    double duv[2] = {};
    RaiseIfFailed(c.owner.ParamsToPoints(1, &params[i], uv));
    RaiseIfFailed(c.owner.GetTangents(1, &params[i], duv));
    double first[3] = {};
    double second[3] = {};
    RaiseIfFailed(c.surface.GetDerivatives(1, uv, first, second));
    const double* su = svFirst ? second : first;
    const double* sv = svFirst ? first : second;
    const double sign = c.owner.Sense() == -1 ? -1.0 : 1.0;
    for (int k = 0; k < 3; ++k) tangents[3 * i + k] = sign * (duv[0] * su[k] + duv[1] * sv[k]);
  }
}

// Each point goes onto the surface first, then its (u, v) onto the 2D curve.
void ProjectThroughSurface(const CurveOnSurface& c, ULONG count, const double* points, double* deviations,
                           double* params, LONG* flags) {
  for (ULONG k = 0; k < count; ++k) {
    double uv[2] = {};
    RaiseIfFailed(c.surface.PointsToParams(1, &points[3 * k], nullptr, nullptr, uv, nullptr));
    RaiseIfFailed(c.owner.PointsToParams(1, uv, nullptr, deviations ? &deviations[k] : nullptr, &params[k],
                                         flags ? &flags[k] : nullptr));
  }
}

}  // namespace

HRESULT Edge::GetTypeIID(GUID* typeIid) {
  if (curve_) return curve_->GetTypeIID(typeIid);
  return ComBoundary([&] { Deref(typeIid) = IID_IUnknown; });
}

HRESULT Edge::GetExtents(double* minCorner, double* maxCorner) {
  return ComBoundary([&] { CurveExtents<3>(*this, minCorner, maxCorner); });
}

HRESULT Edge::GetEndPoints(double* start, double* end) {
  return ComBoundary([&] { CurveEndPoints<3>(*this, start, end); });
}

// Without a curve, the owner's range, turned round when the owner runs
// against the edge.
HRESULT Edge::GetParamRange(double* first, double* last) {
  return ComBoundary([&] {
    Deref(first);
    Deref(last);
    double range[2] = {paramMin_, paramMax_};
    if (!curve_) {
      HalfEdge& owner = OwnerOf(*this);
      RaiseIfFailed(owner.GetParamRange(&range[0], &range[1]));
      if (owner.Sense() == -1) std::swap(range[0], range[1]);
    }
    *first = range[0];
    *last = range[1];
  });
}

HRESULT Edge::PointsToParams(ULONG count, const double* points, const double* hints, double* deviations, double* params,
                             LONG* flags) {
  if (curve_) return curve_->PointsToParams(count, points, hints, deviations, params, flags);
  return ComBoundary([&] {
    const CurveOnSurface c = CurveOnSurfaceOf(*this);
    RequireArrays(count, points, params);
    ProjectThroughSurface(c, count, points, deviations, params, flags);
  });
}

HRESULT Edge::ParamsToPoints(ULONG count, const double* params, double* points) {
  if (curve_) return curve_->ParamsToPoints(count, params, points);
  return ComBoundary([&] {
    const CurveOnSurface c = CurveOnSurfaceOf(*this);
    RequireArrays(count, params, points);
    PointsThroughSurface(c, count, params, points);
  });
}

HRESULT Edge::GetTangents(ULONG count, const double* params, double* tangents) {
  if (curve_) return curve_->GetTangents(count, params, tangents);
  return ComBoundary([&] {
    const CurveOnSurface c = CurveOnSurfaceOf(*this);
    RequireArrays(count, params, tangents);
    TangentsThroughSurface(c, count, params, tangents);
  });
}

HRESULT Edge::GetCurvatures(ULONG count, const double* params, double* directions, double* curvatures) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.GetCurvatures(count, params, directions, curvatures); });
}

HRESULT Edge::GetDerivatives(ULONG count, const double* params, double* first, double* second, double* third) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.GetDerivatives(count, params, first, second, third); });
}

HRESULT Edge::ParamAtLength(double start, double length, double* param) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.ParamAtLength(start, length, param); });
}

// Without a curve: the chord length of the span from t0 to t1, subdivided over
// the edge's own evaluation with the tolerances of the geometry's chord queries.
HRESULT Edge::LengthBetween(double t0, double t1, double* length) {
  if (curve_) return curve_->LengthBetween(t0, t1, length);
  return ComBoundary([&] {
    Deref(length);
    CurveOnSurfaceOf(*this);  // fails before any evaluation when a piece is missing
    SegmentList3 chain;
    const ComPtr<DMCurve3Eval> self = CurveEvalOf<DMCurve3Eval>(*this);
    SubdivideRange3(false, chain, Curve3EvalPoints(*self.get()), t0, t1, kChordQueryTolerances);
    double sum = 0.0;
    for (const ChordRecord3& chord : chain.Records()) sum += Length3(Sub3(chord.p1, chord.p0));
    *length = sum;
  });
}

HRESULT Edge::Reserved12(LONG* value) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.Reserved12(value); });
}

HRESULT Edge::GetPeriodicity(double* period, BYTE* flag) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.GetPeriodicity(period, flag); });
}

HRESULT Edge::Reserved14(LONG* value) {
  return ForwardTo(Curve(), [&](DMCurve3Eval& c) { return c.Reserved14(value); });
}

HRESULT Edge::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (const HRESULT hr = QueryPersistTearOff(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  if (const HRESULT hr = QueryDrawingTearOff(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  if (const HRESULT hr = QueryCurveEvalTearOff<DMCurve3Eval>(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  return QueryCurveKind(Self(), Curve(), riid, ppv);
}

}  // namespace ov::topology
