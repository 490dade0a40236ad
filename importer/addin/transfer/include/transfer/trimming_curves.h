#pragma once
// The trimming tables of one loop as the host takes them: per curve its
// order, dimension, periodic flag, knot count and pole count, then every
// knot and every pole value, curve after curve. A pole is dimension values;
// a rational curve's weight follows its coordinates. The tables grow with the
// loop.
#include <vector>

#include "kernel/dm_eval.h"
#include "platform/host.h"
#include "platform/wintypes.h"
#include "writer/geo_transform.h"

namespace ov {

struct TrimmingCurve {
  LONG order = 0;
  LONG dimension = 0;  // 2 or 3, one more when rational
  LONG periodic = 0;
  std::vector<double> knots;
  std::vector<double> poles;  // dimension values per pole

  std::size_t PoleCount() const { return dimension > 0 ? poles.size() / static_cast<std::size_t>(dimension) : 0; }
};

// The B-spline data of a space curve: dimension 3, 4 when rational.
TrimmingCurve SpaceCurve(DMBSplineCurve3Data& data);
// The B-spline data of a curve in the surface's parameters: dimension 2, 3 when rational.
TrimmingCurve ParameterCurve(DMBSplineCurve2Data& data);

// The same curve run the other way: poles in reverse order, each knot k
// replaced by first + last - k, in reverse order.
void ReverseCurve(TrimmingCurve& curve);
// An order-2 curve of more than two poles as one entry per segment (knots
// 0, 0, 1, 1, not periodic); any other curve as itself.
std::vector<TrimmingCurve> SplitPolyline(TrimmingCurve curve);
// Every pole's (u, v) through map; a weight stays as it is.
void MapParameterPoles(TrimmingCurve& curve, const GeoTransform2& map);

struct TrimmingTables {
  std::vector<LONG> orders, dimensions, periodic, knot_counts, pole_counts;
  std::vector<double> knots, poles;

  LONG Count() const { return static_cast<LONG>(orders.size()); }
  void Append(const TrimmingCurve& curve);
};

// Hands the tables to the host as one trimming loop of the surface: the
// host's answer, and in accepted whether it took the loop.
HRESULT AddTrimmingLoop(HostSurface& host, const TrimmingTables& tables, VARIANT_BOOL* accepted);

}  // namespace ov
