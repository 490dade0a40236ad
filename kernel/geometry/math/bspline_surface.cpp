#include "bspline_surface.h"

#include <cmath>
#include <cstddef>

#include "bspline_basis.h"

namespace ov::geometry {

namespace {

using Homogeneous3 = Homogeneous<GeoVector3>;
// H[k][l]: the k-th u and l-th v derivative of (w S, w), for k + l <= order.
using HomogeneousDerivatives = Homogeneous3[kMaxBasisDerivative + 1][kMaxBasisDerivative + 1];

// The basis values (and derivatives up to order) of one direction at t.
struct DirectionBasis {
  int span = 0;
  BasisDerivatives ders;

  DirectionBasis(const std::vector<double>& knots, int poleCount, int degree, double t, int order) {
    t = ClampToFirstKnot(knots, t);
    span = FindKnotSpan(knots, poleCount, degree, t);
    if (order == 0)
      BasisFunctions(knots, span, degree, t, ders[0]);
    else
      BasisFunctionDerivatives(knots, span, degree, t, order, ders);
  }
};

// v / |v| when |v| is above floor, else (0, 0, 0).
GeoVector3 UnitOrZero(const GeoVector3& v, double floor) {
  const double length = Length3(v);
  return length > floor ? DivScalar3(v, length) : GeoVector3{};
}

// S and its derivatives up to order from those of (w S, w), by the quotient rule.
SurfaceDerivatives FromHomogeneous(const HomogeneousDerivatives& H, int order) {
  SurfaceDerivatives d;
  const double w = H[0][0].weight;
  d.S = H[0][0].Projected();
  if (order >= 1) {
    const double wu = H[1][0].weight;
    const double wv = H[0][1].weight;
    d.Su = DivScalar3(Sub3(H[1][0].point, Scale3(d.S, wu)), w);
    d.Sv = DivScalar3(Sub3(H[0][1].point, Scale3(d.S, wv)), w);
    if (order >= 2) {
      const double wuu = H[2][0].weight;
      const double wuv = H[1][1].weight;
      const double wvv = H[0][2].weight;
      d.Suu = DivScalar3(Sub3(H[2][0].point, Add3(Scale3(d.Su, 2.0 * wu), Scale3(d.S, wuu))), w);
      d.Svv = DivScalar3(Sub3(H[0][2].point, Add3(Scale3(d.Sv, 2.0 * wv), Scale3(d.S, wvv))), w);
      d.Suv = DivScalar3(
          Sub3(H[1][1].point, Add3(Add3(Scale3(d.S, wuv), Scale3(d.Sv, wu)), Scale3(d.Su, wv))), w);
    }
  }
  return d;
}

}  // namespace

SurfaceDerivatives EvaluateNurbsSurface(const BSplineSurfaceData& surface, double u, double v, int order) {
  const int du = surface.du;
  const int dv = surface.dv;
  const DirectionBasis bu(surface.knotsU, surface.nu, du, u, order);
  const DirectionBasis bv(surface.knotsV, surface.nv, dv, v, order);

  // H[k][l]: the k-th u and l-th v derivative of (w S, w), for k + l <= order.
  // Each row of poles is summed along u first, then the rows along v.
  HomogeneousDerivatives H = {};
  for (int j = 0; j <= dv; ++j) {
    const std::size_t first = static_cast<std::size_t>(bv.span - dv + j) * static_cast<std::size_t>(surface.nu) +
                              static_cast<std::size_t>(bu.span - du);
    for (int k = 0; k <= order; ++k) {
      const Homogeneous3 row = WeightedSum(bu.ders[k].data(), du + 1, &surface.poles[first], &surface.weights[first]);
      for (int l = 0; l + k <= order; ++l) AddScaled(H[k][l], row, bv.ders[l][j]);
    }
  }

  return FromHomogeneous(H, order);
}

namespace {

SurfaceDerivatives WithD1Normal(SurfaceDerivatives d) {
  const GeoVector3 n = Cross3(d.Sv, d.Su);
  d.normal = UnitOrZero(n, 0.0);
  return d;
}

SurfaceDerivatives AsD2Frame(const BSplineSurfaceData& surface, SurfaceDerivatives d) {
  if (surface.dv < 2) d.Svv = {};
  if (surface.du < 2) d.Suu = {};

  if (surface.du < 2 && surface.dv < 2) return WithD1Normal(d);
  const double lv = Length3(d.Sv);
  const double lu = Length3(d.Su);
  if (lv > kCoordinateTolerance && lu > kCoordinateTolerance) {
    const GeoVector3 n = Cross3(DivScalar3(d.Sv, lv), DivScalar3(d.Su, lu));
    d.normal = UnitOrZero(n, kCoordinateTolerance);
  }
  return d;
}

}  // namespace

SurfaceDerivatives NurbsSurfaceD1(const BSplineSurfaceData& surface, double u, double v) {
  return WithD1Normal(EvaluateNurbsSurface(surface, u, v, 1));
}

SurfaceDerivatives NurbsSurfaceD2(const BSplineSurfaceData& surface, double u, double v) {
  return AsD2Frame(surface, EvaluateNurbsSurface(surface, u, v, 2));
}

// ---- NurbsSurfaceEvaluator ----

NurbsSurfaceEvaluator::NurbsSurfaceEvaluator(const BSplineSurfaceData& surface)
    : surface_(surface), cacheable_(FirstDecreasingKnot(surface.knotsU) < 0 && FirstDecreasingKnot(surface.knotsV) < 0) {}

SurfaceDerivatives NurbsSurfaceEvaluator::D1(double u, double v) { return WithD1Normal(Evaluate(u, v, 1)); }

SurfaceDerivatives NurbsSurfaceEvaluator::D2(double u, double v) { return AsD2Frame(surface_, Evaluate(u, v, 2)); }

SurfaceDerivatives NurbsSurfaceEvaluator::Evaluate(double u, double v, int order) {
  if (!cacheable_) return EvaluateNurbsSurface(surface_, u, v, order);
  u = ClampToFirstKnot(surface_.knotsU, u);
  v = ClampToFirstKnot(surface_.knotsV, v);
  if (!(v == vKey_ && order == vOrder_)) {
    const DirectionBasis bv(surface_.knotsV, surface_.nv, surface_.dv, v, order);
    vSpan_ = bv.span;
    vBasis_ = bv.ders;
    vKey_ = v;
    vOrder_ = order;
    folded_ = false;
  }
  if (!uRange_.Contains(u)) {
    folded_ = false;
    if (!uRange_.Find(surface_.knotsU, surface_.nu, surface_.du, u) ||
        !uForm_.Build(surface_.knotsU, uRange_.span, surface_.du)) {
      uRange_.span = -1;
      return EvaluateNurbsSurface(surface_, u, v, order);
    }
  }
  if (!folded_) Fold();

  // Horner's rule per v order, with as many u derivatives carried along as
  // the order leaves (each derivative's steps read only the lower ones).
  const double x = (u - uForm_.start) * uForm_.scale;
  HomogeneousDerivatives H = {};
  for (int l = 0; l <= order; ++l) {
    const auto& c = folded_coefficients_[l];
    Homogeneous3 h[kMaxBasisDerivative + 1] = {};
    switch (order - l) {
      case 0: HornerWithDerivatives<0>(c, x, h); break;
      case 1: HornerWithDerivatives<1>(c, x, h); break;
      default: HornerWithDerivatives<2>(c, x, h); break;
    }
    H[0][l] = h[0];
    if (l + 1 <= order) AddScaled(H[1][l], h[1], uForm_.scale);
    if (l + 2 <= order) AddScaled(H[2][l], h[2], 2.0 * uForm_.scale * uForm_.scale);
  }
  return FromHomogeneous(H, order);
}

// The folded polynomial at x in h[0] and, for k = 1 .. top, its k-th
// derivative divided by k! in h[k].
template <int top>
void NurbsSurfaceEvaluator::HornerWithDerivatives(const FoldedRow& c, double x, Homogeneous<GeoVector3>* h) const {
  const int p = surface_.du;
  h[0] = c[p];
  for (int k = p - 1; k >= 0; --k) {
    if constexpr (top >= 2) HornerStep(h[2], x, h[1]);
    if constexpr (top >= 1) HornerStep(h[1], x, h[0]);
    HornerStep(h[0], x, c[k]);
  }
}

// For each v order l, the poles of the u span summed along v with the basis
// of the kept v, then folded with the span's basis polynomials: coefficients
// of x^k of the l-th v derivative of (w S, w) along u.
void NurbsSurfaceEvaluator::Fold() {
  const int du = surface_.du;
  const int dv = surface_.dv;
  for (int l = 0; l <= vOrder_; ++l) {
    std::array<Homogeneous3, kMaxBSplineOrder> rows{};
    for (int j = 0; j <= dv; ++j) {
      const std::size_t first = static_cast<std::size_t>(vSpan_ - dv + j) * static_cast<std::size_t>(surface_.nu) +
                                static_cast<std::size_t>(uRange_.span - du);
      for (int i = 0; i <= du; ++i) {
        const double w = surface_.weights[first + static_cast<std::size_t>(i)];
        const Homogeneous3 pole{Scale3(surface_.poles[first + static_cast<std::size_t>(i)], w), w};
        AddScaled(rows[i], pole, vBasis_[l][j]);
      }
    }
    for (int k = 0; k <= du; ++k) {
      Homogeneous3 c{};
      for (int i = 0; i <= du; ++i) AddScaled(c, rows[i], uForm_.coefficients[k][i]);
      folded_coefficients_[l][k] = c;
    }
  }
  folded_ = true;
}

PrincipalCurvatures CurvaturesOf(const SurfaceDerivatives& d2) {
  // First fundamental form (v first, as the derivatives are reported).
  const double E = Dot3(d2.Sv, d2.Sv);
  const double F = Dot3(d2.Sv, d2.Su);
  const double G = Dot3(d2.Su, d2.Su);
  // Second fundamental form.
  const double L = Dot3(d2.Svv, d2.normal);
  const double M = Dot3(d2.Suv, d2.normal);
  const double N2 = Dot3(d2.Suu, d2.normal);

  const double a = E * G - F * F;
  const double b = 2.0 * F * M - G * L - E * N2;
  const double c = L * N2 - M * M;

  PrincipalCurvatures k;
  if (a != 0.0) {
    const double h = (b / a) / 2.0;
    const double disc = h * h - c / a;
    if (disc < -kCoordinateTolerance) return k;  // no real roots
    const double root = std::sqrt(std::fabs(disc));
    if (root < kCoordinateTolerance) {
      k.larger = k.smaller = -h;
    } else {
      k.larger = -h + root;
      k.smaller = -h - root;
    }
  } else if (b != 0.0) {
    k.larger = k.smaller = -c / b;
  }
  return k;
}

}  // namespace ov::geometry
