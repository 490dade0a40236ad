#pragma once
// The peer a one-point call is held to: a span-cached adaptor as a caller
// would write it. The weighted poles are formed once; the span of the last
// parameter is remembered and searched again only when a parameter leaves
// it; each point is then de Boor's algorithm on that span. Clamped,
// non-decreasing knots only.
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

#include "bspline_curve.h"
#include "bspline_surface.h"
#include "testing/de_boor_reference.h"

namespace ov::geometry::peer {

// One direction's knots with the span of the last parameter.
class RememberedSpan {
 public:
  RememberedSpan(const std::vector<double>& knots, int poleCount) : knots_(knots), n_(poleCount) {}

  // The span of t (clamped to the first knot by the caller).
  int Of(double t) {
    if (!(t >= low_ && t < high_)) {
      span_ = reference::DeBoorSpan(knots_, n_, t);
      low_ = knots_[span_];
      high_ = span_ == n_ - 1 ? std::numeric_limits<double>::infinity() : knots_[span_ + 1];
    }
    return span_;
  }

 private:
  const std::vector<double>& knots_;
  int n_;
  int span_ = 0;
  double low_ = std::numeric_limits<double>::infinity();
  double high_ = -std::numeric_limits<double>::infinity();
};

template <class Point>
class SpanCachedDeBoorCurve {
 public:
  explicit SpanCachedDeBoorCurve(const BSplineCurveData<Point>& c) : c_(c), span_(c.knots, c.PoleCount()) {
    for (int i = 0; i < c.PoleCount(); ++i) {
      Homogeneous<Point> h;
      AddScaled(h.point, c.poles[i], c.weights[i]);
      h.weight = c.weights[i];
      weighted_.push_back(h);
    }
  }

  Point At(double t) {
    if (t < c_.knots[0]) t = c_.knots[0];
    const int p = c_.degree;
    const int s = span_.Of(t);
    std::array<Homogeneous<Point>, kMaxBSplineOrder> q;
    for (int j = 0; j <= p; ++j) q[j] = weighted_[s - p + j];
    reference::DeBoorBlend(q, c_.knots, p, s, t);
    return q[p].Projected();
  }

 private:
  const BSplineCurveData<Point>& c_;
  RememberedSpan span_;
  std::vector<Homogeneous<Point>> weighted_;
};

// Rows along u first, then the rows along v, as the textbook tensor form.
class SpanCachedDeBoorSurface {
 public:
  explicit SpanCachedDeBoorSurface(const BSplineSurfaceData& s) : s_(s), u_(s.knotsU, s.nu), v_(s.knotsV, s.nv) {
    for (std::size_t k = 0; k < s.poles.size(); ++k)
      weighted_.push_back({Scale3(s.poles[k], s.weights[k]), s.weights[k]});
  }

  GeoVector3 Point(double u, double v) {
    if (u < s_.knotsU[0]) u = s_.knotsU[0];
    if (v < s_.knotsV[0]) v = s_.knotsV[0];
    const int su = u_.Of(u);
    const int sv = v_.Of(v);
    std::array<Homogeneous<GeoVector3>, kMaxBSplineOrder> rows;
    for (int j = 0; j <= s_.dv; ++j) {
      std::array<Homogeneous<GeoVector3>, kMaxBSplineOrder> q;
      const std::size_t first = std::size_t(su - s_.du) + std::size_t(s_.nu) * std::size_t(sv - s_.dv + j);
      for (int i = 0; i <= s_.du; ++i) q[i] = weighted_[first + std::size_t(i)];
      reference::DeBoorBlend(q, s_.knotsU, s_.du, su, u);
      rows[j] = q[s_.du];
    }
    reference::DeBoorBlend(rows, s_.knotsV, s_.dv, sv, v);
    return rows[s_.dv].Projected();
  }

 private:
  const BSplineSurfaceData& s_;
  RememberedSpan u_;
  RememberedSpan v_;
  std::vector<Homogeneous<GeoVector3>> weighted_;
};

}  // namespace ov::geometry::peer
