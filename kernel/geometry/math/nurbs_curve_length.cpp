#include "nurbs_curve_length.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace ov::geometry {

namespace {

// Gauss-Kronrod on [-1, 1]: the non-negative Kronrod nodes (those at odd
// indices are the 7-point Gauss nodes, the last being 0), their Kronrod
// weights, and the Gauss weights of the odd ones.
constexpr std::array<double, 8> kNodes = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851, 0.864864423359769072789712788640926,
    0.741531185599394439863864773280788, 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> kKronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> kGaussWeights = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780, 0.381830050505118944950369775488975,
    0.417959183673469387755102040816327};

// Halvings of one piece at most: 2^-40 of a span is below what its
// parameters can tell apart.
constexpr int kMostHalvings = 40;
// Halvings of one call at most, whatever the curve: a speed that is not a
// number, or that no rule can follow, ends in this much work.
constexpr int kHalvingsBase = 1024;
constexpr int kHalvingsPerSpan = 64;

double Norm(const GeoVector3& v) { return Length3(v); }
double Norm(const GeoVector2& v) { return std::hypot(v.x, v.y); }

// The speed |dC/dx| of a curve whose homogeneous form is (A, w), with its
// derivatives (dA, dw): |dA w - A dw| / w^2, the derivative of A / w.
template <class Point>
double RationalSpeed(const Point& a, const Point& da, double w, double dw) {
  Point d{};
  AddScaled(d, da, w);
  AddScaled(d, a, -dw);
  return Norm(d) / (w * w);
}

// The speed on one span as a polynomial in x = (t - start) scale, x in [0, 1]
// on the span: the homogeneous curve's power form, its poles taken from the
// span's first pole so that a curve far from the origin keeps its digits.
template <class Point>
class PowerFormSpeed {
 public:
  // False where the span has no power form (no length, or a degree above
  // the power form's).
  bool Build(const BSplineCurveView<Point>& curve, int span, bool weighted) {
    const int p = curve.degree;
    SpanPowerForm form;
    if (!form.Build(curve.knots, span, p)) return false;
    start_ = form.start;
    scale_ = form.scale;
    degree_ = p;
    weighted_ = weighted;
    const std::size_t first = static_cast<std::size_t>(span - p);
    const Point origin = curve.poles[first];
    for (int k = 0; k <= p; ++k) {
      const auto& c = form.coefficients[static_cast<std::size_t>(k)];
      Point a{};
      double w = 0.0;
      for (int j = 0; j <= p; ++j) {
        const std::size_t i = first + static_cast<std::size_t>(j);
        const double cw = c[static_cast<std::size_t>(j)] * curve.weights[i];
        Point offset = curve.poles[i];
        AddScaled(offset, origin, -1.0);
        AddScaled(a, offset, cw);
        w += cw;
      }
      a_[static_cast<std::size_t>(k)] = a;
      w_[static_cast<std::size_t>(k)] = w;
    }
    // Without weights only the derivative is asked for: its coefficients.
    if (!weighted_)
      for (int k = 0; k < p; ++k) {
        Point d{};
        AddScaled(d, a_[static_cast<std::size_t>(k) + 1], k + 1.0);
        da_[static_cast<std::size_t>(k)] = d;
      }
    return true;
  }

  double X(double t) const { return (t - start_) * scale_; }

  double operator()(double x) const {
    const int p = degree_;
    if (p == 0) return 0.0;
    if (!weighted_) {
      Point d = da_[static_cast<std::size_t>(p - 1)];
      for (int k = p - 2; k >= 0; --k) HornerStep(d, x, da_[static_cast<std::size_t>(k)]);
      return Norm(d);
    }
    // Value and derivative together by Horner's rule.
    Point a = a_[static_cast<std::size_t>(p)], da{};
    double w = w_[static_cast<std::size_t>(p)], dw = 0.0;
    for (int k = p - 1; k >= 0; --k) {
      HornerStep(da, x, a);
      dw = dw * x + w;
      HornerStep(a, x, a_[static_cast<std::size_t>(k)]);
      w = w * x + w_[static_cast<std::size_t>(k)];
    }
    return RationalSpeed(a, da, w, dw);
  }

 private:
  double start_ = 0.0;
  double scale_ = 1.0;
  int degree_ = 0;
  bool weighted_ = false;
  std::array<Point, SpanPowerForm::kMaxOrder> a_{};
  std::array<Point, SpanPowerForm::kMaxOrder> da_{};
  std::array<double, SpanPowerForm::kMaxOrder> w_{};
};

// The speed |dC/dt| from the basis functions' derivatives, for degrees
// above the power form's.
template <class Point>
class BasisSpeed {
 public:
  BasisSpeed(const BSplineCurveView<Point>& curve, int span) : curve_(curve), span_(span) {}

