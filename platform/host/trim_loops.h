#pragma once
// The curves of a trimming loop the host has taken, read one by one.
#include <vector>

#include "bspline_values.h"
#include "host/trim_geometry.h"

namespace ov::host {

struct LoopCurve {
  BSplineView spline;
  bool space = false;  // a space curve, else a curve in the surface's (u, v)
};

// The loop's curves over its arrays (which must outlive them), in order.
std::vector<LoopCurve> LoopCurves(const TrimLoop& loop);

// The curve's point in space at t (a (u, v) curve through the surface).
Xyz CurvePoint(const Surface& surface, const LoopCurve& curve, double t);

}  // namespace ov::host
