#include "bspline_basis.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace ov::geometry {

namespace {

// Cox-de Boor's convention 0/0 = 0. Inside a span of positive length no
// denominator is 0; only knot vectors without any such span reach this.
double Ratio(double numerator, double denominator) { return denominator == 0.0 ? 0.0 : numerator / denominator; }

// left[j] = t - U[s + 1 - j] and right[j] = U[s + j] - t for j = 1 .. p: the
// distances from t to the knots that shape the span's basis functions.
struct KnotDistances {
  std::array<double, kMaxBSplineOrder + 1> left;
  std::array<double, kMaxBSplineOrder + 1> right;

  KnotDistances(std::span<const double> knots, int span, int degree, double t) {
    for (int j = 1; j <= degree; ++j) {
      left[j] = t - knots[span + 1 - j];
      right[j] = knots[span + j] - t;
    }
  }
};

}  // namespace

BSplineCountFault CheckBSplineCounts(std::int64_t order, std::int64_t poleCount) {
  if (order <= 0) return BSplineCountFault::kOrderNotPositive;
  if (poleCount <= 0) return BSplineCountFault::kPoleCountNotPositive;
  if (order - 1 > kMaxBSplineDegree) return BSplineCountFault::kDegreeTooHigh;
  if (poleCount < order) return BSplineCountFault::kTooFewPoles;
  return BSplineCountFault::kNone;
}

