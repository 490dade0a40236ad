#pragma once
// The arc length of a rational B-spline curve, integrated on each knot span
// where the curve is one smooth rational piece: adaptive Gauss-Kronrod
// (7 and 15 points) of the speed |C'|, a piece halved until the two rules
// agree to kLengthRelativeTolerance of its length. On a span the homogeneous
// curve (w P, w) is a polynomial, taken in power form and evaluated with its
// derivative by Horner's rule, so the speed costs no basis evaluation.
#include "bspline_curve.h"

namespace ov::geometry {

// How closely the two rules must agree on a piece, relative to its length.
// Their difference is the 7-point rule's error; the 15-point answer that is
// taken lies far closer (on the curves of the tests, 1e-11 of the length or
// better): within a millionth either way, the length of a curve up to a
// kilometre is held to the 0.001 the chord queries are held to.
inline constexpr double kLengthRelativeTolerance = 1e-6;

// The length of the curve between t0 and t1 (t0 <= t1), both first clamped
// to [U[0], U[n + p]]: the curve the evaluators trace (below U[p] and above
// U[n] the end spans continued). Requires a non-empty curve of valid counts
// and knots that never decrease (what the setters and the record reader let
// in); knots that do give NaN.
template <class Point>
double NurbsCurveLength(const BSplineCurveView<Point>& curve, double t0, double t1);

}  // namespace ov::geometry
