#pragma once
// Rational B-spline points by the textbook de Boor algorithm: the span's
// weighted poles blended stage by stage (rows along u first for a surface).
// It shares nothing with the basis-function evaluators but the data, so the
// tests check them against it, and the benchmarks run it beside them as the
// peer to beat. Clamped, non-decreasing knots only; no safeguards. Header only,
// for targets that compile or link the geometry objects.
#include <array>
#include <vector>

#include "bspline_basis.h"
#include "bspline_curve.h"
#include "bspline_surface.h"

namespace ov::geometry::reference {

// The span as the definition finds it: the largest s <= n - 1 with U[s] <= t.
inline int DeBoorSpan(const std::vector<double>& knots, int n, double t) {
  int s = n - 1;
  while (s > 0 && t < knots[s]) --s;
  return s;
}

// Blends q[0 .. p] (the homogeneous poles s - p .. s) into q[p], the value at t.
template <class Point>
void DeBoorBlend(std::array<Homogeneous<Point>, kMaxBSplineOrder>& q, const std::vector<double>& knots, int p, int s,
                 double t) {
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = s - p + j;
      const double a = (t - knots[i]) / (knots[i + p + 1 - r] - knots[i]);
      Homogeneous<Point> blended;
      AddScaled(blended, q[j - 1], 1.0 - a);
      AddScaled(blended, q[j], a);
      q[j] = blended;
    }
  }
}

template <class Point>
Point DeBoorCurvePoint(const BSplineCurveData<Point>& c, double t) {
  const int p = c.degree;
  if (t < c.knots[0]) t = c.knots[0];
  const int s = DeBoorSpan(c.knots, c.PoleCount(), t);
  std::array<Homogeneous<Point>, kMaxBSplineOrder> q;
  for (int j = 0; j <= p; ++j) {
    const int i = s - p + j;
    q[j] = {};
    AddScaled(q[j].point, c.poles[i], c.weights[i]);  // w P
    q[j].weight = c.weights[i];
  }
  DeBoorBlend(q, c.knots, p, s, t);
  return q[p].Projected();
}

inline GeoVector3 DeBoorSurfacePoint(const BSplineSurfaceData& d, double u, double v) {
  if (u < d.knotsU[0]) u = d.knotsU[0];
  if (v < d.knotsV[0]) v = d.knotsV[0];
  const int su = DeBoorSpan(d.knotsU, d.nu, u);
  const int sv = DeBoorSpan(d.knotsV, d.nv, v);
  std::array<Homogeneous<GeoVector3>, kMaxBSplineOrder> rows;
  for (int j = 0; j <= d.dv; ++j) {
    std::array<Homogeneous<GeoVector3>, kMaxBSplineOrder> q;
    for (int i = 0; i <= d.du; ++i) {
      const std::size_t k = std::size_t(su - d.du + i) + std::size_t(d.nu) * std::size_t(sv - d.dv + j);
      q[i] = {Scale3(d.poles[k], d.weights[k]), d.weights[k]};
    }
    DeBoorBlend(q, d.knotsU, d.du, su, u);
    rows[j] = q[d.du];
  }
  DeBoorBlend(rows, d.knotsV, d.dv, sv, v);
  return rows[d.dv].Projected();
}

}  // namespace ov::geometry::reference
