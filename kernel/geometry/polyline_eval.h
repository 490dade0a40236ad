#pragma once
// The D&M evaluation of both polylines over their PolylineChain: boxes, ends,
// the index range, exact vertex lookup and points by index. Everything else of
// the evaluation interface answers E_NOTIMPL.
//
// The two classes differ in their argument checks: the 2D one refuses a count
// of 0 with E_INVALIDARG, the 3D one takes it as nothing to do, whatever its
// arrays. Otherwise both refuse null arrays with E_POINTER.
#include <cstdint>

#include "batch_checks.h"
#include "kernel/point_ops.h"
#include "polyline_chain.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

template <class Eval, class Point, bool RefusesCountZero>
class PolylineEval : public CurveEvalUnsupported<Eval> {
 public:
  // Min then max corner; an empty polyline answers the empty box.
  HRESULT STDMETHODCALLTYPE GetExtents(double* minCorner, double* maxCorner) override {
    return ComBoundary([&] {
      Deref(minCorner), Deref(maxCorner);
      const GeoBox<Point> box = chain_.Extents();
      point_ops::Store(minCorner, 0, box.Min());
      point_ops::Store(maxCorner, 0, box.Max());
    });
  }

  HRESULT STDMETHODCALLTYPE GetEndPoints(double* start, double* end) override {
    return ComBoundary([&] {
      Deref(start), Deref(end);
      RefuseEmpty();
      point_ops::Store(start, 0, chain_.Front());
      point_ops::Store(end, 0, chain_.Back());
    });
  }

  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return ComBoundary([&] {
      Deref(first), Deref(last);
      *first = 0.0;
      *last = static_cast<double>(chain_.Count()) - 1.0;
    });
  }

  // Only vertices are found; a point matching none leaves its parameter as the
  // caller filled it. Deviations and flags are never written.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double*, double* params,
                                           LONG*) override {
    return ComBoundary([&] {
      CheckBatch(count, points, params);
      for (ULONG i = 0; i < count; ++i) {
        if (auto t = chain_.ParamOfVertex(point_ops::Load<Point>(points, i))) params[i] = *t;
      }
    });
  }

  // Stops with E_FAIL at the first parameter outside the chain; the points of
  // the parameters before it stay written.
  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      CheckBatch(count, params, points);
      for (ULONG i = 0; i < count; ++i) {
        auto p = chain_.PointAtParam(params[i]);
        if (!p) throw ComError(E_FAIL);
        point_ops::Store(points, i, *p);
      }
    });
  }

 protected:
  PolylineChain<Point> chain_;

  // The vertex setters share their limit: the chain has room for 500.
  void Assign(std::uint32_t count, const double* coordinates) {
    if (count > PolylineChain<Point>::kMaxVertices) throw ComError(E_INVALIDARG);
    if (count > 0) Deref(coordinates);
    chain_.Assign(count, coordinates);
  }

 private:
  static void CheckBatch(ULONG count, const double* in, const double* out) {
    if (RefusesCountZero) {
      RefuseEmptyBatch(count);
      RequireArrays(in, out);
    } else {
      RequireArraysWhenUsed(count, in, out);
    }
  }
  // An empty polyline has no ends.
  void RefuseEmpty() const {
    if (chain_.Empty()) throw ComError(E_FAIL);
  }
};

}  // namespace ov::geometry
