// The B-spline basis: the recursion as the toolkit defines it, and its
// span-local evaluation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "toolkit/curve_evaluation.h"

namespace ov {

double factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

double binomial(int n, int k) {
  if (k == 0 || k == n) return 1.0;
  if (k == 1) return n;
  double product = 1.0;
  for (int i = k + 1; i <= n; ++i) product *= i;
  return product / factorial(n - k);
}

namespace {

constexpr double kDenominator = 1e-10;

// One step of the recursion: N(i, k) from N(i, k-1) and N(i+1, k-1). Inlined
// into the span loop: a call for each step was a third of a point's cost.
[[gnu::always_inline]] inline double basis_step(const double* U, int i, int k, double t, double lower, double lower_next) {
  const double d1 = U[i + k - 1] - U[i];
  const double left = std::fabs(d1) > kDenominator ? (t - U[i]) * lower / d1 : 0.0;
  const double d2 = U[i + k] - U[i + 1];
  if (std::fabs(d2) <= kDenominator) return left;
  return left + (U[i + k] - t) * lower_next / d2;
}

double span_right_end(const double* U, int i, int p, int n) { return i + 1 == n + p ? U[i + 1] + 1e-10 : U[i + 1]; }

// The recursion storage of a degree up to this stays on the stack.
constexpr int kLocalLevel = 16;

// Adds span j's share (its indicator carried up the recursion) to basis.
void add_span(const double* U, int p, int n, int j, double t, int first, std::vector<double>& basis,
              std::vector<double>& kept) {
  // level[m] holds N(j - p + m, k); entry p + 1 stays 0.
  double local[kLocalLevel];
  const auto size = static_cast<std::size_t>(p) + 2;
  double* level = local;
  if (size > kLocalLevel) {
    kept.resize(size);
    level = kept.data();
  }
  std::fill(level, level + size, 0.0);
  level[p] = 1.0;
  for (int k = 2; k <= p + 1; ++k) {
    for (int m = p - k + 1; m <= p; ++m) {
      const int i = j - p + m;
      level[m] = (i < 0 || i > n + p - k) ? 0.0 : basis_step(U, i, k, t, level[m], level[m + 1]);
    }
  }
  for (int m = 0; m <= p; ++m) {
    const int i = j - p + m;
    if (i >= 0 && i < n) basis[static_cast<std::size_t>(i - first)] += level[m];
  }
}

}  // namespace

double bspline_basis(int i, int k, double t, const double* knots, int p, int n) {
  if (k == 1) return knots[i] <= t && t <= span_right_end(knots, i, p, n) ? 1.0 : 0.0;
  const double lower = bspline_basis(i, k - 1, t, knots, p, n);
  const double d2 = knots[i + k] - knots[i + 1];
  const double lower_next = std::fabs(d2) <= kDenominator ? 0.0 : bspline_basis(i + 1, k - 1, t, knots, p, n);
  return basis_step(knots, i, k, t, lower, lower_next);
}

void basis_functions_at(const std::vector<double>& knots, int p, int n, double t, int* first, std::vector<double>* basis) {
  basis_workspace workspace;
  workspace.values = std::move(*basis);
  basis_functions_at(knots, p, n, t, first, &workspace);
  *basis = std::move(workspace.values);
}

void basis_functions_at(const std::vector<double>& knots, int p, int n, double t, int* first,
                        basis_workspace* workspace) {
  const double* U = knots.data();
  const int spans = n + p;  // spans 0 .. n + p - 1
  // Spans [U[j], U[j+1]] holding t: U[j] <= t and U[j+1] >= t. Spans no longer
  // than the denominator tolerance add nothing, whatever the indicator.
  const auto lo_at = std::lower_bound(knots.begin(), knots.end(), t);
  const auto lo = lo_at - knots.begin();
  // When the first knot not below t is above it, no knot equals t: the second
  // search only otherwise (on a knot, or t no number).
  const bool above = lo_at != knots.end() && *lo_at > t;
  const auto hi = (above ? lo_at : std::upper_bound(lo_at, knots.end(), t)) - knots.begin();
  int j_first = std::max(0, static_cast<int>(lo) - 1);
  int j_last = std::min(spans - 1, static_cast<int>(hi) - 1);
  if (j_first > spans - 1 && t <= span_right_end(U, spans - 1, p, n)) j_first = j_last = spans - 1;
  *first = std::max(0, j_first - p);
  std::vector<double>& basis = workspace->values;
  basis.assign(static_cast<std::size_t>(std::max(0, std::min(n - 1, j_last) - *first + 1)), 0.0);
  for (int j = j_first; j <= j_last; ++j) {
    if (!(U[j + 1] - U[j] > kDenominator)) continue;
    if (!(U[j] <= t && t <= span_right_end(U, j, p, n))) continue;
    add_span(U, p, n, j, t, *first, basis, workspace->level);
  }
}

}  // namespace ov
