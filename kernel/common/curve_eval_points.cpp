/*
 * Adapts the curve evaluators into one-parameter point functions and reads their parameter ranges,
 * so SubdivideCurve3 can subdivide a 3D curve over its whole range; each failing evaluator call
 * goes through RaiseIfFailed.
 */
#include "kernel/curve_eval_points.h"

#include "platform/com_error.h"

namespace ov {

GeoVector3 Curve3EvalPoints::operator()(double t) const {
  double xyz[3] = {};
  // Asks for a single point, so xyz needs room for exactly three coordinates.
  RaiseIfFailed(curve_->ParamsToPoints(1, &t, xyz));
  return {xyz[0], xyz[1], xyz[2]};
}

GeoVector2 Curve2EvalPoints::operator()(double t) const {
  double uv[2] = {};
  RaiseIfFailed(curve_->ParamsToPoints(1, &t, uv));
  return {uv[0], uv[1]};
}

std::pair<double, double> ParamRangeOf(DMCurve3Eval& curve) {
  double first = 0.0, last = 0.0;
  RaiseIfFailed(curve.GetParamRange(&first, &last));
  return {first, last};
}

std::pair<double, double> ParamRangeOf(DMCurve2Eval& curve) {
  double first = 0.0, last = 0.0;
  RaiseIfFailed(curve.GetParamRange(&first, &last));
  return {first, last};
}

void SubdivideCurve3(bool reverse, SegmentList3& list, DMCurve3Eval& curve, const SubdivisionTolerances& tolerances) {
  // The whole reported range, first to last, is subdivided; reverse is passed on unchanged.
  const auto [first, last] = ParamRangeOf(curve);
  SubdivideRange3(reverse, list, Curve3EvalPoints(curve), first, last, tolerances);
}

}  // namespace ov
