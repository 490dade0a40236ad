#pragma once
// A rational B-spline curve's data and its one evaluator, shared by the 3D
// and the 2D curve (Point is GeoVector3 or GeoVector2).
//
// The data stay exactly as the caller handed them in: knots are expected to
// be clamped (first and last p + 1 knots equal, so the curve runs from the
// first pole to the last) but are kept as given, and weights are always held
// (1.0 each for a curve set as not rational). The parameter range is
// [U[0], U[n + p]].
#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bspline_basis.h"
#include "kernel/geo_box.h"
#include "kernel/packed_vectors.h"

namespace ov::geometry {

// Point i of a packed D&M array: kDim doubles from kDim i on.
template <class Point>
struct PointLayout;

template <>
struct PointLayout<GeoVector3> {
  static constexpr int kDim = 3;
  static GeoVector3 Read(const double* array, std::size_t i) { return LoadVector3(array, i); }
  static void Write(double* array, std::size_t i, const GeoVector3& p) { StoreVector3(array, i, p); }
};

template <>
struct PointLayout<GeoVector2> {
  static constexpr int kDim = 2;
  static GeoVector2 Read(const double* array, std::size_t i) { return LoadVector2(array, i); }
  static void Write(double* array, std::size_t i, const GeoVector2& p) { StoreVector2(array, i, p); }
};

// A curve's arrays where they are held, with its degree: what the evaluators
// read, whether the curve is a BSplineCurveData or packed into one block.
template <class Point>
struct BSplineCurveView {
  std::span<const Point> poles;     // n
  std::span<const double> knots;    // n + degree + 1
  std::span<const double> weights;  // n
  std::int32_t degree = 0;

  int PoleCount() const { return static_cast<int>(poles.size()); }
};

template <class Point>
struct BSplineCurveData {
  std::vector<Point> poles;     // n
  std::vector<double> knots;    // n + degree + 1
  std::vector<double> weights;  // n
  std::int32_t degree = 0;
  std::int32_t planar = 0;  // 3D only; stored as set, never computed with
  std::int32_t closed = 0;  // stored as set, never computed with
  // No operation sets it and nothing computes with it; records keep it.
  std::int32_t secondFlag = 0;
  std::int32_t periodic = 0;  // only GetPeriodicity reads it

  // A new curve holds no data: no poles, degree 0, every flag 0.
  bool Empty() const { return poles.empty(); }
  int PoleCount() const { return static_cast<int>(poles.size()); }
  double FirstKnot() const { return knots.front(); }
  double LastKnot() const { return knots.back(); }
  operator BSplineCurveView<Point>() const { return {poles, knots, weights, degree}; }
};

// The curve point at t: below U[0] the first point; beyond the last knot the
// last span extrapolated. Requires a non-empty curve of valid counts.
template <class Point>
Point NurbsCurvePoint(const BSplineCurveView<Point>& curve, double t);
template <class Point>
Point NurbsCurvePoint(const BSplineCurveData<Point>& curve, double t) {
  return NurbsCurvePoint(BSplineCurveView<Point>(curve), t);
}

// Evaluates one curve at many parameters, as a batch or a chord query asks.
// On each span the homogeneous curve (w P, w) is a polynomial of degree p; the
// evaluator keeps that of the span it used last, in power form, and evaluates
// it by Horner's rule: parameters that stay on a span (the usual order) cost
// p + 1 multiply-adds per coordinate and no search. With weights all 1 the
// weight is left out (and the division by it). Agrees with NurbsCurvePoint to
// rounding; its answer depends on the curve and the parameter only. What it
// keeps is sized by the degree (BytesHeld). The curve must outlive the
// evaluator and stay unchanged; one evaluator serves one thread.
template <class Point>
class NurbsCurveEvaluator {
 public:
  explicit NurbsCurveEvaluator(const BSplineCurveView<Point>& curve);
  Point At(double t);

  // The bytes the evaluator takes, itself and what it allocated: what an
  // object that keeps one pays for it.
  std::size_t BytesHeld() const;

 private:
  template <class Value>
  Point AtAs(double t);
  template <class Value>
  bool EnterSpan(double t);
  // The room of the kept span's p + 1 coefficients, as values of one kind.
  template <class Value>
  Value* Rows();

  BSplineCurveView<Point> Curve() const;
  std::span<const double> Knots() const;

  // The curve's arrays, held as bare pointers and counts: an evaluator is
  // kept by many objects, and three spans would take twice the room.
  const Point* poles_;
  const double* knots_;  // below knots_[0] the curve evaluates at it
  const double* weights_;
  std::int32_t poleCount_;
  std::int16_t degree_;
  bool cacheable_;  // knots that never decrease: a span found holds for its range
  bool weighted_;   // some weight other than 1
  KnotSpanRange range_;
  double start_ = 0.0;
  double scale_ = 1.0;
  // The kept span's polynomial, coefficients of x^k for k = 0 .. p: of the
  // curve itself when the weights are all 1, else of (w P, w). Up to a
  // cubic's (lines, arcs and most splines of a model) in place, where an
  // evaluator made for one call or two finds them without allocating; above
  // on the heap, made at the first span.
  static constexpr std::size_t kRowsInPlace = 4;
  alignas(Homogeneous<Point>) std::byte inPlace_[kRowsInPlace * sizeof(Homogeneous<Point>)];
  std::unique_ptr<std::byte[]> heap_;
};

// The box of the poles (which contains the curve when the weights are
// positive), starting from the empty box.
template <class Point>
GeoBox<Point> PoleBox(std::span<const Point> poles);

}  // namespace ov::geometry
