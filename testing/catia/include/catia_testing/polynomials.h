#pragma once
// Polynomials in one parameter (coefficients from the constant term on), as
// the model writers build boundary curves and patches from them: curves of
// three of them, patches evaluated along a 2D curve, and the cubic that
// follows a quarter of the unit circle.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "catia_testing/conversion_builders.h"

namespace ov::catia_testing {

using Poly = std::vector<double>;

inline Poly Add(Poly a, const Poly& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0.0);
  for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

inline Poly Scale(Poly a, double f) {
  for (double& c : a) c *= f;
  return a;
}

inline Poly Mul(const Poly& a, const Poly& b) {
  Poly r(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < b.size(); ++j) r[i + j] += a[i] * b[j];
  return r;
}

inline Poly Power(const Poly& p, int n) {
  Poly r{1.0};
  for (int i = 0; i < n; ++i) r = Mul(r, p);
  return r;
}

inline Poly Padded(Poly p, std::size_t size) {
  p.resize(std::max(size, p.size()), 0.0);
  return p;
}

// p(q(t)).
inline Poly Compose(const Poly& p, const Poly& q) {
  Poly r{0.0}, power{1.0};
  for (double c : p) {
    r = Add(r, Scale(power, c));
    power = Mul(power, q);
  }
  return r;
}

// The cubic's tangent lengths that best follow a quarter circle.
inline constexpr double kQuarterTangent = 0.55228474983079356;

// The cubic that follows the unit quarter circle from angle `from`, turning
// counter-clockwise (sense +1) or clockwise (-1): x and y polynomials.
inline std::array<Poly, 2> QuarterArc(double from, int sense = 1) {
  const double to = from + sense * std::numbers::pi / 2;
  const double p0[2] = {std::cos(from), std::sin(from)};
  const double p3[2] = {std::cos(to), std::sin(to)};
  const double t0[2] = {-sense * std::sin(from), sense * std::cos(from)};
  const double t3[2] = {-sense * std::sin(to), sense * std::cos(to)};
  std::array<Poly, 2> r;
  for (std::size_t k = 0; k < 2; ++k) {
    const double p1 = p0[k] + kQuarterTangent * t0[k];
    const double p2 = p3[k] - kQuarterTangent * t3[k];
    r[k] = {p0[k], 3 * (p1 - p0[k]), 3 * (p0[k] - 2 * p1 + p2), -p0[k] + 3 * p1 - 3 * p2 + p3[k]};
  }
  return r;
}

inline Vec3 Plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Times(Vec3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }

// A curve as three polynomials in t over [0, 1].
struct Curve3 {
  Poly c[3];
};

// One patch: coefficients of u^m v^l at [l * ndu + m] per coordinate.
struct Patch {
  int ndu = 1, ndv = 1;
  std::vector<double> c[3];
  // The patch along (u(t), v(t)).
  Curve3 Along(const Poly& u, const Poly& v) const {
    Curve3 r;
    for (int k = 0; k < 3; ++k) {
      Poly sum{0.0};
      for (int l = 0; l < ndv; ++l)
        for (int m = 0; m < ndu; ++m) {
          const double coefficient = c[k][static_cast<std::size_t>(l * ndu + m)];
          if (coefficient != 0.0) sum = Add(sum, Scale(Mul(Power(u, m), Power(v, l)), coefficient));
        }
      r.c[k] = sum;
    }
    return r;
  }
};

}  // namespace ov::catia_testing
