#pragma once
// Adapters from the D&M curve evaluators to the point callables the
// subdivision and the chord queries take: one ParamsToPoints call with a count
// of 1 per point, a failing call raised as ComError with its HRESULT.
#include <utility>

#include "kernel/curve_subdivision.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"

namespace ov {

// Callables: pass one where a CurvePoint3 / CurvePoint2 is expected. The
// evaluator must outlive the adapter; it is not reference-counted here.
class Curve3EvalPoints {
 public:
  explicit Curve3EvalPoints(DMCurve3Eval& curve) : curve_(&curve) {}
  GeoVector3 operator()(double t) const;

 private:
  DMCurve3Eval* curve_;
};

class Curve2EvalPoints {
 public:
  explicit Curve2EvalPoints(DMCurve2Eval& curve) : curve_(&curve) {}
  GeoVector2 operator()(double t) const;

 private:
  DMCurve2Eval* curve_;
};

// The curve's GetParamRange as (first, last); a failure raised as ComError.
std::pair<double, double> ParamRangeOf(DMCurve3Eval& curve);
std::pair<double, double> ParamRangeOf(DMCurve2Eval& curve);

// SubdivideRange3 over the range the curve reports.
void SubdivideCurve3(bool reverse, SegmentList3& list, DMCurve3Eval& curve, const SubdivisionTolerances& tolerances);

}  // namespace ov
