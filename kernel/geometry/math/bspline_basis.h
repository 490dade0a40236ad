#pragma once
// The B-spline core shared by the NURBS curves and the NURBS surface: shape
// checks, the knot span search, the basis functions with their derivatives,
// and weighted (homogeneous) sums of poles. Plain values in fixed arrays:
// nothing here allocates, so the evaluators call it once per point.
//
// Shorthand: p is the degree, n the pole count, U the knot vector (n + p + 1
// values), s the span index (U[s] <= t < U[s + 1] inside the curve), N_i the
// basis function of pole i. On span s only N_(s-p) .. N_s are non-zero, so
// every array here holds p + 1 values, entry j standing for N_(s-p+j).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kernel/geo_vector.h"

namespace ov::geometry {

// Evaluation works on p + 1 poles in fixed working arrays of 30.
inline constexpr int kMaxBSplineDegree = 29;
inline constexpr int kMaxBSplineOrder = kMaxBSplineDegree + 1;
// The surface needs second derivatives; nothing needs more.
inline constexpr int kMaxBasisDerivative = 2;

// ---- Shape checks -------------------------------------------------------------

// n + p + 1, in a width that a hostile n and p cannot overflow.
constexpr std::int64_t KnotCount(std::int64_t poleCount, std::int64_t degree) { return poleCount + degree + 1; }

// What is wrong with the counts of one B-spline direction.
enum class BSplineCountFault {
  kNone,
  kOrderNotPositive,      // order <= 0
  kPoleCountNotPositive,  // n <= 0
  kDegreeTooHigh,         // p > kMaxBSplineDegree
  kTooFewPoles,           // n < p + 1: a span would reach before the first pole
};
BSplineCountFault CheckBSplineCounts(std::int64_t order, std::int64_t poleCount);

// The index of the first knot that is smaller than the one before it or not a
// number (so a NaN anywhere is found), or -1 when the vector never decreases.
std::ptrdiff_t FirstDecreasingKnot(std::span<const double> knots);

// ---- Spans ----------------------------------------------------------------------

// The parameter the evaluators work at: below the first knot they evaluate at
// the first knot; above the last knot they extrapolate the last span.
inline double ClampToFirstKnot(std::span<const double> knots, double t) { return t < knots[0] ? knots[0] : t; }

// The largest s <= n - 1 with U[s] <= t. Two safeguards keep every index
// inside the arrays whatever the knots hold: s never falls below p (an
// unclamped vector would otherwise reach before the first pole), and a
// zero-length span at the top (a knot repeated more than p + 1 times) is
// stepped over, so the answer there is the limit from below instead of 0/0.
// For a clamped vector s lies in [p, n - 1] anyway.
// Requires n >= p + 1 and knots.size() == n + p + 1.
int FindKnotSpan(std::span<const double> knots, int poleCount, int degree, double t);

// ---- Basis functions ------------------------------------------------------------

using BasisRow = std::array<double, kMaxBSplineOrder>;
// ders[k][j]: the k-th derivative of N_(s-p+j).
using BasisDerivatives = std::array<BasisRow, kMaxBasisDerivative + 1>;

// N[j] = N_(s-p+j)(t) for j = 0 .. p, by the triangular Cox-de Boor scheme.
// Evaluated off the span, the values continue the span's polynomials.
void BasisFunctions(std::span<const double> knots, int span, int degree, double t, BasisRow& N);

// ders[k][j] for k = 0 .. maxDerivative (at most kMaxBasisDerivative);
// derivatives above the degree are 0.
void BasisFunctionDerivatives(std::span<const double> knots, int span, int degree, double t, int maxDerivative,
                              BasisDerivatives& ders);

// The basis functions of one span as polynomials in x = (t - start) scale,
// x in [0, 1] on the span: N_(s-p+j)(t) = sum over k of coefficients[k][j]
// x^k. Built once per span, they give the basis at any t of the span by
// Horner's rule, with no division; off the span they continue its polynomials.
struct SpanPowerForm {
  // Above this degree the power form's coefficients grow large enough to lose
  // digits to cancellation, so the evaluators keep to the basis there.
  static constexpr int kMaxDegree = 9;
  static constexpr int kMaxOrder = kMaxDegree + 1;
  // Sized for the degrees it serves: the evaluators that keep one are kept
  // by every NURBS object.
  using Row = std::array<double, kMaxOrder>;

  double start = 0.0;
  double scale = 1.0;  // 1 / the span's length
  int degree = 0;
  std::array<Row, kMaxOrder> coefficients;

  // False (and nothing usable) for a span of no length or a degree above kMaxDegree.
  bool Build(std::span<const double> knots, int span, int p);
};

// The span a parameter falls in, kept between calls: which span FindKnotSpan
// answers for every t in [low, high), so that a parameter inside needs no
// search. Only spans of positive length are kept.
struct KnotSpanRange {
  int span = -1;
  double low = 0.0;
  double high = 0.0;

  bool Contains(double t) const { return span >= 0 && t >= low && t < high; }
  // Finds t's span (t already clamped to the first knot); requires knots that
  // never decrease. False, with span left unset, for a span of no length.
  bool Find(std::span<const double> knots, int poleCount, int degree, double t);
};

// ---- Weighted sums ----------------------------------------------------------------

inline void AddScaled(GeoVector3& sum, const GeoVector3& v, double s) {
  sum.x += s * v.x;
  sum.y += s * v.y;
  sum.z += s * v.z;
}
inline void AddScaled(GeoVector2& sum, const GeoVector2& v, double s) {
  sum.x += s * v.x;
  sum.y += s * v.y;
}

// v = v x + c: one step of Horner's rule.
inline void HornerStep(GeoVector3& v, double x, const GeoVector3& c) {
  v.x = v.x * x + c.x;
  v.y = v.y * x + c.y;
  v.z = v.z * x + c.z;
}
inline void HornerStep(GeoVector2& v, double x, const GeoVector2& c) {
  v.x = v.x * x + c.x;
  v.y = v.y * x + c.y;
}

inline GeoVector3 DividedBy(const GeoVector3& v, double s) { return DivScalar3(v, s); }
inline GeoVector2 DividedBy(const GeoVector2& v, double s) { return {v.x / s, v.y / s}; }

// A point of homogeneous space: the weighted point w P and its weight w.
template <class Point>
struct Homogeneous {
  Point point;
  double weight = 0.0;

  // P itself (w P / w).
  Point Projected() const { return DividedBy(point, weight); }
};

template <class Point>
void AddScaled(Homogeneous<Point>& sum, const Homogeneous<Point>& h, double s) {
  AddScaled(sum.point, h.point, s);
  sum.weight += s * h.weight;
}

template <class Point>
void HornerStep(Homogeneous<Point>& h, double x, const Homogeneous<Point>& c) {
  HornerStep(h.point, x, c.point);
  h.weight = h.weight * x + c.weight;
}

// sum over j = 0 .. count - 1 of c[j] (w_j P_j, w_j), with poles and weights
// read from the first given entries onward.
template <class Point>
Homogeneous<Point> WeightedSum(const double* c, int count, const Point* poles, const double* weights) {
  Homogeneous<Point> sum;
  for (int j = 0; j < count; ++j) {
    const double cw = c[j] * weights[j];
    AddScaled(sum.point, poles[j], cw);
    sum.weight += cw;
  }
  return sum;
}

}  // namespace ov::geometry
