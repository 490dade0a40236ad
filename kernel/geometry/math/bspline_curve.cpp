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
GeoBox<Point> PoleBox(const BSplineCurveData<Point>& curve) {
  GeoBox<Point> box;
  for (const Point& pole : curve.poles) box.Extend(pole);
  return box;
}

template GeoVector3 NurbsCurvePoint(const BSplineCurveData<GeoVector3>&, double);
template GeoVector2 NurbsCurvePoint(const BSplineCurveData<GeoVector2>&, double);
template GeoBox3 PoleBox(const BSplineCurveData<GeoVector3>&);
template GeoBox2 PoleBox(const BSplineCurveData<GeoVector2>&);

}  // namespace ov::geometry
