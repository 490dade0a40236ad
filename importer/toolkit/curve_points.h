#pragma once
// The points a curve record holds (end points, vertices, control points),
// reached through nested selects, for the routines that move them in place.
#include <functional>

#include "toolkit/curve_records.h"

namespace ov::geometry_detail {

using point_visitor = std::function<void(cartesian_point*)>;

// A select of code 120 leads to the select it holds (followed a bounded
// number of times); any other select is itself.
select_ref* innermost_select(select_ref* curve);

// Calls visit for every point of a line (100), a polyline (101), a B-spline
// (121 to 126), or a code 127 record (its wrapped curve, else its own
// points), after following nested selects. Missing points are skipped; other
// codes visit nothing and answer false.
bool for_each_curve_point(select_ref* curve, const point_visitor& visit);
void for_each_point(cartesian_point** points, int count, const point_visitor& visit);

}  // namespace ov::geometry_detail
