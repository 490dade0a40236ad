// The parameter-space curves of a face's boundaries: their pcurve records,
// orientation along the loop, clamping into the surface's ranges, and
// segments closing the gaps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "boundary_support.h"
#include "catia/conversion.h"
#include "conversion_support.h"
#include "toolkit/conf_record.h"
#include "toolkit/face_boundaries.h"

namespace ov::catia {
namespace detail {

// Each of the three curve records is handed back as its control-point head. A null select, one
// without a target, or any other code gives null, so callers must check the result before they
// read any points.
bspline_curve_head* curve_points_of(select_ref* curve) {
  if (curve == nullptr || curve->target == nullptr) return nullptr;
  switch (curve->code) {
    case quasi_uniform_curve::kCode: return static_cast<quasi_uniform_curve*>(curve->target);
    case piecewise_bezier_curve::kCode: return static_cast<piecewise_bezier_curve*>(curve->target);
    case bezier_curve::kCode: return static_cast<bezier_curve*>(curve->target);
    default: return nullptr;
  }
}

namespace {

// A curve counts as usable only if both its end points can be read: it has at least one point, and
// its first and last slots are non-null. Points in between are not checked.
bool usable(const bspline_curve_head* c) {
  return c != nullptr && c->control_point_count >= 1 && c->control_points != nullptr &&
         c->control_points[0] != nullptr && c->control_points[c->control_point_count - 1] != nullptr;
}

}  // namespace

select_ref* new_pcurve_select(select_ref* curve2d) {
  auto* rep = new_definitional_representation();
  rep->item_count = 1;
  rep->items = pool_array<select_ref*>(1);
  rep->items[0] = curve2d;
  rep->context = new_representation_context();
  rep->context->dimension = 2;
  rep->context->context_identifier = pool_text("Pcurve 2D");
  rep->context->context_type = pool_text("surface restreinte");
  auto* p = new_pcurve();
  p->reference_to_curve = rep;
  select_ref* select = new_select_ref();
  select->code = pcurve::kCode;
  select->target = p;
  return select;
}

// A surface curve is unwrapped to its first associated geometry, which must then itself be a
// pcurve. A pcurve parent is taken as it stands. Any other parent, or a representation with no
// items, gives null.
select_ref* segment_pcurve_curve(const composite_curve_segment* segment) {
  const select_ref* parent = segment ? segment->parent_curve : nullptr;
  if (parent && parent->code == surface_curve::kCode && parent->target) {
    const auto* sc = static_cast<const surface_curve*>(parent->target);
    parent = sc->associated_count >= 1 && sc->associated_geometry ? sc->associated_geometry[0] : nullptr;
  }
  if (!parent || parent->code != pcurve::kCode || !parent->target) return nullptr;
  const auto* rep = static_cast<const pcurve*>(parent->target)->reference_to_curve;
  return rep && rep->item_count >= 1 && rep->items ? rep->items[0] : nullptr;
}

// The end points are copied by value. On false, first and last are left untouched, so callers must
// not read them then.
bool curve_ends(select_ref* curve, cartesian_point* first, cartesian_point* last) {
  const bspline_curve_head* c = curve_points_of(curve);
  if (!usable(c)) return false;
  *first = *c->control_points[0];
  *last = *c->control_points[c->control_point_count - 1];
  return true;
}

}  // namespace detail

namespace {

using detail::curve_ends;

// This is a loose tolerance of 0.001 on each of x and y, and z is ignored. For example, (1.0, 2.0)
// matches (1.0005, 1.9995).
bool match(const cartesian_point& a, const cartesian_point& b) {
  return std::fabs(a.x - b.x) < 0.001 && std::fabs(a.y - b.y) < 0.001;
}
// This is a Manhattan distance in parameter space. It is used only to compare which end of a curve
// lies nearer.
double distance(const cartesian_point& a, const cartesian_point& b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}
// This is false when no configuration is current.
bool frontiere_catia() {
  const conf_record* conf = current_conf();
  return conf && conf->frontiere_catia;
}

// A degree 1 parameter-space segment from a to b, on layer 255.
composite_curve_segment* new_gap_segment(const cartesian_point& a, const cartesian_point& b) {
  auto* c = new_piecewise_bezier_curve();
  c->head.layer = 255;
  c->degree = 1;
  c->control_point_count = 2;
  c->control_points = detail::pool_array<cartesian_point*>(2);
  c->control_points[0] = detail::new_point(a.x, a.y, 0.0);
  c->control_points[1] = detail::new_point(b.x, b.y, 0.0);
  // new_point makes 3D points, so both are marked 2D here as parameter-space points.
  c->control_points[0]->dimension = c->control_points[1]->dimension = 2;
  c->closed = c->self_intersect = 0;
  select_ref* curve = new_select_ref();
  curve->code = piecewise_bezier_curve::kCode;
  curve->target = c;
  auto* segment = new_composite_curve_segment();
  segment->head.layer = 255;
  // The line is wrapped as a pcurve select, so segment_pcurve_curve reaches it the same way it
  // reaches every other segment's curve.
  segment->parent_curve = detail::new_pcurve_select(curve);
  segment->parent_curve->head.layer = 255;
  return segment;
}

// This tolerance is far tighter than match's. For example, ends 0.0005 apart still count as a gap
// and get a segment.
bool gap(const cartesian_point& end, const cartesian_point& start) {
  return std::fabs(end.x - start.x) > 1e-8 || std::fabs(end.y - start.y) > 1e-8;
}

// The segments with a gap segment wherever one curve does not start where
// the one before ends (the closing one last).
void close_gaps(int* count, composite_curve_segment*** segments) {
  if (*count < 1 || *segments == nullptr) return;
  std::vector<composite_curve_segment*> out;
  bool any = false;
  cartesian_point first{}, last{}, loop_start{}, previous_end{};
  bool have_previous = false;
  for (int i = 0; i < *count; ++i) {
    composite_curve_segment* s = (*segments)[i];
    // A segment without readable ends is kept in its place, but it leaves previous_end as it was.
    // The next gap is then measured across it.
    const bool ends = curve_ends(detail::segment_pcurve_curve(s), &first, &last);
    if (ends && have_previous && gap(previous_end, first)) {
      out.push_back(new_gap_segment(previous_end, first));
      any = true;
    }
    out.push_back(s);
    if (ends) {
      // The loop start is the start of the first segment whose ends can be read.
      if (!have_previous) loop_start = first;
      previous_end = last;
      have_previous = true;
    }
  }
  // For example, with A (0,0)→(1,0), B (1,0)→(1,1) and C (1,1)→(0,1), only this closing segment
  // (0,1)→(0,0) is added, so the count goes from 3 to 4.
  if (have_previous && gap(previous_end, loop_start)) {
    out.push_back(new_gap_segment(previous_end, loop_start));
    any = true;
  }
  // When no gap was found, the caller's array and count stay exactly as they were.
  if (!any) return;
  // The grown list is copied into a new pool array, and the old array is freed. The caller's
  // pointer and count are then replaced together.
  auto* grown = detail::pool_array<composite_curve_segment*>(out.size());
  std::copy(out.begin(), out.end(), grown);
  st_free(*segments);
  *segments = grown;
  *count = static_cast<int>(out.size());
}

}  // namespace

void orient_boundary_pcurves(int count, select_ref** curves) {
  if (count < 1 || curves == nullptr) return;
  cartesian_point f0{}, l0{}, f{}, l{};
  // A single curve is closed only under the frontiere_catia setting: its first point is moved onto
  // its last. c cannot be null here, because curve_ends succeeded.
  if (count == 1) {
    bspline_curve_head* c = detail::curve_points_of(curves[0]);
    if (frontiere_catia() && curve_ends(curves[0], &f0, &l0) && gap(f0, l0)) {
      c->control_points[0]->x = l0.x;
      c->control_points[0]->y = l0.y;
    }
    return;
  }
  // In a loop, curve 0 should start where the last curve ends and end where curve 1 begins. If its
  // end touches the last curve, or its start touches curve 1, it runs backwards.
  if (curve_ends(curves[0], &f0, &l0)) {
    const bool last_meets_last_curve = curve_ends(curves[count - 1], &f, &l) && (match(l0, f) || match(l0, l));
    const bool first_meets_second = curve_ends(curves[1], &f, &l) && (match(f0, f) || match(f0, l));
    if (last_meets_last_curve || first_meets_second) reverse_curve(curves[0]);
  }
  // Each curve is reversed when its last point lies nearer the previous curve's end than its first
  // point does. For example, with the previous end at (1,0), a curve (1,1)→(1,0.001) is reversed.
  // Going upward lets each test see curve i-1 after its own step.
  for (int i = 1; i < count; ++i) {
    cartesian_point pf{}, pl{};
    if (curve_ends(curves[i - 1], &pf, &pl) && curve_ends(curves[i], &f, &l) && distance(l, pl) < distance(f, pl))
      reverse_curve(curves[i]);
  }
  // This re-checks curve 0 against the start of curve 1, which is now oriented, using the distance
  // rather than the 0.001 match.
  if (curve_ends(curves[0], &f0, &l0) && curve_ends(curves[1], &f, &l) && distance(l0, f) > distance(f0, f))
    reverse_curve(curves[0]);
}

// Only patch grid and piecewise Bezier bases give ranges; any other basis leaves the curves
// unclamped. x is clamped into the u range and y into the v range.
void clamp_boundary_pcurves(int count, select_ref** curves, const select_ref* basis) {
  if (basis == nullptr || basis->target == nullptr || curves == nullptr) return;
  double u[2], v[2];
  if (basis->code == patch_grid_surface::kCode) {
    const auto* g = static_cast<const patch_grid_surface*>(basis->target);
    u[0] = g->u_start, u[1] = g->u_end, v[0] = g->v_start, v[1] = g->v_end;
  } else if (basis->code == piecewise_bezier_surface::kCode) {
    const auto* s = static_cast<const piecewise_bezier_surface*>(basis->target);
    if (s->u_degree < 1 || s->v_degree < 1) return;
    u[0] = v[0] = 0.0;
    // The range runs from 0 to the number of patches. For example, 7 control points of degree 3
    // give (7-1)/3 = 2.
    u[1] = (s->u_count - 1) / s->u_degree;
    v[1] = (s->v_count - 1) / s->v_degree;
  } else {
    return;
  }
  for (int i = 0; i < count; ++i) {
    bspline_curve_head* c = detail::curve_points_of(curves[i]);
    if (c == nullptr || c->control_points == nullptr) continue;
    for (int k = 0; k < c->control_point_count; ++k) {
      cartesian_point* p = c->control_points[k];
      if (p == nullptr) continue;
      // Taking min and max first also handles a reversed range, such as u_start 5 and u_end 1.
      p->x = std::clamp(p->x, std::min(u[0], u[1]), std::max(u[0], u[1]));
      p->y = std::clamp(p->y, std::min(v[0], v[1]), std::max(v[0], v[1]));
    }
  }
}

// An outer boundary with an outer record keeps its segments in that record, so those are the ones
// closed. Every other boundary keeps them on itself.
void close_boundary_gaps(curve_bounded_surface* face) {
  if (face == nullptr || face->boundaries == nullptr) return;
  for (int i = 0; i < face->boundary_count; ++i) {
    boundary_curve* b = face->boundaries[i];
    if (b == nullptr) continue;
    if (b->kind == outer_boundary_curve::kCode && b->outer)
      close_gaps(&b->outer->segment_count, &b->outer->segments);
    else
      close_gaps(&b->segment_count, &b->segments);
  }
}

}  // namespace ov::catia
