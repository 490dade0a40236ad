// Surfaces into rational B-spline records and into the knotted form.
#include "geometry_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/nurbs_conversion.h"
#include "toolkit/polynomial_rebuild.h"

namespace ov {

using namespace geometry_detail;

namespace {

// Same limit as for curves; a deeper chain of wrappers is taken as a cycle.
constexpr int kMaxWrapperDepth = 64;

// The curve code whose knot rule a surface form follows in each direction.
entity_code curve_rule(entity_code surface_code) {
  // For example, code 234 takes the knot rule of curve code 123 in both u and v. Codes 232 and
  // 235, and any unknown code, fall to 121.
  switch (surface_code) {
    case 233: return 122;
    case 234: return 123;
    default: return 121;  // 232, 235
  }
}

bool shape_valid(const bspline_surface_head* s) {
  // Each direction needs a degree of at least 1 and at least degree + 1 control points; for
  // example, v_degree 3 needs v_count of 4 or more. Every grid point must also be present.
  return s->u_degree >= 1 && s->v_degree >= 1 && s->u_count >= s->u_degree + 1 && s->v_count >= s->v_degree + 1 &&
         grid_present(s->control_points, s->u_count, s->v_count);
}

// Also checks that the implied knot rule fits each direction's degree and count.
bool implied_valid(entity_code code, const bspline_surface_head* s) {
  const entity_code rule = curve_rule(code);
  return shape_valid(s) && implied_knots_fit(rule, s->u_degree, s->u_count) &&
         implied_knots_fit(rule, s->v_degree, s->v_count);
}

// Also applied to code-236 records, which are read through this knotted layout.
bool knotted_valid(const bspline_surface_with_knots* s) {
  return shape_valid(s) &&
         knot_data_consistent(s->u_knot_count, s->u_multiplicities, s->u_knots, s->u_degree, s->u_count) &&
         knot_data_consistent(s->v_knot_count, s->v_multiplicities, s->v_knots, s->v_degree, s->v_count);
}

// Header, degrees, counts, a copy of the grid and the flags.
void copy_surface_head(const bspline_surface_head* source, bspline_surface_head* target) {
  copy_entity_header(&target->head, &source->head);
  target->u_degree = source->u_degree;
  target->v_degree = source->v_degree;
  target->u_count = source->u_count;
  target->v_count = source->v_count;
  target->control_points = copy_grid(source->control_points, source->u_count, source->v_count);
  target->u_closed = source->u_closed;
  target->v_closed = source->v_closed;
  target->self_intersect = source->self_intersect;
}

// Both directions use the same curve rule, each with its own count and degree.
void store_implied_surface_knots(entity_code code, const bspline_surface_head* s, bspline_surface_with_knots* target) {
  const entity_code rule = curve_rule(code);
  store_implied_knots(rule, s->u_count, s->u_degree, &target->u_knot_count, &target->u_multiplicities,
                      &target->u_knots);
  store_implied_knots(rule, s->v_count, s->v_degree, &target->v_knot_count, &target->v_multiplicities,
                      &target->v_knots);
}

// Refuses before writing anything, so a return of -1 leaves target untouched.
int implied_to_knotted(entity_code code, const bspline_surface_head* source, bspline_surface_with_knots* target) {
  if (source == nullptr || !implied_valid(code, source)) return -1;
  copy_surface_head(source, target);
  store_implied_surface_knots(code, source, target);
  return 0;
}

// weights is a grid checked by its u_count rows. Only code 235 requires it; for the other codes,
// nullptr is passed on to weight_grid.
int implied_to_nurbs(entity_code code, const bspline_surface_head* source, nurbs_surface* target,
                     double* const* weights) {
  if (source == nullptr || !implied_valid(code, source)) return -1;
  // Code 235 without its weight grid is refused before anything is copied.
  if (code == 235 && !weight_grid_present(weights, source->u_count)) return -1;
  copy_surface_head(source, target);
  store_implied_surface_knots(code, source, target);
  target->weights = weight_grid(source->u_count, source->v_count, weights);
  return 0;
}

}  // namespace

// The four implied forms differ only in the code, which picks the knot rule for both directions.
int bezier_surface_to_nurbs(const bezier_surface* source, nurbs_surface* target) {
  return implied_to_nurbs(234, source, target, nullptr);
}

int piecewise_bezier_surface_to_nurbs(const piecewise_bezier_surface* source, nurbs_surface* target) {
  return implied_to_nurbs(233, source, target, nullptr);
}

int quasi_uniform_surface_to_nurbs(const quasi_uniform_surface* source, nurbs_surface* target) {
  return implied_to_nurbs(232, source, target, nullptr);
}

int rational_quasi_uniform_surface_to_nurbs(const rational_bspline_surface* source, nurbs_surface* target) {
  // source->weights is read only when source is non-null; a null source is then refused inside
  // implied_to_nurbs.
  return implied_to_nurbs(235, source, target, source != nullptr ? source->weights : nullptr);
}

// Knots are copied as stored, and the weights come from weight_grid with no source grid.
int knotted_surface_to_nurbs(const bspline_surface_with_knots* source, nurbs_surface* target) {
  if (source == nullptr || !knotted_valid(source)) return -1;
  copy_surface_head(source, target);
  copy_knots(source->u_knot_count, source->u_multiplicities, source->u_knots, &target->u_knot_count,
             &target->u_multiplicities, &target->u_knots);
  copy_knots(source->v_knot_count, source->v_multiplicities, source->v_knots, &target->v_knot_count,
             &target->v_multiplicities, &target->v_knots);
  target->weights = weight_grid(source->u_count, source->v_count, nullptr);
  return 0;
}

int bezier_surface_to_knotted(const bezier_surface* source, bspline_surface_with_knots* target) {
  return implied_to_knotted(234, source, target);
}

int piecewise_bezier_surface_to_knotted(const piecewise_bezier_surface* source, bspline_surface_with_knots* target) {
  return implied_to_knotted(233, source, target);
}

// Only codes 232 and 235 share the quasi-uniform rule, and any other code is refused. A 235
// source's weights do not reach the knotted result.
int quasi_uniform_surface_to_knotted(entity_code code, const bspline_surface_head* source,
                                     bspline_surface_with_knots* target) {
  if (code != 232 && code != 235) return -1;
  return implied_to_knotted(code, source, target);
}

// Sweeps the NURBS form of the curve along the extrusion direction. Each control point gives a row
// of two: the point itself and the point moved by the direction, both with the curve's weight. For
// example, (1,2,0) with direction (0,0,5) gives (1,2,0) and (1,2,5).
int extrusion_to_nurbs(const linear_extrusion* source, nurbs_surface* target) {
  if (source == nullptr) return -1;
  const direction* d =
      source->extrusion != nullptr && source->extrusion->orientation != nullptr ? source->extrusion->orientation : nullptr;
  if (d == nullptr) return -1;
  int flag = -1;
  nurbs_curve* curve = curve_to_nurbs(source->swept_curve, &flag);
  // With flag 1, the curve is the source's own record; it is read without copying and left alone
  // at the end.
  if (flag == -1) return -1;
  const int n = curve->control_point_count;
  target->u_degree = curve->degree;
  target->v_degree = 1;
  target->u_count = n;
  target->v_count = 2;
  // u_count rows, each with two columns for the two ends of the sweep.
  target->control_points = pool_array<cartesian_point**>(count_of(n));
  target->weights = pool_array<double*>(count_of(n));
  for (int i = 0; i < n; ++i) {
    const cartesian_point* p = curve->control_points[i];
    target->control_points[i] = pool_array<cartesian_point*>(2);
    target->control_points[i][0] = copy_point(p);
    // The direction's ratios carry the sweep; the vector's magnitude does not.
    target->control_points[i][1] = new_point(p->x + d->x, p->y + d->y, p->z + d->z);
    target->weights[i] = pool_array<double>(2);
    target->weights[i][0] = target->weights[i][1] = curve->weights[i];
  }
  copy_knots(curve->knot_count, curve->multiplicities, curve->knots, &target->u_knot_count, &target->u_multiplicities,
             &target->u_knots);
  // 0 and 1
  store_implied_knots(123, 2, 1, &target->v_knot_count, &target->v_multiplicities, &target->v_knots);
  target->u_closed = target->v_closed = target->self_intersect = 0;
  // Only a curve built here (flag 0) is released.
  if (flag == 0) libere_nurbs_curve(curve);
  return 0;
}

namespace {

// Same contract as the curve version: flag 0 with a new surface, or -1 with nullptr once the
// failed surface is released.
template <class Source>
nurbs_surface* convert_new(const void* source, int (*convert)(const Source*, nurbs_surface*), int* flag) {
  nurbs_surface* target = new_nurbs_surface();
  if (convert(static_cast<const Source*>(source), target) != 0) {
    libere_nurbs_surface(target);
    *flag = -1;
    return nullptr;
  }
  *flag = 0;
  return target;
}

// flag ends as -1 with nullptr on failure, 0 for a new surface, or 1 for a code-236 record handed
// back as is, which the caller must not release.
nurbs_surface* surface_to_nurbs_at(const select_ref* surface, int* flag, int depth) {
  *flag = -1;
  if (surface == nullptr || surface->target == nullptr || depth > kMaxWrapperDepth) return nullptr;
  const void* t = surface->target;
  switch (surface->code) {
    case linear_extrusion::kCode: return convert_new<linear_extrusion>(t, extrusion_to_nurbs, flag);
    case rectangular_trimmed_surface::kCode:
      // Only the basis surface is read, so its whole extent is converted and the trimming
      // rectangle plays no part.
      return surface_to_nurbs_at(static_cast<const rectangular_trimmed_surface*>(t)->basis_surface, flag, depth + 1);
    case surface_replica::kCode:
      return surface_to_nurbs_at(static_cast<const surface_replica*>(t)->parent_surface, flag, depth + 1);
    case 231: return convert_new<bspline_surface_with_knots>(t, knotted_surface_to_nurbs, flag);
    case 232: return convert_new<quasi_uniform_surface>(t, quasi_uniform_surface_to_nurbs, flag);
    case 233: return convert_new<piecewise_bezier_surface>(t, piecewise_bezier_surface_to_nurbs, flag);
    case 234: return convert_new<bezier_surface>(t, bezier_surface_to_nurbs, flag);
    case 235: return convert_new<rational_bspline_surface>(t, rational_quasi_uniform_surface_to_nurbs, flag);
    case 236: {
      // Handed on as it is: only when a reader can trust its counts.
      auto* own = static_cast<nurbs_surface*>(surface->target);
      // A borrowed record needs its weight rows present as well as consistent knots and grid.
      if (!knotted_valid(own) || !weight_grid_present(own->weights, own->u_count)) return nullptr;
      *flag = 1;
      return own;
    }
    case patch_grid_surface::kCode: return convert_new<patch_grid_surface>(t, patch_grid_to_nurbs, flag);
    default: return nullptr;
  }
}

}  // namespace

// A null flag is replaced by a local; the caller then cannot tell a borrowed record from a new
// one.
nurbs_surface* surface_to_nurbs(const select_ref* surface, int* flag) {
  int ignored = 0;
  return surface_to_nurbs_at(surface, flag != nullptr ? flag : &ignored, 0);
}

}  // namespace ov
