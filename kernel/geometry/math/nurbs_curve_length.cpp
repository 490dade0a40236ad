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
double Norm(const GeoVector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The speed |dC/dx| of a curve whose homogeneous form is (A, w), with its
// derivatives (dA, dw): |dA w - A dw| / w^2, the derivative of A / w.
template <class Point>
double RationalSpeed(const Point& a, const Point& da, double w, double dw) {
  Point d{};
  AddScaled(d, da, w);
  AddScaled(d, a, -dw);
  return Norm(d) / (w * w);
}

using Order = SpanPowerForm::Row;  // a value per power (or pole) of a span
// A homogeneous point (w (P - O), w), O the curve's first pole: taken from a
// point of the curve, the coordinates keep their digits far from the origin.
using Homogeneous4 = std::array<double, 4>;

// One span of the homogeneous curve as polynomials in x, x in [0, 1] on the
// span: coordinate d is sum over k of a[d][k] x^k, the weight of w[k] x^k.
struct SpanPolynomials {
  int degree = 0;
  std::array<Order, 4> a{};  // x, y, z, w
};

// The span's power form from its Bezier points: a_k = C(p, k) times the k-th
// forward difference at the first point.
SpanPolynomials FromBezier(std::array<Homogeneous4, SpanPowerForm::kMaxOrder> b, int p) {
  SpanPolynomials power;
  power.degree = p;
  double binomial = 1.0;  // C(p, k)
  for (int k = 0; k <= p; ++k) {
    for (int d = 0; d < 4; ++d) power.a[d][static_cast<std::size_t>(k)] = binomial * b[0][d];
    for (int i = 0; i < p - k; ++i)
      for (int d = 0; d < 4; ++d) b[i][d] = b[i + 1][d] - b[i][d];
    binomial = binomial * (p - k) / (k + 1);
  }
  return power;
}

template <class Point>
Homogeneous4 HomogeneousPole(const BSplineCurveView<Point>& curve, std::size_t i) {
  const Point& p = curve.poles[i];
  const Point& o = curve.poles.front();
  const double w = curve.weights[i];
  if constexpr (sizeof(Point) == sizeof(GeoVector3))
    return {w * (p.x - o.x), w * (p.y - o.y), w * (p.z - o.z), w};
  else
    return {w * (p.x - o.x), w * (p.y - o.y), 0.0, w};
}

// The span's power form from the basis functions' (the path for knots the
// Bezier split does not take).
template <class Point>
bool FromBasis(const BSplineCurveView<Point>& curve, int span, SpanPolynomials& power) {
  const int p = curve.degree;
  SpanPowerForm form;
  if (!form.Build(curve.knots, span, p)) return false;
  power = {};
  power.degree = p;
  const std::size_t first = static_cast<std::size_t>(span - p);
  for (int j = 0; j <= p; ++j) {
    const Homogeneous4 pole = HomogeneousPole(curve, first + static_cast<std::size_t>(j));
    for (int k = 0; k <= p; ++k) {
      const double c = form.coefficients[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)];
      for (int d = 0; d < 4; ++d) power.a[d][static_cast<std::size_t>(k)] += c * pole[d];
    }
  }
  return true;
}

// The speed |dC/dx| on one span: |dA w - A dw| / w^2, the derivative of
// A / w, with the value and the derivative of each polynomial taken
// together by Horner's rule; |dA| alone when the weights are all 1.
class SpeedPolynomials {
 public:
  SpeedPolynomials(const SpanPolynomials& h, bool weighted) : h_(h), weighted_(weighted) {
    if (weighted_) return;
    for (int k = 0; k < h.degree; ++k)
      for (int d = 0; d < 3; ++d)
        derivative_[d][static_cast<std::size_t>(k)] = (k + 1) * h.a[d][static_cast<std::size_t>(k) + 1];
  }

