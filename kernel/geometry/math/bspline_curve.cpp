#include "bspline_curve.h"

namespace ov::geometry {

template <class Point>
Point NurbsCurvePoint(const BSplineCurveData<Point>& curve, double t) {
  const int p = curve.degree;
  t = ClampToFirstKnot(curve.knots, t);
  const int s = FindKnotSpan(curve.knots, curve.PoleCount(), p, t);
  BasisRow N;
  BasisFunctions(curve.knots, s, p, t, N);
  return WeightedSum(N.data(), p + 1, &curve.poles[s - p], &curve.weights[s - p]).Projected();
}

template <class Point>
NurbsCurveEvaluator<Point>::NurbsCurveEvaluator(const BSplineCurveData<Point>& curve)
    : curve_(curve), cacheable_(FirstDecreasingKnot(curve.knots) < 0) {}

template <class Point>
Point NurbsCurveEvaluator<Point>::At(double t) {
  const int p = curve_.degree;
  t = ClampToFirstKnot(curve_.knots, t);
  if (!range_.Contains(t)) {
    SpanPowerForm form;
    if (!cacheable_ || !range_.Find(curve_.knots, curve_.PoleCount(), p, t) ||
        !form.Build(curve_.knots, range_.span, p)) {
      range_.span = -1;
      return NurbsCurvePoint(curve_, t);
    }
    // The span's basis polynomials folded with its poles: one polynomial per
    // homogeneous coordinate.
    const int first = range_.span - p;
    for (int k = 0; k <= p; ++k)
      coefficients_[k] = WeightedSum(form.coefficients[k].data(), p + 1, &curve_.poles[first], &curve_.weights[first]);
    start_ = form.start;
    scale_ = form.scale;
  }
  const double x = (t - start_) * scale_;
  Homogeneous<Point> h = coefficients_[p];
  for (int k = p - 1; k >= 0; --k) HornerStep(h, x, coefficients_[k]);
  return h.Projected();
}

template <class Point>
GeoBox<Point> PoleBox(const BSplineCurveData<Point>& curve) {
  GeoBox<Point> box;
  for (const Point& pole : curve.poles) box.Extend(pole);
  return box;
}

template GeoVector3 NurbsCurvePoint(const BSplineCurveData<GeoVector3>&, double);
template GeoVector2 NurbsCurvePoint(const BSplineCurveData<GeoVector2>&, double);
template class NurbsCurveEvaluator<GeoVector3>;
template class NurbsCurveEvaluator<GeoVector2>;
template GeoBox3 PoleBox(const BSplineCurveData<GeoVector3>&);
template GeoBox2 PoleBox(const BSplineCurveData<GeoVector2>&);

}  // namespace ov::geometry
