#pragma once
// A rational tensor-product B-spline surface: its data, its one evaluator
// and what the D&M methods report from it (first-order frame, second-order
// frame, principal curvatures).
//
// Shorthand: u runs along the first direction of the data (nu poles of degree
// du over knotsU), v along the second. S is the surface point at (u, v); Su,
// Sv its first partial derivatives; Suu, Suv, Svv the second ones. The normal
// is Sv x Su, normalised, which is the orientation the faceter and the
// topology have always been given; curvature signs follow it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "bspline_basis.h"
#include "kernel/geo_vector.h"

namespace ov::geometry {

// What the evaluation reads of a surface: its arrays, counts and degrees, in
// the layout of BSplineSurfaceData, wherever they are held.
struct BSplineSurfaceView {
  std::span<const GeoVector3> poles;
  std::span<const double> knotsU;
  std::span<const double> knotsV;
  std::span<const double> weights;
  std::int32_t nu = 0;
  std::int32_t nv = 0;
  std::int32_t du = 0;
  std::int32_t dv = 0;
};

struct BSplineSurfaceData {
  std::vector<GeoVector3> poles;  // nu x nv; pole (i, j) at i + nu j (u index fastest)
  std::vector<double> knotsU;     // nu + du + 1
  std::vector<double> knotsV;     // nv + dv + 1
  std::vector<double> weights;    // nu x nv, in pole order
  std::int32_t nu = 0;
  std::int32_t nv = 0;
  std::int32_t du = 0;
  std::int32_t dv = 0;
  // Stored as set and never computed with; GetPeriodicity ignores the periodic
  // flags too.
  std::int32_t planar = 0;
  std::int32_t closedU = 0;
  std::int32_t closedV = 0;
  std::int32_t secondFlag = 0;  // no operation sets it; records keep it
  std::int32_t periodicU = 0;
  std::int32_t periodicV = 0;

  // A new surface holds no data: counts, degrees and flags 0, no arrays.
  bool Empty() const { return poles.empty(); }

  operator BSplineSurfaceView() const { return {poles, knotsU, knotsV, weights, nu, nv, du, dv}; }
};

// S and its partial derivatives up to an order; what was not asked for is 0.
struct SurfaceDerivatives {
  GeoVector3 S, Su, Sv, Suu, Suv, Svv;
  GeoVector3 normal;  // filled by the D1 and D2 forms only
};

// The one evaluator: S and its partial derivatives up to order (0, 1 or 2),
// exact for every degree, by the quotient rule on the homogeneous
// derivatives. A parameter below the first knot evaluates at that knot; above
// the last knot the last span is extrapolated. Requires a non-empty surface of
// valid counts.
SurfaceDerivatives EvaluateNurbsSurface(BSplineSurfaceView surface, double u, double v, int order);

inline GeoVector3 NurbsSurfacePoint(BSplineSurfaceView surface, double u, double v) {
  return EvaluateNurbsSurface(surface, u, v, 0).S;
}

// S, Su, Sv and the unit normal of Sv x Su ((0, 0, 0) when that product
// vanishes).
SurfaceDerivatives NurbsSurfaceD1(BSplineSurfaceView surface, double u, double v);

// S, the first and second derivatives and the normal as the curvature
// computation uses them. Svv is reported as 0 when dv < 2 and Suu when du < 2;
// Suv is exact for every degree (a twisted bilinear patch is not flat). The
// normal is that of NurbsSurfaceD1 when both degrees are below 2, otherwise
// (Sv / |Sv|) x (Su / |Su|) normalised, and (0, 0, 0) whenever a tangent or
// their product is within the tolerance of zero.
SurfaceDerivatives NurbsSurfaceD2(BSplineSurfaceView surface, double u, double v);

// Evaluates one surface at many (u, v), as a batch or a run of one-point
// calls asks. On a span patch the surface is a polynomial in x (along u) and
// y (along v); the evaluator keeps its coefficients, the poles of the patch
// folded with the basis polynomials of both spans. A point at a new v folds
// them along y by Horner's rule into one polynomial along x per v derivative
// order (the patch's row, kept for the points at the same v); a point is then
// one Horner pass along the row per order. A walk by rows folds once per row,
// one by columns once per point, for (du + 1)(dv + 1) multiply-adds and no
// search, basis or division; with weights all 1 the weight is left out of
// both.
//
// Up to kMostPatches patches are kept at once, each with its own row: callers
// that go round a face ask its spans in turn (the faceter's boundary walks
// cross every span of a cylinder's side at each v), and a patch built again
// costs both spans' basis polynomials and (du + 1)^2 (dv + 1) multiply-adds.
// A surface of fewer span pairs keeps room for as many as it has; one patch
// of a bilinear surface lives inside the evaluator, so planes never allocate.
//
// Every answer is computed the same way whatever was asked before, so it is
// the same to the bit as a fresh evaluator's, and one evaluator serves every
// derivative order. Agrees with EvaluateNurbsSurface, NurbsSurfaceD1 and
// NurbsSurfaceD2 to rounding. What it keeps is sized by the surface's degrees
// and spans (BytesHeld). The surface must outlive the evaluator and stay
// unchanged; one evaluator serves one thread.
class NurbsSurfaceEvaluator {
 public:
  static constexpr int kMostPatches = 4;

  explicit NurbsSurfaceEvaluator(BSplineSurfaceView surface);
  // It points into itself.
  NurbsSurfaceEvaluator(const NurbsSurfaceEvaluator&) = delete;
  NurbsSurfaceEvaluator& operator=(const NurbsSurfaceEvaluator&) = delete;

