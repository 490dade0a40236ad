#include "bspline_surface.h"

#include <cmath>
#include <cstddef>

#include "bspline_basis.h"

namespace ov::geometry {

namespace {

using Homogeneous3 = Homogeneous<GeoVector3>;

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

GeoVector3 UnitOrZero(const GeoVector3& v, bool keep) {
  return keep ? DivScalar3(v, Length3(v)) : GeoVector3{};
}

}  // namespace

SurfaceDerivatives EvaluateNurbsSurface(const BSplineSurfaceData& surface, double u, double v, int order) {
  const int du = surface.du;
  const int dv = surface.dv;
  const DirectionBasis bu(surface.knotsU, surface.nu, du, u, order);
  const DirectionBasis bv(surface.knotsV, surface.nv, dv, v, order);

  // H[k][l]: the k-th u and l-th v derivative of (w S, w), for k + l <= order.
  // Each row of poles is summed along u first, then the rows along v.
  Homogeneous3 H[kMaxBasisDerivative + 1][kMaxBasisDerivative + 1] = {};
  for (int j = 0; j <= dv; ++j) {
    const std::size_t first = static_cast<std::size_t>(bv.span - dv + j) * static_cast<std::size_t>(surface.nu) +
                              static_cast<std::size_t>(bu.span - du);
    for (int k = 0; k <= order; ++k) {
      const Homogeneous3 row = WeightedSum(bu.ders[k].data(), du + 1, &surface.poles[first], &surface.weights[first]);
      for (int l = 0; l + k <= order; ++l) AddScaled(H[k][l], row, bv.ders[l][j]);
    }
  }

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

SurfaceDerivatives NurbsSurfaceD1(const BSplineSurfaceData& surface, double u, double v) {
  SurfaceDerivatives d = EvaluateNurbsSurface(surface, u, v, 1);
  const GeoVector3 n = Cross3(d.Sv, d.Su);
  d.normal = UnitOrZero(n, Length3(n) > 0.0);
  return d;
}

SurfaceDerivatives NurbsSurfaceD2(const BSplineSurfaceData& surface, double u, double v) {
  SurfaceDerivatives d = EvaluateNurbsSurface(surface, u, v, 2);
  if (surface.dv < 2) d.Svv = {};
  if (surface.du < 2) d.Suu = {};

  if (surface.du < 2 && surface.dv < 2) {
    const GeoVector3 n = Cross3(d.Sv, d.Su);
    d.normal = UnitOrZero(n, Length3(n) > 0.0);
    return d;
  }
  const double lv = Length3(d.Sv);
  const double lu = Length3(d.Su);
  if (lv > kCoordinateTolerance && lu > kCoordinateTolerance) {
    const GeoVector3 n = Cross3(DivScalar3(d.Sv, lv), DivScalar3(d.Su, lu));
    d.normal = UnitOrZero(n, Length3(n) > kCoordinateTolerance);
  }
  return d;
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
