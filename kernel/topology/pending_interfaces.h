#pragma once
// Interfaces every entity already answers whose behaviour comes with rendering
// and boxes (DMRenderable, DMBoundingBox) and with the geometry of edges,
// half-edges and faces (DMCurve3Eval, DMCurve2Eval, DMSurfaceEval). Until then
// their methods answer E_NOTIMPL without touching their arguments, so clients
// already find every interface at its place in the QueryInterface order.
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"

namespace ov::topology {

struct RenderablePending : DMRenderable {
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown*) override { return E_NOTIMPL; }
};

struct BoundingBoxPending : DMBoundingBox {
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double*) override { return E_NOTIMPL; }
};

template <class I>
struct CurveEvalPending : I {
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtents(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetEndPoints(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetParamRange(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG, const double*, const double*, double*, double*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG, const double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG, const double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG, const double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG, const double*, double*, double*, double*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ParamAtLength(double, double, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LengthBetween(double, double, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double*, BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved14(LONG*) override { return E_NOTIMPL; }
};
using Curve3EvalPending = CurveEvalPending<DMCurve3Eval>;
using Curve2EvalPending = CurveEvalPending<DMCurve2Eval>;

struct SurfaceEvalPending : DMSurfaceEval {
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetExtents(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetParamRange(double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG, const double*, const double*, double*, double*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG, const double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetNormals(ULONG, const double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG, const double*, double*, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG, const double*, double*, double*, double*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetSecondDerivatives(ULONG, const double*, double*, double*, double*, double*, double*,
                                                 double*, double*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reserved10(ULONG, const double*, BYTE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved11(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved12(void*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double*, double*, LONG*, void*, LONG*, void*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reserved14(void*) override { return E_NOTIMPL; }
};

}  // namespace ov::topology