  SurfaceDerivatives Evaluate(double u, double v, int order);
  GeoVector3 Point(double u, double v);
  SurfaceDerivatives D1(double u, double v);
  SurfaceDerivatives D2(double u, double v);
  // The derivatives of D2 without its normal.
  SurfaceDerivatives SecondDerivatives(double u, double v);

  // The bytes the evaluator takes, itself and what it allocated: what an
  // object that keeps one pays for it.
  std::size_t BytesHeld() const;

 private:
  using Homogeneous3 = Homogeneous<GeoVector3>;

  // One kept patch: its spans, x = (u - uStart) uScale and y likewise, and
  // the v of its row with the highest v derivative the row holds (-1: none).
  // Its values follow it in the same room, of Value GeoVector3 (weights all
  // 1) or Homogeneous3: the coefficient of x^k y^l at [k (dv + 1) + l], then
  // the row: its l-th v derivative's coefficient of x^k at
  // [(dv + 1)(du + 1) + l (du + 1) + k].
  struct Patch {
    KnotSpanRange u, v;
    double uStart = 0.0, uScale = 1.0, vStart = 0.0, vScale = 1.0;
    double rowV = 0.0;
    int rowOrder = -1;

    bool Holds(double uAt, double vAt) const { return u.Contains(uAt) && v.Contains(vAt); }
  };
  // The room of one rational bilinear patch with its rows.
  static constexpr std::size_t kBytesInPlace = sizeof(Patch) + 10 * sizeof(Homogeneous3);

  template <class Value>
  static Value* ValuesOf(Patch& patch) {
    return reinterpret_cast<Value*>(reinterpret_cast<std::byte*>(&patch) + sizeof(Patch));
  }
  std::size_t PatchSize() const { return std::size_t(surface_.du + 1) * std::size_t(surface_.dv + 1); }
  std::size_t SlotBytes() const;
  Patch& Slot(int i) { return *reinterpret_cast<Patch*>(room_ + std::size_t(i) * slotBytes_); }

  template <class Value, int order>
  SurfaceDerivatives At(double u, double v);
  template <class Value>
  GeoVector3 PointAs(double u, double v);
  // PointAs of weights all 1 with the degrees fixed at compile time: the
  // same operations in the same order, its loops unrolled.
  template <int du, int dv>
  static GeoVector3 PointOfDegrees(NurbsSurfaceEvaluator& at, double u, double v);
  template <class Value>
  static GeoVector3 PointOfAny(NurbsSurfaceEvaluator& at, double u, double v);
  template <class Value>
  [[gnu::always_inline]] inline GeoVector3 PointWith(int du, int dv, double u, double v);
  using PointMethod = GeoVector3 (*)(NurbsSurfaceEvaluator&, double, double);
  // At<GeoVector3, 1> likewise.
  template <int du, int dv>
  static SurfaceDerivatives FirstOfDegrees(NurbsSurfaceEvaluator& at, double u, double v);
  template <class Value>
  static SurfaceDerivatives FirstOfAny(NurbsSurfaceEvaluator& at, double u, double v);
  using DerivativesMethod = SurfaceDerivatives (*)(NurbsSurfaceEvaluator&, double, double);
  // The path of Point and first derivatives with weights all 1: kAnyDegrees,
  // or the unrolled one of degrees (du, dv) up to 3 at 3 (du - 1) + dv - 1.
  // An index rather than two pointers: evaluators are kept by many objects.
  static constexpr std::uint8_t kAnyDegrees = 9;
  static std::uint8_t PathFor(const BSplineSurfaceView& surface);
  static const PointMethod kPointPaths[];
  static const DerivativesMethod kFirstPaths[];
  template <class Value, int order>
  [[gnu::always_inline]] inline SurfaceDerivatives AtWith(int du, int dv, double u, double v);
  template <class Value, int order>
  [[gnu::always_inline]] inline SurfaceDerivatives OnRowWith(int du, int dv, double u);
  // The kept patch of (u, v), built (in a free slot, else in the one its
  // spans map to) when none holds it; null when the spans have no power form.
  template <class Value>
  Patch* PatchThrough(double u, double v);
  template <class Value>
  void BuildPatch(Patch& patch, const SpanPowerForm& formU, const SpanPowerForm& formV);
  // Makes the current patch's row that of (u, v) (both clamped) for
  // derivatives up to order; false when the point's spans have no power form.
  template <class Value, int order>
  [[gnu::always_inline]] inline bool RowThroughWith(int du, int dv, double u, double v);
  template <class Value, int order>
  [[gnu::always_inline]] static inline void FoldRowWith(int du, int dv, Patch& patch, double v);

  BSplineSurfaceView surface_;  // views the surface's own arrays
  double firstU_, firstV_;  // below these the surface evaluates at them
  bool weighted_;           // some weight other than 1: the quotient rule applies
  std::uint8_t path_;       // PathFor
  std::uint8_t slots_;      // the patches there is room for
  std::uint8_t used_ = 0;   // the slots that hold one
  std::uint32_t slotBytes_;  // SlotBytes()
  Patch* current_ = nullptr;  // the patch of the last point, if any
  std::byte* room_ = nullptr;  // the slots: inPlace_ or heap_, once a patch is built
  std::unique_ptr<std::byte[]> heap_;
  alignas(Homogeneous3) std::byte inPlace_[kBytesInPlace];
};

// The principal curvatures from the fundamental forms of a D2 frame: the
// roots of a k^2 + b k + c = 0, the larger first. Both stay 1.0 when the
// equation has no real roots (or no equation is left), and both are the
// double root when the roots are within 1e-6 of each other.
struct PrincipalCurvatures {
  double larger = 1.0;
  double smaller = 1.0;
};
PrincipalCurvatures CurvaturesOf(const SurfaceDerivatives& d2);

}  // namespace ov::geometry
