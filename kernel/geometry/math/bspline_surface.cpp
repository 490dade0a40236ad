#include "bspline_surface.h"

#include <algorithm>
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

// Svv and Suu as the D2 forms report them: 0 along a direction of degree 1.
SurfaceDerivatives AsReported(const BSplineSurfaceData& surface, SurfaceDerivatives d) {
  if (surface.dv < 2) d.Svv = {};
  if (surface.du < 2) d.Suu = {};
  return d;
}

SurfaceDerivatives AsD2Frame(const BSplineSurfaceData& surface, SurfaceDerivatives d) {
  d = AsReported(surface, d);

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

namespace {

void HornerStep(double& v, double x, double c) { v = v * x + c; }

// The polynomial c[0] + c[1] x + ... + c[p] x^p at x in h[0] and, for
// k = 1 .. top, its k-th derivative divided by k! in h[k].
template <int top, class Value>
void HornerWithDerivatives(const Value* c, int p, double x, Value* h) {
  h[0] = c[p];
  if constexpr (top >= 1) h[1] = {};
  if constexpr (top >= 2) h[2] = {};
  for (int k = p - 1; k >= 0; --k) {
    if constexpr (top >= 2) HornerStep(h[2], x, h[1]);
    if constexpr (top >= 1) HornerStep(h[1], x, h[0]);
    HornerStep(h[0], x, c[k]);
  }
}

// d! scale^d: what turns the d-th Taylor coefficient in x = (t - start) scale
// into the d-th derivative by t.
double DerivativeFactor(int d, double scale) { return d == 0 ? 1.0 : d == 1 ? scale : 2.0 * scale * scale; }

Homogeneous3 Scaled(const Homogeneous3& h, double s) { return {Scale3(h.point, s), h.weight * s}; }

}  // namespace

NurbsSurfaceEvaluator::NurbsSurfaceEvaluator(const BSplineSurfaceData& surface)
    : surface_(surface),
      cacheable_(FirstDecreasingKnot(surface.knotsU) < 0 && FirstDecreasingKnot(surface.knotsV) < 0),
      weighted_(std::any_of(surface.weights.begin(), surface.weights.end(), [](double w) { return w != 1.0; })) {}

SurfaceDerivatives NurbsSurfaceEvaluator::D1(double u, double v) { return WithD1Normal(Evaluate(u, v, 1)); }

SurfaceDerivatives NurbsSurfaceEvaluator::D2(double u, double v) { return AsD2Frame(surface_, Evaluate(u, v, 2)); }

SurfaceDerivatives NurbsSurfaceEvaluator::SecondDerivatives(double u, double v) {
  return AsReported(surface_, Evaluate(u, v, 2));
}

GeoVector3 NurbsSurfaceEvaluator::Point(double u, double v) {
  u = ClampToFirstKnot(surface_.knotsU, u);
  v = ClampToFirstKnot(surface_.knotsV, v);
  const bool onRow = v == rowV_ && rowOrder_ >= 0 && uRange_.Contains(u) && vRange_.Contains(v);
  if (!onRow && !RowThrough(u, v, 0)) return NurbsSurfacePoint(surface_, u, v);
  const Row& row = rows_[0];
  const double x = (u - uForm_.start) * uForm_.scale;
  Homogeneous3 h = row[static_cast<std::size_t>(surface_.du)];
  for (int k = surface_.du - 1; k >= 0; --k) HornerStep(h, x, row[static_cast<std::size_t>(k)]);
  return weighted_ ? h.Projected() : h.point;
}

SurfaceDerivatives NurbsSurfaceEvaluator::Evaluate(double u, double v, int order) {
  u = ClampToFirstKnot(surface_.knotsU, u);
  v = ClampToFirstKnot(surface_.knotsV, v);
  if (!RowThrough(u, v, order)) return EvaluateNurbsSurface(surface_, u, v, order);
  switch (order) {
    case 0: return OnRow<0>(u);
    case 1: return OnRow<1>(u);
    default: return OnRow<2>(u);
  }
}

// One Horner pass along the kept row per v order, with as many u
// derivatives carried as the order leaves.
template <int order>
SurfaceDerivatives NurbsSurfaceEvaluator::OnRow(double u) const {
  const int du = surface_.du;
  const double x = (u - uForm_.start) * uForm_.scale;
  const double f1 = DerivativeFactor(1, uForm_.scale), f2 = DerivativeFactor(2, uForm_.scale);
  // h[l][k]: the k-th u Taylor coefficient of the l-th v derivative.
  Homogeneous3 h[order + 1][order + 1];
  HornerWithDerivatives<order>(rows_[0].data(), du, x, h[0]);
  if constexpr (order >= 1) HornerWithDerivatives<order - 1>(rows_[1].data(), du, x, h[1]);
  if constexpr (order >= 2) HornerWithDerivatives<0>(rows_[2].data(), du, x, h[2]);
  if (!weighted_) {
    // Weights all 1: the weight polynomial is 1 up to rounding, its
    // derivatives 0, and the homogeneous derivatives are the surface's own.
    SurfaceDerivatives d;
    d.S = h[0][0].point;
    if constexpr (order >= 1) d.Su = Scale3(h[0][1].point, f1), d.Sv = h[1][0].point;
    if constexpr (order >= 2)
      d.Suu = Scale3(h[0][2].point, f2), d.Suv = Scale3(h[1][1].point, f1), d.Svv = h[2][0].point;
    return d;
  }
  HomogeneousDerivatives H;
  for (int l = 0; l <= order; ++l)
    for (int k = 0; k + l <= order; ++k) H[k][l] = Scaled(h[l][k], k == 0 ? 1.0 : k == 1 ? f1 : f2);
  return FromHomogeneous(H, order);
}

// Makes the kept row that of (u, v) (both clamped) for derivatives up to
// order; false when the point's spans have no power form.
bool NurbsSurfaceEvaluator::RowThrough(double u, double v, int order) {
  if (!cacheable_) return false;
  if (!uRange_.Contains(u) || !vRange_.Contains(v)) {
    rowOrder_ = -1;
    if (!BuildPatch(u, v)) {
      uRange_.span = vRange_.span = -1;
      return false;
    }
  }
  if (!(rowOrder_ >= order && v == rowV_)) FoldRow(v, order);
  return true;
}

// Finds the spans that changed and folds the patch's pole rows along u.
bool NurbsSurfaceEvaluator::BuildPatch(double u, double v) {
  const BSplineSurfaceData& s = surface_;
  if (!vRange_.Contains(v) && !(vRange_.Find(s.knotsV, s.nv, s.dv, v) && vForm_.Build(s.knotsV, vRange_.span, s.dv)))
    return false;
  if (!uRange_.Contains(u) && !(uRange_.Find(s.knotsU, s.nu, s.du, u) && uForm_.Build(s.knotsU, uRange_.span, s.du)))
    return false;
  const auto du = static_cast<std::size_t>(s.du);
  const auto dv = static_cast<std::size_t>(s.dv);
  alongU_.resize((du + 1) * (dv + 1));
  for (std::size_t j = 0; j <= dv; ++j) {
    const std::size_t first = (static_cast<std::size_t>(vRange_.span) - dv + j) * static_cast<std::size_t>(s.nu) +
                              static_cast<std::size_t>(uRange_.span) - du;
    for (std::size_t k = 0; k <= du; ++k)
      alongU_[j * (du + 1) + k] =
          WeightedSum(uForm_.coefficients[k].data(), s.du + 1, &s.poles[first], &s.weights[first]);
  }
  return true;
}

// rows_[l][k] = sum over j of the l-th v derivative of N_j at v times
// pole row j's coefficient of x^k.
template <int order>
void NurbsSurfaceEvaluator::FoldRowUpTo(double v) {
  const int dv = surface_.dv;
  const auto width = static_cast<std::size_t>(surface_.du) + 1;
  const double y = (v - vForm_.start) * vForm_.scale;
  double factor[order + 1];
  for (int l = 0; l <= order; ++l) factor[l] = DerivativeFactor(l, vForm_.scale);
  for (int j = 0; j <= dv; ++j) {
    // N_j's polynomial, the coefficients a column of the form, and its
    // derivatives by y divided by l!.
    const auto column = static_cast<std::size_t>(j);
    double n[order + 1] = {};
    n[0] = vForm_.coefficients[static_cast<std::size_t>(dv)][column];
    for (int k = dv - 1; k >= 0; --k) {
      if constexpr (order >= 2) HornerStep(n[2], y, n[1]);
      if constexpr (order >= 1) HornerStep(n[1], y, n[0]);
      HornerStep(n[0], y, vForm_.coefficients[static_cast<std::size_t>(k)][column]);
    }
    const Homogeneous3* poleRow = &alongU_[column * width];
    for (int l = 0; l <= order; ++l) {
      const double f = n[l] * factor[l];
      Row& row = rows_[static_cast<std::size_t>(l)];
      if (j == 0) {
        for (std::size_t k = 0; k < width; ++k) row[k] = {Scale3(poleRow[k].point, f), poleRow[k].weight * f};
      } else {
        for (std::size_t k = 0; k < width; ++k) AddScaled(row[k], poleRow[k], f);
      }
    }
  }
}

void NurbsSurfaceEvaluator::FoldRow(double v, int order) {
  switch (order) {
    case 0: FoldRowUpTo<0>(v); break;
    case 1: FoldRowUpTo<1>(v); break;
    default: FoldRowUpTo<2>(v); break;
  }
  rowV_ = v;
  rowOrder_ = order;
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
