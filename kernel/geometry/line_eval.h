#pragma once
// DMCurve3Eval / DMCurve2Eval of the unbounded lines: thin loops over
// PointOnLine and ParamOnLine. The 3D line accepts an empty batch as doing
// nothing, while the 2D line refuses it, as their clients have always seen.
//
// Derived is the line class; it holds `LineData<Point> data_`.
#include <type_traits>

#include "arc_length_eval.h"
#include "batch_checks.h"
#include "kernel/dm_eval.h"
#include "line_geometry.h"
#include "platform/guid.h"

namespace ov::geometry {

template <class Derived, class I, class Point>
class LineCurveEval : public ArcLengthCurveEval<I> {
  static constexpr bool kIs3D = I::kDimension == 3;
  using KindData = std::conditional_t<kIs3D, DMLine3Data, DMLine2Data>;

 public:
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IidOf<KindData>(); });
  }

  // The deviations and flags, when given, are 0: the foot is on the line.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* params, LONG* flags) override {
    return ComBoundary([&] {
      if (!CheckBatch(count)) return;
      RequireArrays(points, params);
      for (ULONG i = 0; i < count; ++i) params[i] = ParamOnLine(Line(), point_ops::Load<Point>(points, i));
      FillIfGiven(deviations, count, 0.0);
      FillIfGiven(flags, count, LONG{0});
    });
  }

  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      if (!CheckBatch(count)) return;
      RequireArrays(params, points);
      for (ULONG i = 0; i < count; ++i) point_ops::Store(points, i, PointOnLine(Line(), params[i]));
    });
  }

  // The tangent is the stored direction everywhere; the parameters are not read.
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double*, double* tangents) override {
    return ComBoundary([&] {
      if (count == 0) return;
      Deref(tangents);
      for (ULONG i = 0; i < count; ++i) point_ops::Store(tangents, i, Line().direction);
    });
  }

  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* params, double* directions,
                                          double* curvatures) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params);
      if (!directions && !curvatures) throw ComError(E_INVALIDARG);
      if (directions) {
        for (ULONG i = 0; i < count; ++i) point_ops::Store(directions, i, Line().direction);
      }
      FillIfGiven(curvatures, count, 0.0);
    });
  }

 private:
  const LineData<Point>& Line() const { return static_cast<const Derived*>(this)->data_; }

  // Whether the batch has work: an empty one is nothing to do in 3D and
  // refused in 2D.
  static bool CheckBatch(ULONG count) {
    if constexpr (!kIs3D) RefuseEmptyBatch(count);
    return count != 0;
  }
};

}  // namespace ov::geometry
