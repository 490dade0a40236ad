// Visiting the points held by curve records.
#include "curve_points.h"

#include "toolkit/surface_records.h"

namespace ov::geometry_detail {

namespace {

// Caps how many code 120 selects innermost_select follows, so a cyclic chain ends instead of
// looping.
constexpr int kMaxNesting = 16;

// Answers whether the code is one it handles. A handled record answers true even when it has no
// points to visit.
bool visit_record(entity_code code, void* record, const point_visitor& visit) {
  switch (code) {
    case line::kCode: {
      auto* l = static_cast<line*>(record);
      if (l->first_point != nullptr) visit(l->first_point);
      if (l->second_point != nullptr) visit(l->second_point);
      return true;
    }
    case polyline::kCode: {
      auto* p = static_cast<polyline*>(record);
      for_each_point(p->points, p->point_count, visit);
      return true;
    }
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126: {
      auto* b = static_cast<bspline_curve_head*>(record);
      for_each_point(b->control_points, b->control_point_count, visit);
      return true;
    }
    case bspline_curve::kCode: {
      auto* b = static_cast<bspline_curve*>(record);
      // A code 127 record whose subtype has a code from 121 to 126 is visited through that subtype
      // only, and its own control points are then ignored.
      if (b->kind >= 121 && b->kind <= 126 && b->subtype != nullptr) return visit_record(b->kind, b->subtype, visit);
      for_each_point(b->control_points, b->control_point_count, visit);
      return true;
    }
    default: return false;
  }
}

}  // namespace

select_ref* innermost_select(select_ref* curve) {
  // After kMaxNesting steps, the select reached is returned even if it is still code 120;
  // visit_record then answers false for it.
  for (int depth = 0; curve != nullptr && curve->code == 120 && depth < kMaxNesting; ++depth)
    curve = static_cast<select_ref*>(curve->target);
  return curve;
}

// Null entries are skipped, and a zero or negative count visits nothing.
void for_each_point(cartesian_point** points, int count, const point_visitor& visit) {
  if (points == nullptr) return;
  for (int i = 0; i < count; ++i)
    if (points[i] != nullptr) visit(points[i]);
}

bool for_each_curve_point(select_ref* curve, const point_visitor& visit) {
  curve = innermost_select(curve);
  if (curve == nullptr || curve->target == nullptr) return false;
  return visit_record(curve->code, curve->target, visit);
}

}  // namespace ov::geometry_detail
