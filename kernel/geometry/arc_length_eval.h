#pragma once
// The D&M answers shared by the curves whose parameter is arc length (lines
// and 3D segments): moving a length along the curve adds it to the parameter,
// the length between two parameters is their signed difference, and nothing
// repeats. Every other method stays unsupported.
#include "platform/com_error.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

template <class I>
struct ArcLengthCurveEval : CurveEvalUnsupported<I> {
  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    return ComBoundary([&] { Deref(param) = start + length; });
  }
  // Signed: negative when t1 < t0.
  HRESULT STDMETHODCALLTYPE LengthBetween(double t0, double t1, double* length) override {
    return ComBoundary([&] { Deref(length) = t1 - t0; });
  }
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return ComBoundary([&] {
      Deref(period), Deref(flag);
      period[0] = 0.0, period[1] = 0.0;
      *flag = 0;
    });
  }
};

}  // namespace ov::geometry
