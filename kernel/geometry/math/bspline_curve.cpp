/*
 * Evaluates rational B-spline curves in 3D and 2D. NurbsCurvePoint searches for the span and runs
 * the basis functions on every call. NurbsCurveEvaluator instead keeps one span's polynomial,
 * which EnterSpan builds from SpanPowerForm and the span's poles, and AtAs evaluates it by
 * Horner's rule until t leaves that span's range. Where no power form can be built, AtAs falls
 * back to NurbsCurvePoint.
 */
#include "bspline_curve.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace ov::geometry {

template <class Point>
Point NurbsCurvePoint(const BSplineCurveView<Point>& curve, double t) {
  const int p = curve.degree;
  t = ClampToFirstKnot(curve.knots, t);
  // FindKnotSpan never answers below p, so s - p below never indexes before the first pole.
  const int s = FindKnotSpan(curve.knots, curve.PoleCount(), p, t);
  BasisRow N;
  BasisFunctions(curve.knots, s, p, t, N);
  return WeightedSum(N.data(), p + 1, &curve.poles[s - p], &curve.weights[s - p]).Projected();
}

namespace {

template <class Point>
Point ProjectedOf(const Point& p) {
  return p;
}
template <class Point>
Point ProjectedOf(const Homogeneous<Point>& h) {
  return h.Projected();
}

// sum over j of c[j] (w_j P_j, w_j), or of c[j] P_j with the weights all 1
// (the same bits: c[j] 1.0 is c[j]).
template <class Value, class Point>
Value SumOf(const double* c, int count, const Point* poles, const double* weights) {
  // With plain points the weights pointer is never read.
  if constexpr (std::is_same_v<Value, Point>) {
    Point sum;
    for (int j = 0; j < count; ++j) AddScaled(sum, poles[j], c[j]);
    return sum;
  } else {
    return WeightedSum(c, count, poles, weights);
  }
}

}  // namespace

// weighted_ and cacheable_ are settled here and never change, so Rows always holds one kind of
// value and the heap block, once made, keeps its size.
template <class Point>
NurbsCurveEvaluator<Point>::NurbsCurveEvaluator(const BSplineCurveView<Point>& curve)
    : poles_(curve.poles.data()),
      knots_(curve.knots.data()),
      weights_(curve.weights.data()),
      poleCount_(curve.PoleCount()),
      degree_(static_cast<std::int16_t>(curve.degree)),
      cacheable_(FirstDecreasingKnot(curve.knots) < 0),
      weighted_(std::any_of(curve.weights.begin(), curve.weights.end(), [](double w) { return w != 1.0; })) {}

template <class Point>
BSplineCurveView<Point> NurbsCurveEvaluator<Point>::Curve() const {
  const std::size_t n = static_cast<std::size_t>(poleCount_);
  return {{poles_, n}, Knots(), {weights_, n}, degree_};
}

template <class Point>
std::span<const double> NurbsCurveEvaluator<Point>::Knots() const {
  return {knots_, static_cast<std::size_t>(poleCount_) + static_cast<std::size_t>(degree_) + 1};
}

template <class Point>
std::size_t NurbsCurveEvaluator<Point>::BytesHeld() const {
  const std::size_t rows = static_cast<std::size_t>(degree_) + 1;
  return sizeof(*this) + (heap_ ? rows * (weighted_ ? sizeof(Homogeneous<Point>) : sizeof(Point)) : 0);
}

template <class Point>
template <class Value>
Value* NurbsCurveEvaluator<Point>::Rows() {
  const std::size_t rows = static_cast<std::size_t>(degree_) + 1;
  // Up to four rows of either kind fit in place; above that the block is allocated on first use
  // and kept.
  if (rows <= kRowsInPlace) return std::launder(reinterpret_cast<Value*>(inPlace_));
  if (!heap_) heap_ = std::make_unique_for_overwrite<std::byte[]>(rows * sizeof(Value));
  return std::launder(reinterpret_cast<Value*>(heap_.get()));
}

template <class Point>
Point NurbsCurveEvaluator<Point>::At(double t) {
  return weighted_ ? AtAs<Homogeneous<Point>>(t) : AtAs<Point>(t);
}

template <class Point>
template <class Value>
Point NurbsCurveEvaluator<Point>::AtAs(double t) {
  t = t < knots_[0] ? knots_[0] : t;
  // A failed EnterSpan leaves span at -1, so each such call takes the full evaluation again.
  if (!range_.Contains(t) && !EnterSpan<Value>(t)) return NurbsCurvePoint(Curve(), t);
  const Value* coefficients = Rows<Value>();
  const int p = degree_;
  // x runs over [0, 1] on the span: with start 1 and scale 0.5 (a span of length 2), t = 2 gives x
  // = 0.5.
  const double x = (t - start_) * scale_;
  Value h = coefficients[static_cast<std::size_t>(p)];
  for (int k = p - 1; k >= 0; --k) HornerStep(h, x, coefficients[static_cast<std::size_t>(k)]);
  return ProjectedOf(h);
}

// The span's basis polynomials folded with its poles: one polynomial per
// coordinate. False (no span kept) where the span has no power form.
template <class Point>
template <class Value>
bool NurbsCurveEvaluator<Point>::EnterSpan(double t) {
  const int p = degree_;
  SpanPowerForm form;
  // cacheable_ is tested first because Find requires knots that never decrease; Build fails for a
  // degree above SpanPowerForm::kMaxDegree.
  if (!cacheable_ || !range_.Find(Knots(), poleCount_, p, t) || !form.Build(Knots(), range_.span, p)) {
    range_.span = -1;
    return false;
  }
  // For p = 3 on span 5, the span's poles are 2 .. 5.
  const std::size_t first = static_cast<std::size_t>(range_.span - p);
  Value* coefficients = Rows<Value>();
  // The rows are raw bytes, so each coefficient is constructed in place; row k sums the basis
  // coefficients of x^k with the span's poles.
  for (int k = 0; k <= p; ++k)
    std::construct_at(coefficients + k, SumOf<Value>(form.coefficients[static_cast<std::size_t>(k)].data(), p + 1,
                                                     poles_ + first, weights_ + first));
  start_ = form.start;
  scale_ = form.scale;
  return true;
}

template <class Point>
GeoBox<Point> PoleBox(std::span<const Point> poles) {
  GeoBox<Point> box;
  for (const Point& pole : poles) box.Extend(pole);
  return box;
}

// Instantiated here for both point types, so the header needs no template definitions.
template GeoVector3 NurbsCurvePoint(const BSplineCurveView<GeoVector3>&, double);
template GeoVector2 NurbsCurvePoint(const BSplineCurveView<GeoVector2>&, double);
template class NurbsCurveEvaluator<GeoVector3>;
template class NurbsCurveEvaluator<GeoVector2>;
template GeoBox3 PoleBox(std::span<const GeoVector3>);
template GeoBox2 PoleBox(std::span<const GeoVector2>);

}  // namespace ov::geometry
