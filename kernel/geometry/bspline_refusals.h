#pragma once
// The B-spline data the NURBS setters and loads refuse, as E_INVALIDARG: the
// evaluators index fixed working arrays of 30 and the poles of a span, so
// counts they cannot honour are stopped before anything changes.
#include <cstdint>
#include <span>

#include "bspline_basis.h"
#include "platform/com_error.h"

namespace ov::geometry {

// Order or pole count of zero or less, a degree above 29, or fewer poles than
// the order.
inline void RequireBSplineCounts(std::int64_t order, std::int64_t poleCount) {
  if (CheckBSplineCounts(order, poleCount) != BSplineCountFault::kNone) throw ComError(E_INVALIDARG);
}

// A knot smaller than the one before it, or one that is not a number.
inline void RequireNonDecreasingKnots(std::span<const double> knots) {
  if (FirstDecreasingKnot(knots) >= 0) throw ComError(E_INVALIDARG);
}

}  // namespace ov::geometry
