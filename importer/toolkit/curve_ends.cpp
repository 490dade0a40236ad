// Start and end points of curves, and the boxes built on them.
#include "toolkit/curve_ends.h"

#include <algorithm>
#include <cmath>

#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_release.h"
#include "toolkit/placement_utils.h"
#include "toolkit/polynomial_rebuild.h"
#include "toolkit/vector_utils.h"

namespace ov {

namespace {

// Wrappers nest no deeper than this in a real model; deeper is a cycle.
constexpr int kMaxDepth = 64;

enum class End { kStart, kEnd };

// Flags that differ between the four public entry points; curve_end carries the same rules through
// every nested curve.
struct end_rules {
  End end;
  bool polynomial = true;     // 151 has a rule
  bool pcurve = true;         // 140 resets the target
  // Leaves the point's dimension as the caller set it instead of 3.
  bool keep_dimension = false;
  // Takes a polynomial curve's start from its piecewise Bezier form instead of evaluating a
  // segment.
  bool rebuild_polynomial = false;
};

void set_xyz(cartesian_point* point, const cartesian_point* from) {
  // A null source leaves the point unchanged, so a missing end keeps whatever reset left.
  if (from == nullptr) return;
  point->x = from->x;
  point->y = from->y;
  point->z = from->z;
}

template <class Item>
const Item* end_item(Item* const* items, int count, End end) {
  if (items == nullptr || count < 1) return nullptr;
  // A one-item list gives the same item for both ends.
  return items[end == End::kStart ? 0 : count - 1];
}

const select_ref* segment_curve(const composite_curve_segment* s) { return s != nullptr ? s->parent_curve : nullptr; }

const cartesian_point* end_point_of(cartesian_point* const* points, int count, End end) {
  return end_item(points, count, end);
}

// A replica's point through its instance transform, scale included.
void map_replica_point(const item_transform* t, cartesian_point* p) {
  if (t == nullptr) return;
  const double x = p->x, y = p->y, z = p->z;
  // A scale within 1e-8 of zero is read as 1, so a zero scale does not collapse every point onto
  // the origin.
  auto scale_of = [](double s) { return std::fabs(s) < 1e-8 ? 1.0 : s; };
  if (t->kind == item_transform::kOperator3d && t->transform_operator != nullptr) {
    const auto* op = static_cast<const transformation_operator_3d*>(t->transform_operator);
    // Missing axes read as zero vectors and a missing origin as (0,0,0): p = s(x a1 + y a2 + z a3)
    // + origin.
    const direction zero{};
    const direction& a1 = op->axis1 != nullptr ? *op->axis1 : zero;
    const direction& a2 = op->axis2 != nullptr ? *op->axis2 : zero;
    const direction& a3 = op->axis3 != nullptr ? *op->axis3 : zero;
    const double s = scale_of(op->scale);
    const cartesian_point o = op->local_origin != nullptr ? *op->local_origin : cartesian_point{};
    p->x = s * (x * a1.x + y * a2.x + z * a3.x) + o.x;
    p->y = s * (x * a1.y + y * a2.y + z * a3.y) + o.y;
    p->z = s * (x * a1.z + y * a2.z + z * a3.z) + o.z;
    return;
  }
  // Otherwise a 2D mapping from the transform's own axis, origin and scale, replaced by the 2D
  // operator's when present; z keeps its value.
  const direction* axis1 = t->axis1;
  const cartesian_point* origin = t->local_origin;
  double s = scale_of(t->scale);
  if (t->kind == item_transform::kOperator2d && t->transform_operator != nullptr) {
    const auto* op = static_cast<const transformation_operator_2d*>(t->transform_operator);
    axis1 = op->axis1;
    origin = op->local_origin;
    s = scale_of(op->scale);
  }
  placement_axes axes{};
  build_placement_axes(2, nullptr, axis1, &axes);
  const cartesian_point o = origin != nullptr ? *origin : cartesian_point{};
  p->x = s * (x * axes.x.x + y * axes.y.x) + o.x;
  p->y = s * (x * axes.x.y + y * axes.y.y) + o.y;
}

void trimmed_end(const trimmed_curve* t, cartesian_point* point, End end) {
  const trimming_select* trim = end == End::kStart ? t->trim1 : t->trim2;
  // A point trim in the first slot wins, then one in the second; failing both, the first slot's
  // parameter is evaluated on the basis curve.
  if (trim[0].kind == trimming_select::kPoint && trim[0].point != nullptr) {
    set_xyz(point, trim[0].point);
  } else if (trim[1].kind == trimming_select::kPoint && trim[1].point != nullptr) {
    set_xyz(point, trim[1].point);
  } else {
    eval_curve_point(t->basis_curve, trim[0].parameter, point);
  }
}

// Only dimension and header are reset; the coordinates are left as they were.
void reset(cartesian_point* point, const end_rules& rules) {
  if (!rules.keep_dimension) point->dimension = 3;
  init_entity_header(&point->head);
}

void rebuilt_polynomial_start(const polynomial_curve* curve, cartesian_point* point) {
  piecewise_bezier_curve* bezier = new_piecewise_bezier_curve();
  // A failed conversion leaves the point as it was; the first control point is taken whatever end
  // the rules ask for.
  if (polynomial_curve_to_piecewise_bezier(curve, bezier, 0) == 0) set_xyz(point, bezier->control_points[0]);
  libere_piecewise_bezier_curve(bezier);
}

void curve_end(const select_ref* curve, cartesian_point* point, const end_rules& rules, int depth) {
  if (point == nullptr) return;
  // Resetting before any check means even a null, unknown or too deeply nested curve hands back a
  // reset point.
  reset(point, rules);
  if (curve == nullptr || curve->target == nullptr || depth > kMaxDepth) return;
  const void* target = curve->target;
  const End end = rules.end;
  // Each nested curve resets the point again and counts one level deeper, so a cycle stops after
  // kMaxDepth levels.
  auto follow = [&](const select_ref* inner) { curve_end(inner, point, rules, depth + 1); };
  switch (curve->code) {
    case composite_curve::kCode: {
      const auto* c = static_cast<const composite_curve*>(target);
      // The first segment for a start, the last for an end; the same holds for the three composite
      // kinds below.
      return follow(segment_curve(end_item(c->segments, c->segment_count, end)));
    }
    case outer_boundary_curve::kCode: {
      const auto* c = static_cast<const outer_boundary_curve*>(target);
      return follow(segment_curve(end_item(c->segments, c->segment_count, end)));
    }
    case composite_curve_on_surface::kCode: {
      const auto* c = static_cast<const composite_curve_on_surface*>(target);
      return follow(segment_curve(end_item(c->segments, c->segment_count, end)));
    }
    case boundary_curve::kCode: {
      const auto* c = static_cast<const boundary_curve*>(target);
      return follow(segment_curve(end_item(c->segments, c->segment_count, end)));
    }
    case composite_curve_segment::kCode:
      return follow(static_cast<const composite_curve_segment*>(target)->parent_curve);
    case surface_curve::kCode: {
      const auto* s = static_cast<const surface_curve*>(target);
      // An intersection or seam subtype's 3D curve is preferred over the surface curve's own.
      if (s->kind == intersection_curve::kCode && s->subtype != nullptr)
        return follow(static_cast<const intersection_curve*>(s->subtype)->curve_3d);
      if (s->kind == seam_curve::kCode && s->subtype != nullptr)
        return follow(static_cast<const seam_curve*>(s->subtype)->curve_3d);
      return follow(s->curve_3d);
    }
    case intersection_curve::kCode: return follow(static_cast<const intersection_curve*>(target)->curve_3d);
    case seam_curve::kCode: return follow(static_cast<const seam_curve*>(target)->curve_3d);
    case pcurve::kCode:
      // Its first field is the basis surface, which has no end rule.
      if (rules.pcurve) reset(point, rules);
      return;
    case line::kCode: {
      const auto* l = static_cast<const line*>(target);
      return set_xyz(point, end == End::kStart ? l->first_point : l->second_point);
    }
    case polyline::kCode: {
      const auto* p = static_cast<const polyline*>(target);
      // An empty or null point list leaves the point reset only.
      return set_xyz(point, end_point_of(p->points, p->point_count, end));
    }
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126: {
      const auto* b = static_cast<const bspline_curve_head*>(target);
      // Codes 121 to 126 give their first or last control point.
      return set_xyz(point, end_point_of(b->control_points, b->control_point_count, end));
    }
    case bspline_curve::kCode: {
      const auto* b = static_cast<const bspline_curve*>(target);
      // A B-spline without its own control points but with a subtype coded 121 to 126 is followed
      // into that subtype through a temporary reference.
      if (b->control_points == nullptr && b->kind >= 121 && b->kind <= 126 && b->subtype != nullptr) {
        select_ref inner{};
        inner.code = b->kind;
        inner.target = b->subtype;
        return follow(&inner);
      }
      return set_xyz(point, end_point_of(b->control_points, b->control_point_count, end));
    }
    case trimmed_curve::kCode: return trimmed_end(static_cast<const trimmed_curve*>(target), point, end);
    case polynomial_curve::kCode: {
      const auto* p = static_cast<const polynomial_curve*>(target);
      // The rebuild flag wins; with polynomial off, a polynomial curve yields only the reset
      // point.
      if (rules.rebuild_polynomial) return rebuilt_polynomial_start(p, point);
      if (!rules.polynomial) return;
      return end == End::kStart ? polynomial_curve_start(p, point) : polynomial_curve_end(p, point);
    }
    case curve_replica::kCode: {
      const auto* r = static_cast<const curve_replica*>(target);
      follow(r->parent_curve);
      // The parent's end is found first, then moved by the replica's transform.
      return map_replica_point(r->transformation, point);
    }
    case offset_curve_3d::kCode: {
      const auto* o = static_cast<const offset_curve_3d*>(target);
      follow(o->basis_curve);
      direction unit{};
      // The end is pushed distance along the unit reference direction; when normalising fails it
      // stays the basis curve's end.
      if (o->ref_direction != nullptr && normalize_vector(o->ref_direction, &unit, 3) == 1) {
        point->x += o->distance * unit.x;
        point->y += o->distance * unit.y;
        point->z += o->distance * unit.z;
      }
      return;
    }
    default: return;
  }
}

}  // namespace

void curve_start_point(const select_ref* curve, cartesian_point* point) {
  // Default rules: polynomial curves evaluated, pcurves reset, dimension set to 3.
  curve_end(curve, point, end_rules{End::kStart}, 0);
}

void curve_end_point(const select_ref* curve, cartesian_point* point) { curve_end(curve, point, end_rules{End::kEnd}, 0); }

void curve_end_point_plain(const select_ref* curve, cartesian_point* point) {
  // Polynomial curves and pcurves give only the reset point here.
  curve_end(curve, point, end_rules{End::kEnd, false, false}, 0);
}

void curve_start_point_rebuilt(const select_ref* curve, cartesian_point* point) {
  // Every flag set: dimension kept and polynomial curves rebuilt through their Bezier form.
  curve_end(curve, point, end_rules{End::kStart, true, true, true, true}, 0);
}

void eval_polynomial_arc(const polynomial_segment* segment, double t, cartesian_point* point) {
  // Any missing coefficient array leaves the point unchanged.
  if (segment == nullptr || point == nullptr || segment->x == nullptr || segment->y == nullptr ||
      segment->z == nullptr)
    return;
  double x = 0.0, y = 0.0, z = 0.0;
  for (int i = 0; i < segment->coefficient_count; ++i) {
    // Sums coefficient i times t to the power i: x coefficients 1, 2, 3 at t = 2 give 1 + 4 + 12 =
    // 17.
    const double power = i == 0 && std::fabs(t) < 1e-10 ? 1.0 : std::pow(t, i);
    x += segment->x[i] * power;
    y += segment->y[i] * power;
    z += segment->z[i] * power;
  }
  point->x = x;
  point->y = y;
  point->z = z;
}

void polynomial_curve_start(const polynomial_curve* curve, cartesian_point* point) {
  if (curve == nullptr || curve->segments == nullptr || curve->segment_count < 1) return;
  // The start is the first segment at extra3; the end is the last segment at extra4.
  eval_polynomial_arc(curve->segments[0], curve->extra3, point);
}

void polynomial_curve_end(const polynomial_curve* curve, cartesian_point* point) {
  if (curve == nullptr || curve->segments == nullptr || curve->segment_count < 1) return;
  eval_polynomial_arc(curve->segments[curve->segment_count - 1], curve->extra4, point);
}

namespace {

void widen(double min[3], double max[3], const cartesian_point* p) {
  const double c[3] = {p->x, p->y, p->z};
  for (int k = 0; k < 3; ++k) {
    min[k] = std::min(min[k], c[k]);
    max[k] = std::max(max[k], c[k]);
  }
}

void set3(double out[3], const cartesian_point* p) {
  out[0] = p->x;
  out[1] = p->y;
  out[2] = p->z;
}

const cartesian_point* vertex_coordinates(const vertex_point* v) {
  // Only a vertex whose point reference has the cartesian point code yields coordinates.
  if (v == nullptr || v->point == nullptr || v->point->code != cartesian_point::kCode) return nullptr;
  return static_cast<const cartesian_point*>(v->point->target);
}

// The edge curve behind a loop item, when its reference has code 310.
const edge_curve* item_edge(const oriented_edge* item) {
  if (item == nullptr || item->edge_element == nullptr || item->edge_element->kind != edge_curve::kCode) return nullptr;
  return static_cast<const edge_curve*>(item->edge_element->record);
}

}  // namespace

void polyline_box(const polyline* line, double min[3], double max[3]) {
  // Nothing is written when the first point is missing; later null points are skipped.
  if (line == nullptr || line->point_count < 1 || line->points == nullptr || line->points[0] == nullptr) return;
  set3(min, line->points[0]);
  set3(max, line->points[0]);
  for (int i = 0; i < line->point_count; ++i)
    if (line->points[i] != nullptr) widen(min, max, line->points[i]);
}

void loop_box(const edge_loop* loop, double min[3], double max[3]) {
  if (loop == nullptr || loop->edges.count < 1 || loop->edges.items == nullptr) return;
  const edge_curve* first = item_edge(loop->edges.items[0]);
  const cartesian_point* start = first != nullptr ? vertex_coordinates(first->start) : nullptr;
  if (start == nullptr) return;
  set3(min, start);
  // A nonzero max[0] on entry asks for a short box: min from the first edge's start, max from its
  // end, and no other edge looked at.
  if (max[0] != 0.0) {
    if (const cartesian_point* end = vertex_coordinates(first->end)) set3(max, end);
    return;
  }
  set3(max, start);
  // Otherwise both vertices of every edge widen the box; an item that is not code 310, or has no
  // start coordinates, is skipped.
  for (int i = 0; i < loop->edges.count; ++i) {
    const edge_curve* e = item_edge(loop->edges.items[i]);
    const cartesian_point* s = e != nullptr ? vertex_coordinates(e->start) : nullptr;
    if (s == nullptr) continue;
    widen(min, max, s);
    if (const cartesian_point* end = vertex_coordinates(e->end)) widen(min, max, end);
  }
}

void composite_box(const composite_curve* composite, double min[3], double max[3]) {
  if (composite == nullptr || composite->segments == nullptr) return;
  // The same nonzero max[0] convention as loop_box.
  const bool flag = max[0] != 0.0;
  const int n = composite->segment_count;
  cartesian_point s;
  cartesian_point e;
  // With two or more segments the short box takes min from segment 0's start and max from segment
  // 1's end.
  if (flag && n >= 2) {
    curve_start_point(segment_curve(composite->segments[0]), &s);
    curve_end_point(segment_curve(composite->segments[1]), &e);
    set3(min, &s);
    set3(max, &e);
    return;
  }
  for (int i = 0; i < n; ++i) {
    // Cleared for each segment because curve_end does not touch coordinates when it finds no end;
    // such a segment widens the box with (0,0,0) rather than with the previous segment's points.
    s = cartesian_point{};
    e = cartesian_point{};
    curve_start_point(segment_curve(composite->segments[i]), &s);
    curve_end_point(segment_curve(composite->segments[i]), &e);
    if (i == 0) {
      set3(min, &s);
      // A single segment under the short-box flag gives min from its start and max from its end.
      if (flag) {
        set3(max, &e);
        return;
      }
      set3(max, &s);
    }
    widen(min, max, &s);
    widen(min, max, &e);
  }
}

namespace {

const polyline* segment_polyline(const composite_curve_segment* segment) {
  const select_ref* c = segment_curve(segment);
  // Only a segment whose curve is a polyline yields points; others leave the point unchanged.
  return c != nullptr && c->code == polyline::kCode ? static_cast<const polyline*>(c->target) : nullptr;
}

}  // namespace

void segment_first_point(const composite_curve_segment* segment, cartesian_point* point) {
  const polyline* p = segment_polyline(segment);
  if (p != nullptr && point != nullptr) set_xyz(point, end_point_of(p->points, p->point_count, End::kStart));
}

void segment_last_point(const composite_curve_segment* segment, cartesian_point* point) {
  const polyline* p = segment_polyline(segment);
  // A one-point polyline gives a first point but no last point.
  if (p != nullptr && point != nullptr && p->point_count > 1) set_xyz(point, end_point_of(p->points, p->point_count, End::kEnd));
}

}  // namespace ov
