// Parameter ranges of curves and surfaces.
#include "toolkit/angle_constants.h"
#include "toolkit/curve_ends.h"
#include "toolkit/knot_vectors.h"

namespace ov {

namespace {

// Limit on wrapper hops, so that a cycle ends with 0 instead of endless recursion.
constexpr int kMaxDepth = 64;

void set_range(double* lo, double* hi, double a, double b) {
  *lo = a;
  *hi = b;
}

// First and last stored knot values; false without any.
bool knot_ends(int count, const double* values, double* first, double* last) {
  // Leaves first and last unchanged when there are no knots; each caller zeroes them beforehand.
  if (count < 1 || values == nullptr) return false;
  *first = values[0];
  *last = values[count - 1];
  return true;
}

// Declared ahead because trimmed_range and curve_range_at call each other.
int curve_range_at(const select_ref* curve, double* t_min, double* t_max, int depth);

// A trim given as a parameter is used as is; otherwise that end comes from the basis curve's
// range, which is asked for only when needed. For example, trim1 at parameter 0.2 and trim2 as a
// point on a basis range [0, 1] give [0.2, 1].
int trimmed_range(const trimmed_curve* t, double* t_min, double* t_max, int depth) {
  // Stays 1 when both trims are parameters, since the basis curve is then never consulted.
  int result = 1;
  // Only the first entry of each trim select is examined.
  const bool first_value = t->trim1[0].kind == trimming_select::kParameter;
  const bool second_value = t->trim2[0].kind == trimming_select::kParameter;
  double basis_min = 0.0, basis_max = 0.0;
  if (!first_value || !second_value) result = curve_range_at(t->basis_curve, &basis_min, &basis_max, depth + 1);
  *t_min = first_value ? t->trim1[0].parameter : basis_min;
  *t_max = second_value ? t->trim2[0].parameter : basis_max;
  return result;
}

// Returns 1 with the range set, or 0 with both ends at 0 when the reference is empty, the chain is
// too deep or the code is unknown.
int curve_range_at(const select_ref* curve, double* t_min, double* t_max, int depth) {
  *t_min = 0.0;
  *t_max = 0.0;
  if (curve == nullptr || curve->target == nullptr || depth > kMaxDepth) return 0;
  const void* target = curve->target;
  switch (curve->code) {
    case line::kCode:
    case bezier_curve::kCode: set_range(t_min, t_max, 0.0, 1.0); return 1;
    // A polyline's range ends at its point count, so 4 points give [0, 4].
    case polyline::kCode: set_range(t_min, t_max, 0.0, static_cast<const polyline*>(target)->point_count); return 1;
    case 110:
    // Code 110 shares the circle's full-turn range.
    case circle::kCode: set_range(t_min, t_max, 0.0, kToolkitTwoPi); return 1;
    case quasi_uniform_curve::kCode:
    case rational_bspline_curve::kCode: {
      const auto* b = static_cast<const bspline_curve_head*>(target);
      // Spans count − degree, so 7 points of degree 3 give [0, 4].
      set_range(t_min, t_max, 0.0, b->control_point_count - b->degree);
      return 1;
    }
    case piecewise_bezier_curve::kCode: {
      const auto* b = static_cast<const bspline_curve_head*>(target);
      set_range(t_min, t_max, 0.0, piecewise_bezier_segment_count(b->control_point_count, b->degree));
      return 1;
    }
    case bspline_curve_with_knots::kCode:
    case nurbs_curve::kCode: {
      // A nurbs_curve is read through the knotted layout. With no knots, the range stays [0, 0]
      // but 1 is still returned.
      const auto* k = static_cast<const bspline_curve_with_knots*>(target);
      knot_ends(k->knot_count, k->knots, t_min, t_max);
      return 1;
    }
    case trimmed_curve::kCode: return trimmed_range(static_cast<const trimmed_curve*>(target), t_min, t_max, depth);
    case curve_replica::kCode:
      return curve_range_at(static_cast<const curve_replica*>(target)->parent_curve, t_min, t_max, depth + 1);
    case offset_curve_2d::kCode:
      // Offset curves keep the range of their basis curve.
      return curve_range_at(static_cast<const offset_curve_2d*>(target)->basis_curve, t_min, t_max, depth + 1);
    case offset_curve_3d::kCode:
      return curve_range_at(static_cast<const offset_curve_3d*>(target)->basis_curve, t_min, t_max, depth + 1);
    default: return 0;
  }
}

// Bundles the four output pointers so the recursive calls pass one argument.
struct surface_ranges {
  double* u_min;
  double* u_max;
  double* v_min;
  double* v_max;
};

int surface_range_at(const select_ref* surface, const surface_ranges& r, int depth);

// The rows of the B-spline surface forms, by code.
int bspline_surface_range(entity_code code, const void* target, const surface_ranges& r) {
  // s is read only in the implied cases; the knotted cases reread target in their own layout.
  const auto* s = static_cast<const bspline_surface_head*>(target);
  switch (code) {
    case 231:
    case 236: {
      const auto* k = static_cast<const bspline_surface_with_knots*>(target);
      knot_ends(k->u_knot_count, k->u_knots, r.u_min, r.u_max);
      knot_ends(k->v_knot_count, k->v_knots, r.v_min, r.v_max);
      return 1;
    }
    case 232:
    case 235:
      // For example, u_count 5 with u_degree 2 gives u in [0, 3].
      set_range(r.u_min, r.u_max, 0.0, s->u_count - s->u_degree);
      set_range(r.v_min, r.v_max, 0.0, s->v_count - s->v_degree);
      return 1;
    case 233:
      set_range(r.u_min, r.u_max, 0.0, piecewise_bezier_segment_count(s->u_count, s->u_degree));
      set_range(r.v_min, r.v_max, 0.0, piecewise_bezier_segment_count(s->v_count, s->v_degree));
      return 1;
    case 234:
      set_range(r.u_min, r.u_max, 0.0, 1.0);
      set_range(r.v_min, r.v_max, 0.0, 1.0);
      return 1;
    default: return 0;
  }
}

int surface_range_at(const select_ref* surface, const surface_ranges& r, int depth) {
  *r.u_min = *r.u_max = *r.v_min = *r.v_max = 0.0;
  if (surface == nullptr || surface->target == nullptr || depth > kMaxDepth) return 0;
  const void* target = surface->target;
  switch (surface->code) {
    case linear_extrusion::kCode: {
      const auto* e = static_cast<const linear_extrusion*>(target);
      // v runs from 0 to the extrusion vector's magnitude. It is set even when the curve is
      // missing and 0 is returned.
      if (e->extrusion != nullptr) set_range(r.v_min, r.v_max, 0.0, e->extrusion->magnitude);
      if (e->swept_curve == nullptr) return 0;
      return curve_range_at(e->swept_curve, r.u_min, r.u_max, depth + 1);
    }
    case surface_of_revolution::kCode: {
      const auto* s = static_cast<const surface_of_revolution*>(target);
      // u is the full turn, and v is the swept curve's range.
      set_range(r.u_min, r.u_max, 0.0, kToolkitTwoPi);
      if (s->swept_curve == nullptr) return 0;
      return curve_range_at(s->swept_curve, r.v_min, r.v_max, depth + 1);
    }
    case two_curve_surface::kCode: {
      const auto* s = static_cast<const two_curve_surface*>(target);
      int result = curve_range_at(s->first_curve, r.u_min, r.u_max, depth + 1);
      if (result == 0) return 0;
      // Without a second curve, v stays [0, 0] and the first curve's result stands.
      if (s->second_curve != nullptr) result = curve_range_at(s->second_curve, r.v_min, r.v_max, depth + 1);
      return result;
    }
    case rectangular_trimmed_surface::kCode: {
      const auto* t = static_cast<const rectangular_trimmed_surface*>(target);
      // The stored trim limits are taken as the range without being checked against the basis
      // surface.
      set_range(r.u_min, r.u_max, t->u1, t->u2);
      set_range(r.v_min, r.v_max, t->v1, t->v2);
      return 1;
    }
    case bspline_surface::kCode: {
      const auto* w = static_cast<const bspline_surface*>(target);
      // A wrapped form is dispatched by its kind; an unknown kind gives 0.
      if (w->subtype == nullptr) return 0;
      return bspline_surface_range(w->kind, w->subtype, r);
    }
    case 231:
    case 232:
    case 233:
    case 234:
    case 235:
    case 236: return bspline_surface_range(surface->code, target, r);
    case offset_surface::kCode:
      return surface_range_at(static_cast<const offset_surface*>(target)->basis_surface, r, depth + 1);
    case surface_replica::kCode:
      return surface_range_at(static_cast<const surface_replica*>(target)->parent_surface, r, depth + 1);
    case patch_grid_surface::kCode: {
      const auto* g = static_cast<const patch_grid_surface*>(target);
      set_range(r.u_min, r.u_max, g->u_start, g->u_end);
      set_range(r.v_min, r.v_max, g->v_start, g->v_end);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

int curve_param_range(const select_ref* curve, double* t_min, double* t_max) {
  return curve_range_at(curve, t_min, t_max, 0);
}

int surface_param_range(const select_ref* surface, double* u_min, double* u_max, double* v_min, double* v_max) {
  return surface_range_at(surface, surface_ranges{u_min, u_max, v_min, v_max}, 0);
}

}  // namespace ov