  double operator()(double x) const {
    const int p = h_.degree;
    if (p == 0) return 0.0;
    const std::size_t top = static_cast<std::size_t>(p);
    if (!weighted_) {
      double dx = derivative_[0][top - 1], dy = derivative_[1][top - 1], dz = derivative_[2][top - 1];
      for (std::size_t k = top - 1; k-- > 0;) {
        dx = dx * x + derivative_[0][k];
        dy = dy * x + derivative_[1][k];
        dz = dz * x + derivative_[2][k];
      }
      return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    const Order &cx = h_.a[0], &cy = h_.a[1], &cz = h_.a[2], &cw = h_.a[3];
    double vx = cx[top], vy = cy[top], vz = cz[top], w = cw[top];
    double dx = 0.0, dy = 0.0, dz = 0.0, dw = 0.0;
    for (std::size_t k = top; k-- > 0;) {
      dx = dx * x + vx, dy = dy * x + vy, dz = dz * x + vz, dw = dw * x + w;
      vx = vx * x + cx[k], vy = vy * x + cy[k], vz = vz * x + cz[k], w = w * x + cw[k];
    }
    const double nx = dx * w - vx * dw, ny = dy * w - vy * dw, nz = dz * w - vz * dw;
    return std::sqrt(nx * nx + ny * ny + nz * nz) / (w * w);
  }

 private:
  const SpanPolynomials& h_;
  bool weighted_;
  std::array<Order, 3> derivative_{};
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

// The length over [a, b], inside one knot span's reach: the path for knots
// the Bezier split does not take.
template <class Point>
double PieceLength(const BSplineCurveView<Point>& curve, double a, double b, bool weighted, int& halvingsLeft) {
  const int span = FindKnotSpan(curve.knots, curve.PoleCount(), curve.degree, 0.5 * (a + b));
  SpanPolynomials power;
  if (FromBasis(curve, span, power)) {
    const std::span<const double> knots = curve.knots;
    const double start = knots[static_cast<std::size_t>(span)];
    const double scale = 1.0 / (knots[static_cast<std::size_t>(span) + 1] - start);
    return Integrate(SpeedPolynomials(power, weighted), (a - start) * scale, (b - start) * scale, halvingsLeft);
  }
  return Integrate(BasisSpeed<Point>(curve, span), a, b, halvingsLeft);
}

// Whether the curve splits into Bezier pieces by knot insertion: clamped at
// both ends (p + 1 equal knots), no inner knot repeated more than p times,
// and a degree the power form keeps its digits at.
bool SplitsIntoBezierPieces(std::span<const double> knots, int poleCount, int p) {
  if (p < 1 || p > SpanPowerForm::kMaxDegree) return false;
  const std::size_t last = knots.size() - 1, order = static_cast<std::size_t>(p) + 1;
  if (knots.size() < 2 * order || !(knots[0] < knots[last])) return false;
  if (knots[order - 1] != knots[0] || knots[order] == knots[0]) return false;
  if (knots[last - order + 1] != knots[last] || knots[last - order] == knots[last]) return false;
  std::size_t run = 1;
  for (std::size_t i = order; i + order <= last; ++i) {
    run = knots[i] == knots[i - 1] ? run + 1 : 1;
    if (run > static_cast<std::size_t>(p)) return false;
  }
  return poleCount + p + 1 == static_cast<int>(knots.size());
}

// The length over [t0, t1] of a curve that splits into Bezier pieces: each
// piece from the one before by knot insertion (the decomposition of Piegl
// and Tiller, The NURBS Book, A5.6), its speed integrated where it meets
// [t0, t1].
template <class Point>
double LengthByBezierPieces(const BSplineCurveView<Point>& curve, double t0, double t1, bool weighted,
                            int& halvingsLeft) {
  const std::span<const double> U = curve.knots;
  const int p = curve.degree;
  const int m = static_cast<int>(U.size()) - 1;
  const auto knot = [&](int i) { return U[static_cast<std::size_t>(i)]; };
  std::array<Homogeneous4, SpanPowerForm::kMaxOrder> piece, next;
  std::array<double, SpanPowerForm::kMaxOrder> alphas{};
  for (int i = 0; i <= p; ++i) piece[static_cast<std::size_t>(i)] = HomogeneousPole(curve, static_cast<std::size_t>(i));
  double sum = 0.0;
  int a = p, b = p + 1;
  while (b < m) {
    const int first = b;
    while (b < m && knot(b + 1) == knot(b)) ++b;
    const int mult = b - first + 1;
    if (mult < p) {
      const double numer = knot(b) - knot(a);
      for (int j = p; j > mult; --j) alphas[static_cast<std::size_t>(j - mult - 1)] = numer / (knot(a + j) - knot(a));
      const int r = p - mult;
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = mult + j;
        for (int k = p; k >= s; --k) {
          const double alpha = alphas[static_cast<std::size_t>(k - s)];
          Homogeneous4& q = piece[static_cast<std::size_t>(k)];
          const Homogeneous4& before = piece[static_cast<std::size_t>(k - 1)];
          for (int d = 0; d < 4; ++d) q[d] = alpha * q[d] + (1.0 - alpha) * before[d];
        }
        if (b < m) next[static_cast<std::size_t>(save)] = piece[static_cast<std::size_t>(p)];
      }
    }
    // The piece on [U[a], U[b]].
    const double lo = knot(a), hi = knot(b);
    const double from = std::max(lo, t0), to = std::min(hi, t1);
    if (from < to) {
      const double scale = 1.0 / (hi - lo);
      const SpanPolynomials power = FromBezier(piece, p);
      sum += Integrate(SpeedPolynomials(power, weighted), (from - lo) * scale, (to - lo) * scale, halvingsLeft);
    }
    if (b >= m || hi >= t1) break;
    for (int i = p - mult; i <= p; ++i)
      next[static_cast<std::size_t>(i)] = HomogeneousPole(curve, static_cast<std::size_t>(b - p + i));
    piece = next;
    a = b;
    b = b + 1;
  }
  return sum;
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
  if (SplitsIntoBezierPieces(knots, curve.PoleCount(), curve.degree))
    return LengthByBezierPieces(curve, t0, t1, weighted, halvingsLeft);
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
