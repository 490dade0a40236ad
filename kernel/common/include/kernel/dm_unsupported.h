/*
 * Supplies default implementations of the D&M evaluation and moniker interfaces, so a class
 * answering one of them writes only the methods it really computes. The curve defaults are one
 * template over the interface, instantiated below for the 3D and 2D evaluators, which share the
 * same fourteen signatures. Surfaces and moniker sources get their own structs because their
 * tables differ. Every method is marked override, so a signature changed in dm_eval.h or
 * dm_render.h stops the build here instead of leaving a new, unimplemented virtual. IUnknown's
 * methods are not supplied, so a deriving class stays abstract until it implements them.
 */
#pragma once
// Interfaces, or parts of them, that a class answers but does not support:
// every method answers E_NOTIMPL without touching its arguments. Classes derive
// from these and override what they do support.
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"

namespace ov {

template <class I>
struct CurveEvalUnsupported : I {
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
using Curve3EvalUnsupported = CurveEvalUnsupported<DMCurve3Eval>;
using Curve2EvalUnsupported = CurveEvalUnsupported<DMCurve2Eval>;

struct SurfaceEvalUnsupported : DMSurfaceEval {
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

struct MonikerSourceUnsupported : DMMonikerSource {
  HRESULT STDMETHODCALLTYPE EnumMonikers(LONG, LONG, IEnumMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*, void*, void*) override { return E_NOTIMPL; }
};

}  // namespace ov
