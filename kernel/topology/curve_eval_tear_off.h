#pragma once
// DMCurve3Eval of an edge and DMCurve2Eval of a half-edge, answered through a
// tear-off (entity_tear_off.h): a model holds tens of thousands of each, and
// only the drawing asks them for their curve interface, once an entity, so
// the entity carries no pointer for it. The entity keeps the methods (its
// own range over its curve, forwarded); the tear-off hands each call on.
#include "entity_tear_off.h"
#include "kernel/dm_eval.h"
#include "platform/com_error.h"

namespace ov::topology {

template <class T, class Eval>
class CurveEvalTearOff final : public EntityTearOff<CurveEvalTearOff<T, Eval>, T, Eval> {
  using Base = EntityTearOff<CurveEvalTearOff<T, Eval>, T, Eval>;

 public:
  explicit CurveEvalTearOff(T& entity) : Base(entity) {}

  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override { return this->Entity().GetTypeIID(typeIid); }
  HRESULT STDMETHODCALLTYPE GetExtents(double* minCorner, double* maxCorner) override {
    return this->Entity().GetExtents(minCorner, maxCorner);
  }
  HRESULT STDMETHODCALLTYPE GetEndPoints(double* start, double* end) override {
    return this->Entity().GetEndPoints(start, end);
  }
  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return this->Entity().GetParamRange(first, last);
  }
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double* hints, double* deviations,
                                           double* params, LONG* flags) override {
    return this->Entity().PointsToParams(count, points, hints, deviations, params, flags);
  }
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return this->Entity().ParamsToPoints(count, params, points);
  }
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double* params, double* tangents) override {
    return this->Entity().GetTangents(count, params, tangents);
  }
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* params, double* directions,
                                          double* curvatures) override {
    return this->Entity().GetCurvatures(count, params, directions, curvatures);
  }
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double* params, double* first, double* second,
                                           double* third) override {
    return this->Entity().GetDerivatives(count, params, first, second, third);
  }
  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    return this->Entity().ParamAtLength(start, length, param);
  }
  HRESULT STDMETHODCALLTYPE LengthBetween(double t0, double t1, double* length) override {
    return this->Entity().LengthBetween(t0, t1, length);
  }
  HRESULT STDMETHODCALLTYPE Reserved12(LONG* value) override { return this->Entity().Reserved12(value); }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return this->Entity().GetPeriodicity(period, flag);
  }
  HRESULT STDMETHODCALLTYPE Reserved14(LONG* value) override { return this->Entity().Reserved14(value); }
};

// The entity's curve interface, new; throws on a failed allocation.
template <class Eval, class T>
ComPtr<Eval> CurveEvalOf(T& entity) {
  return ComPtr<Eval>::Attach(new CurveEvalTearOff<T, Eval>(entity));
}

// QueryInterface's part for Eval: a new tear-off, or E_NOINTERFACE for
// another interface.
template <class Eval, class T>
HRESULT QueryCurveEvalTearOff(T& entity, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid != IidOf<Eval>()) return E_NOINTERFACE;
  *ppv = nullptr;
  return ComBoundary([&] { *ppv = static_cast<Eval*>(new CurveEvalTearOff<T, Eval>(entity)); });
}

}  // namespace ov::topology
