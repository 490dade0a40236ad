#include "bspline_surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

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

  DirectionBasis(std::span<const double> knots, int poleCount, int degree, double t, int order) {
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

SurfaceDerivatives EvaluateNurbsSurface(BSplineSurfaceView surface, double u, double v, int order) {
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
SurfaceDerivatives AsReported(const BSplineSurfaceView& surface, SurfaceDerivatives d) {
  if (surface.dv < 2) d.Svv = {};
  if (surface.du < 2) d.Suu = {};
  return d;
}

SurfaceDerivatives AsD2Frame(const BSplineSurfaceView& surface, SurfaceDerivatives d) {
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

SurfaceDerivatives NurbsSurfaceD1(BSplineSurfaceView surface, double u, double v) {
  return WithD1Normal(EvaluateNurbsSurface(surface, u, v, 1));
}

SurfaceDerivatives NurbsSurfaceD2(BSplineSurfaceView surface, double u, double v) {
  return AsD2Frame(surface, EvaluateNurbsSurface(surface, u, v, 2));
}

// ---- NurbsSurfaceEvaluator ----

namespace {

// The polynomial c[0] + c[1] x + ... + c[p] x^p at x in h[0] and, for
// k = 1 .. top, its k-th derivative divided by k! in h[k]. h[k] is computed
// the same way whatever top is.
template <int top, class Value>
[[gnu::always_inline]] inline void HornerWithDerivatives(const Value* c, int p, double x, Value* h) {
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

GeoVector3 Scaled(const GeoVector3& v, double s) { return Scale3(v, s); }
Homogeneous3 Scaled(const Homogeneous3& h, double s) { return {Scale3(h.point, s), h.weight * s}; }

GeoVector3 ProjectedOf(const GeoVector3& v) { return v; }
GeoVector3 ProjectedOf(const Homogeneous3& h) { return h.Projected(); }

// sum over j of c[j] (w_j P_j, w_j), or of c[j] P_j with the weights all 1
// (the same bits: c[j] 1.0 is c[j]).
template <class Value>
Value SumOf(const double* c, int count, const GeoVector3* poles, const double* weights) {
  if constexpr (std::is_same_v<Value, Homogeneous3>) {
    return WeightedSum(c, count, poles, weights);
  } else {
    GeoVector3 sum;
    for (int j = 0; j < count; ++j) AddScaled(sum, poles[j], c[j]);
    return sum;
  }
}

// The derivatives from Taylor coefficients: h[l][k] is the k-th u one of the
// l-th v derivative, f1 and f2 turn the first and second u ones into
// derivatives. Weights all 1: the homogeneous derivatives are the surface's own.
template <int order>
SurfaceDerivatives FromTaylor(const GeoVector3 (&h)[order + 1][order + 1], double f1, double f2) {
  SurfaceDerivatives d;
  d.S = h[0][0];
  if constexpr (order >= 1) d.Su = Scale3(h[0][1], f1), d.Sv = h[1][0];
  if constexpr (order >= 2) d.Suu = Scale3(h[0][2], f2), d.Suv = Scale3(h[1][1], f1), d.Svv = h[2][0];
  return d;
}

template <int order>
SurfaceDerivatives FromTaylor(const Homogeneous3 (&h)[order + 1][order + 1], double f1, double f2) {
  HomogeneousDerivatives H;
  for (int l = 0; l <= order; ++l)
    for (int k = 0; k + l <= order; ++k) H[k][l] = Scaled(h[l][k], k == 0 ? 1.0 : k == 1 ? f1 : f2);
  return FromHomogeneous(H, order);
}

// The spans of positive length a search can answer in one direction (those
// from p to n - 1), counted up to most.
int SpansUpTo(std::span<const double> knots, int poleCount, int degree, int most) {
  int count = 0;
  for (int s = degree; s < poleCount && count < most; ++s) count += knots[s] < knots[s + 1] ? 1 : 0;
  return count;
}

}  // namespace

NurbsSurfaceEvaluator::NurbsSurfaceEvaluator(BSplineSurfaceView surface)
    : surface_(surface),
      firstU_(surface.knotsU[0]),
      firstV_(surface.knotsV[0]),
      weighted_(std::any_of(surface.weights.begin(), surface.weights.end(), [](double w) { return w != 1.0; })),
      path_(PathFor(surface)) {
  // Knots that never decrease: a span found holds for its range.
  const bool cacheable = FirstDecreasingKnot(surface.knotsU) < 0 && FirstDecreasingKnot(surface.knotsV) < 0;
  const int spansU = cacheable ? SpansUpTo(surface.knotsU, surface.nu, surface.du, kMostPatches) : 0;
  const int spansV = cacheable ? SpansUpTo(surface.knotsV, surface.nv, surface.dv, kMostPatches) : 0;
  slots_ = static_cast<std::uint8_t>(std::min(spansU * spansV, kMostPatches));
  slotBytes_ = static_cast<std::uint32_t>(SlotBytes());
}

// The degrees of the patches models carry most, up to cubic either way, get
// their own unrolled paths; the rest the loops of any degree.
std::uint8_t NurbsSurfaceEvaluator::PathFor(const BSplineSurfaceView& surface) {
  if (surface.du < 1 || surface.du > 3 || surface.dv < 1 || surface.dv > 3) return kAnyDegrees;
  return static_cast<std::uint8_t>(3 * (surface.du - 1) + surface.dv - 1);
}

const NurbsSurfaceEvaluator::PointMethod NurbsSurfaceEvaluator::kPointPaths[] = {
    &PointOfDegrees<1, 1>, &PointOfDegrees<1, 2>, &PointOfDegrees<1, 3>,
    &PointOfDegrees<2, 1>, &PointOfDegrees<2, 2>, &PointOfDegrees<2, 3>,
    &PointOfDegrees<3, 1>, &PointOfDegrees<3, 2>, &PointOfDegrees<3, 3>,
    &PointOfAny<GeoVector3>,
};

const NurbsSurfaceEvaluator::DerivativesMethod NurbsSurfaceEvaluator::kFirstPaths[] = {
    &FirstOfDegrees<1, 1>, &FirstOfDegrees<1, 2>, &FirstOfDegrees<1, 3>,
    &FirstOfDegrees<2, 1>, &FirstOfDegrees<2, 2>, &FirstOfDegrees<2, 3>,
    &FirstOfDegrees<3, 1>, &FirstOfDegrees<3, 2>, &FirstOfDegrees<3, 3>,
    &FirstOfAny<GeoVector3>,
};

std::size_t NurbsSurfaceEvaluator::SlotBytes() const {
  const std::size_t values = PatchSize() + (kMaxBasisDerivative + 1) * std::size_t(surface_.du + 1);
  return sizeof(Patch) + values * (weighted_ ? sizeof(Homogeneous3) : sizeof(GeoVector3));
}

std::size_t NurbsSurfaceEvaluator::BytesHeld() const {
  return sizeof(*this) + (heap_ ? slots_ * std::size_t{slotBytes_} : 0);
}

SurfaceDerivatives NurbsSurfaceEvaluator::D1(double u, double v) { return WithD1Normal(Evaluate(u, v, 1)); }

SurfaceDerivatives NurbsSurfaceEvaluator::D2(double u, double v) { return AsD2Frame(surface_, Evaluate(u, v, 2)); }

SurfaceDerivatives NurbsSurfaceEvaluator::SecondDerivatives(double u, double v) {
  return AsReported(surface_, Evaluate(u, v, 2));
}

GeoVector3 NurbsSurfaceEvaluator::Point(double u, double v) {
  return weighted_ ? PointAs<Homogeneous3>(u, v) : kPointPaths[path_](*this, u, v);
}

SurfaceDerivatives NurbsSurfaceEvaluator::Evaluate(double u, double v, int order) {
  switch (order) {
    case 0: return weighted_ ? At<Homogeneous3, 0>(u, v) : At<GeoVector3, 0>(u, v);
    case 1: return weighted_ ? At<Homogeneous3, 1>(u, v) : kFirstPaths[path_](*this, u, v);
    default: return weighted_ ? At<Homogeneous3, 2>(u, v) : At<GeoVector3, 2>(u, v);
  }
}

// One Horner pass along the kept row, the same as OnRowWith<Value, 0>.
template <class Value>
GeoVector3 NurbsSurfaceEvaluator::PointWith(int du, int dv, double u, double v) {
  u = u < firstU_ ? firstU_ : u;
  v = v < firstV_ ? firstV_ : v;
  if (!RowThroughWith<Value, 0>(du, dv, u, v)) return NurbsSurfacePoint(surface_, u, v);
  const Value* row = ValuesOf<Value>(*current_) + std::size_t(du + 1) * std::size_t(dv + 1);
  const double x = (u - current_->uStart) * current_->uScale;
  Value h = row[du];
  for (int k = du - 1; k >= 0; --k) HornerStep(h, x, row[k]);
  return ProjectedOf(h);
}

template <class Value>
GeoVector3 NurbsSurfaceEvaluator::PointAs(double u, double v) {
  return PointWith<Value>(surface_.du, surface_.dv, u, v);
}

template <int du, int dv>
GeoVector3 NurbsSurfaceEvaluator::PointOfDegrees(NurbsSurfaceEvaluator& at, double u, double v) {
  return at.PointWith<GeoVector3>(du, dv, u, v);
}

template <class Value>
GeoVector3 NurbsSurfaceEvaluator::PointOfAny(NurbsSurfaceEvaluator& at, double u, double v) {
  return at.PointAs<Value>(u, v);
}

template <class Value, int order>
SurfaceDerivatives NurbsSurfaceEvaluator::At(double u, double v) {
  return AtWith<Value, order>(surface_.du, surface_.dv, u, v);
}

template <class Value, int order>
SurfaceDerivatives NurbsSurfaceEvaluator::AtWith(int du, int dv, double u, double v) {
  u = u < firstU_ ? firstU_ : u;
  v = v < firstV_ ? firstV_ : v;
  if (!RowThroughWith<Value, order>(du, dv, u, v)) return EvaluateNurbsSurface(surface_, u, v, order);
  return OnRowWith<Value, order>(du, dv, u);
}

template <int du, int dv>
SurfaceDerivatives NurbsSurfaceEvaluator::FirstOfDegrees(NurbsSurfaceEvaluator& at, double u, double v) {
  return at.AtWith<GeoVector3, 1>(du, dv, u, v);
}

template <class Value>
SurfaceDerivatives NurbsSurfaceEvaluator::FirstOfAny(NurbsSurfaceEvaluator& at, double u, double v) {
  return at.At<Value, 1>(u, v);
}

// One Horner pass along the kept row per v order, with as many u
// derivatives carried as the order leaves.
template <class Value, int order>
SurfaceDerivatives NurbsSurfaceEvaluator::OnRowWith(int du, int dv, double u) {
  const Value* rows = ValuesOf<Value>(*current_) + std::size_t(du + 1) * std::size_t(dv + 1);
  const auto width = static_cast<std::size_t>(du) + 1;
  const double uScale = current_->uScale;
  const double x = (u - current_->uStart) * uScale;
  Value h[order + 1][order + 1];
  HornerWithDerivatives<order>(rows, du, x, h[0]);
  if constexpr (order >= 1) HornerWithDerivatives<order - 1>(rows + width, du, x, h[1]);
  if constexpr (order >= 2) HornerWithDerivatives<0>(rows + 2 * width, du, x, h[2]);
  return FromTaylor<order>(h, DerivativeFactor(1, uScale), DerivativeFactor(2, uScale));
}

template <class Value, int order>
bool NurbsSurfaceEvaluator::RowThroughWith(int du, int dv, double u, double v) {
  if (!current_ || !current_->Holds(u, v)) {
    current_ = PatchThrough<Value>(u, v);
    if (!current_) return false;
  }
  if (v != current_->rowV || current_->rowOrder < order) FoldRowWith<Value, order>(du, dv, *current_, v);
  return true;
}

template <class Value>
NurbsSurfaceEvaluator::Patch* NurbsSurfaceEvaluator::PatchThrough(double u, double v) {
  if (slots_ == 0) return nullptr;
  for (int i = 0; i < used_; ++i)
    if (Slot(i).Holds(u, v)) return &Slot(i);
  const BSplineSurfaceView& s = surface_;
  KnotSpanRange spanU, spanV;
  SpanPowerForm formU, formV;
  if (!spanV.Find(s.knotsV, s.nv, s.dv, v) || !formV.Build(s.knotsV, spanV.span, s.dv) ||
      !spanU.Find(s.knotsU, s.nu, s.du, u) || !formU.Build(s.knotsU, spanU.span, s.du))
    return nullptr;
  if (!room_) {
    const std::size_t bytes = slots_ * std::size_t{slotBytes_};
    if (bytes > sizeof(inPlace_)) heap_ = std::make_unique_for_overwrite<std::byte[]>(bytes);
    room_ = heap_ ? heap_.get() : inPlace_;
  }
  // Past the free slots, a patch takes the slot its spans map to: neighbours
  // along either direction take different ones.
  const int slot = used_ < slots_ ? used_++ : (spanU.span + spanV.span) % slots_;
  Patch& patch = *new (&Slot(slot)) Patch{spanU, spanV, formU.start, formU.scale, formV.start, formV.scale};
  BuildPatch<Value>(patch, formU, formV);
  return &patch;
}

// Folds the spans' basis polynomials with the poles: patch[k (dv + 1) + l] =
// sum over j of the y^l coefficient of N_j times the x^k coefficient of pole
// row j along u.
template <class Value>
void NurbsSurfaceEvaluator::BuildPatch(Patch& at, const SpanPowerForm& formU, const SpanPowerForm& formV) {
  const BSplineSurfaceView& s = surface_;
  const auto wu = static_cast<std::size_t>(s.du) + 1;
  const auto wv = static_cast<std::size_t>(s.dv) + 1;
  Value* patch = ValuesOf<Value>(at);
  std::uninitialized_value_construct_n(patch, wu * wv + (kMaxBasisDerivative + 1) * wu);
  for (std::size_t j = 0; j < wv; ++j) {
    const std::size_t first = (static_cast<std::size_t>(at.v.span) + j - (wv - 1)) * static_cast<std::size_t>(s.nu) +
                              static_cast<std::size_t>(at.u.span) - (wu - 1);
    for (std::size_t k = 0; k < wu; ++k) {
      const Value alongU = SumOf<Value>(formU.coefficients[k].data(), s.du + 1, &s.poles[first], &s.weights[first]);
      for (std::size_t l = 0; l < wv; ++l) AddScaled(patch[k * wv + l], alongU, formV.coefficients[l][j]);
    }
  }
}

// rows[l (du + 1) + k]: the l-th v derivative at v of the patch's x^k
// coefficient, by Horner's rule along y.
template <class Value, int order>
void NurbsSurfaceEvaluator::FoldRowWith(int du, int dv, Patch& at, double v) {
  const auto wu = static_cast<std::size_t>(du) + 1;
  const auto wv = static_cast<std::size_t>(dv) + 1;
  const Value* patch = ValuesOf<Value>(at);
  Value* rows = ValuesOf<Value>(at) + wu * wv;
  const double y = (v - at.vStart) * at.vScale;
  const double f1 = DerivativeFactor(1, at.vScale), f2 = DerivativeFactor(2, at.vScale);
  for (std::size_t k = 0; k < wu; ++k) {
    Value n[order + 1];
    HornerWithDerivatives<order>(patch + k * wv, dv, y, n);
    rows[k] = n[0];
    if constexpr (order >= 1) rows[wu + k] = Scaled(n[1], f1);
    if constexpr (order >= 2) rows[2 * wu + k] = Scaled(n[2], f2);
  }
  at.rowV = v;
  at.rowOrder = order;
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