std::ptrdiff_t FirstDecreasingKnot(std::span<const double> knots) {
  for (std::size_t i = 0; i < knots.size(); ++i) {
    const bool isNumber = knots[i] == knots[i];
    if (!isNumber || (i > 0 && !(knots[i] >= knots[i - 1]))) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

int FindKnotSpan(std::span<const double> knots, int poleCount, int degree, double t) {
  // Bisection of [p, n - 1] keeping U[low] <= t < U[high + 1]: the same
  // answer as the walk down from n - 1 on non-decreasing knots, in log n steps
  // instead of n. On knots that decrease it still ends inside [p, n - 1].
  int low = degree;
  int high = poleCount - 1;
  while (low < high) {
    const int mid = low + (high - low + 1) / 2;
    if (t < knots[mid])
      high = mid - 1;
    else
      low = mid;
  }
  int s = low;
  while (s > degree && !(knots[s] < knots[s + 1])) --s;
  return s;
}

void BasisFunctions(std::span<const double> knots, int span, int degree, double t, BasisRow& N) {
  const KnotDistances d(knots, span, degree, t);
  N[0] = 1.0;
  for (int j = 1; j <= degree; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = Ratio(N[r], d.right[r + 1] + d.left[j - r]);
      N[r] = saved + d.right[r + 1] * temp;
      saved = d.left[j - r] * temp;
    }
    N[j] = saved;
  }
}

namespace {

// Rows 0 .. top of the derivatives (top <= p), into ders[k] for row k.
void BasisDerivativeRows(std::span<const double> knots, int span, int degree, double t, int top, BasisRow* ders) {
  const int p = degree;
  const KnotDistances d(knots, span, degree, t);

  // ndu: basis functions of every degree 0 .. p in the upper triangle
  // (ndu[j][q] = N of degree q, pole s - q + j) and the knot differences they
  // were divided by in the lower one.
  double ndu[kMaxBSplineOrder][kMaxBSplineOrder];
  ndu[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      ndu[j][r] = d.right[r + 1] + d.left[j - r];
      const double temp = Ratio(ndu[r][j - 1], ndu[j][r]);
      ndu[r][j] = saved + d.right[r + 1] * temp;
      saved = d.left[j - r] * temp;
    }
    ndu[j][j] = saved;
  }
  for (int j = 0; j <= p; ++j) ders[0][j] = ndu[j][p];

  // The k-th derivative of each function is a combination of the degree p - k
  // functions with coefficients a[k][*], built row by row from a[k - 1][*].
  double a[2][kMaxBSplineOrder];
  for (int r = 0; r <= p; ++r) {
    int s1 = 0;
    int s2 = 1;
    a[0][0] = 1.0;
    for (int k = 1; k <= top; ++k) {
      double sum = 0.0;
      const int rk = r - k;
      const int pk = p - k;
      if (r >= k) {
        a[s2][0] = Ratio(a[s1][0], ndu[pk + 1][rk]);
        sum = a[s2][0] * ndu[rk][pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = Ratio(a[s1][j] - a[s1][j - 1], ndu[pk + 1][rk + j]);
        sum += a[s2][j] * ndu[rk + j][pk];
      }
      if (r <= pk) {
        a[s2][k] = Ratio(-a[s1][k - 1], ndu[pk + 1][r]);
        sum += a[s2][k] * ndu[r][pk];
      }
      ders[k][r] = sum;
      std::swap(s1, s2);
    }
  }

  // The recurrence leaves out the factors p (p - 1) ... (p - k + 1).
  double factor = p;
  for (int k = 1; k <= top; ++k) {
    for (int j = 0; j <= p; ++j) ders[k][j] *= factor;
    factor *= p - k;
  }
}

}  // namespace

void BasisFunctionDerivatives(std::span<const double> knots, int span, int degree, double t, int maxDerivative,
                              BasisDerivatives& ders) {
  maxDerivative = std::clamp(maxDerivative, 0, kMaxBasisDerivative);
  const int top = std::min(maxDerivative, degree);  // derivatives above p vanish
  BasisDerivativeRows(knots, span, degree, t, top, ders.data());
  for (int k = top + 1; k <= maxDerivative; ++k)
    for (int j = 0; j <= degree; ++j) ders[k][j] = 0.0;
}

// The triangular Cox-de Boor scheme of BasisFunctions on polynomials in
// x = (t - start) / length instead of on values: t - U_i is the line
// (start - U_i) + length x, and the scheme's denominators U_(s+r+1) -
// U_(s+r+1-j) hold no t, so a span costs p (p + 1) / 2 divisions and no
// derivative rows.
bool SpanPowerForm::Build(std::span<const double> knots, int span, int p) {
  if (p > kMaxDegree) return false;
  start = knots[span];
  const double length = knots[span + 1] - start;
  if (!(length > 0.0)) return false;
  scale = 1.0 / length;
  // coefficients[k][r]: the coefficient of x^k of the r-th function of the
  // degree so far; only the entries of that degree are ever read.
  auto& c = coefficients;
  c[0][0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    double saved[kMaxOrder];
    std::fill_n(saved, j + 1, 0.0);
    for (int r = 0; r < j; ++r) {
      const double right = knots[span + r + 1] - start;     // U_(s+r+1) - t = right - length x
      const double left = start - knots[span + 1 - j + r];  // t - U_(s+1-j+r) = left + length x
      const double inverse = 1.0 / (knots[span + r + 1] - knots[span + 1 - j + r]);
      double temp[kMaxOrder];
      for (int k = 0; k < j; ++k) temp[k] = c[k][r] * inverse;
      c[0][r] = saved[0] + right * temp[0];
      saved[0] = left * temp[0];
      for (int k = 1; k < j; ++k) {
        c[k][r] = saved[k] + right * temp[k] - length * temp[k - 1];
        saved[k] = left * temp[k] + length * temp[k - 1];
      }
      c[j][r] = saved[j] - length * temp[j - 1];
      saved[j] = length * temp[j - 1];
    }
    for (int k = 0; k <= j; ++k) c[k][j] = saved[k];
  }
  degree = p;
  return true;
}

bool KnotSpanRange::Find(std::span<const double> knots, int poleCount, int degree, double t) {
  span = -1;
  const int s = FindKnotSpan(knots, poleCount, degree, t);
  if (!(knots[s] < knots[s + 1])) return false;
  // Below the span of the lowest pole and above that of the highest, the
  // search answers those spans whatever the parameter.
  const int top = FindKnotSpan(knots, poleCount, degree, std::numeric_limits<double>::infinity());
  low = s == degree ? -std::numeric_limits<double>::infinity() : knots[s];
  high = s == top ? std::numeric_limits<double>::infinity() : knots[s + 1];
  span = s;
  return true;
}

}  // namespace ov::geometry