  double operator()(double t) const {
    const int p = curve_.degree;
    BasisDerivatives ders;
    BasisFunctionDerivatives(curve_.knots, span_, p, t, 1, ders);
    const std::size_t first = static_cast<std::size_t>(span_ - p);
    const Point origin = curve_.poles[first];
    Point a{}, da{};
    double w = 0.0, dw = 0.0;
    for (int j = 0; j <= p; ++j) {
      const std::size_t i = first + static_cast<std::size_t>(j);
      const double weight = curve_.weights[i];
      Point offset = curve_.poles[i];
      AddScaled(offset, origin, -1.0);
      AddScaled(a, offset, ders[0][static_cast<std::size_t>(j)] * weight);
      AddScaled(da, offset, ders[1][static_cast<std::size_t>(j)] * weight);
      w += ders[0][static_cast<std::size_t>(j)] * weight;
      dw += ders[1][static_cast<std::size_t>(j)] * weight;
    }
    return RationalSpeed(a, da, w, dw);
  }

 private:
  const BSplineCurveView<Point>& curve_;
  int span_;
};

// The 7- and 15-point rules on [lo, hi].
template <class Speed>
void Rules(const Speed& speed, double lo, double hi, double& gauss, double& kronrod) {
  const double half = 0.5 * (hi - lo), middle = 0.5 * (lo + hi);
  double g = 0.0, k = 0.0;
  for (std::size_t i = 0; i + 1 < kNodes.size(); ++i) {
    const double pair = speed(middle - half * kNodes[i]) + speed(middle + half * kNodes[i]);
    k += kKronrodWeights[i] * pair;
    if (i % 2 == 1) g += kGaussWeights[i / 2] * pair;
  }
  const double centre = speed(middle);
  k += kKronrodWeights.back() * centre;
  g += kGaussWeights.back() * centre;
  gauss = g * half;
  kronrod = k * half;
}

// The integral of the speed over [lo, hi]: a piece is taken when the two
// rules agree, and halved otherwise, depth first.
template <class Speed>
double Integrate(const Speed& speed, double lo, double hi, int& halvingsLeft) {
  struct Piece {
    double lo, hi;
    int depth;
  };
  std::array<Piece, kMostHalvings + 2> stack;
  std::size_t size = 0;
  stack[size++] = {lo, hi, 0};
  double sum = 0.0;
  while (size > 0) {
    const Piece piece = stack[--size];
    double gauss = 0.0, kronrod = 0.0;
    Rules(speed, piece.lo, piece.hi, gauss, kronrod);
    const bool agreed = std::abs(kronrod - gauss) <= kLengthRelativeTolerance * std::abs(kronrod);
    if (agreed || !std::isfinite(kronrod) || piece.depth >= kMostHalvings || halvingsLeft <= 0) {
      sum += kronrod;
      continue;
    }
    --halvingsLeft;
    const double middle = 0.5 * (piece.lo + piece.hi);
    stack[size++] = {middle, piece.hi, piece.depth + 1};
    stack[size++] = {piece.lo, middle, piece.depth + 1};
  }
  return sum;
}

// The length over [a, b], inside one knot span's reach.
template <class Point>
double PieceLength(const BSplineCurveView<Point>& curve, double a, double b, bool weighted, int& halvingsLeft) {
  const int span = FindKnotSpan(curve.knots, curve.PoleCount(), curve.degree, 0.5 * (a + b));
  PowerFormSpeed<Point> power;
  if (power.Build(curve, span, weighted)) return Integrate(power, power.X(a), power.X(b), halvingsLeft);
  return Integrate(BasisSpeed<Point>(curve, span), a, b, halvingsLeft);
}

}  // namespace

template <class Point>
double NurbsCurveLength(const BSplineCurveView<Point>& curve, double t0, double t1) {
  const std::span<const double> knots = curve.knots;
  if (FirstDecreasingKnot(knots) >= 0) return std::numeric_limits<double>::quiet_NaN();
  const double first = knots.front(), last = knots.back();
  t0 = std::clamp(t0, first, last);
  t1 = std::clamp(t1, first, last);
  if (!(t0 < t1)) return 0.0;
  const bool weighted = std::any_of(curve.weights.begin(), curve.weights.end(), [](double w) { return w != 1.0; });
  int halvingsLeft = kHalvingsBase + kHalvingsPerSpan * (curve.PoleCount() - curve.degree);
  double sum = 0.0;
  std::size_t k = 0;
  for (double a = t0; a < t1;) {
    while (k < knots.size() && !(knots[k] > a)) ++k;
    const double b = k < knots.size() && knots[k] < t1 ? knots[k] : t1;
    sum += PieceLength(curve, a, b, weighted, halvingsLeft);
    a = b;
  }
  return sum;
}

template double NurbsCurveLength(const BSplineCurveView<GeoVector3>&, double, double);
template double NurbsCurveLength(const BSplineCurveView<GeoVector2>&, double, double);

}  // namespace ov::geometry
