// Outer boundaries made from the four edges of a B-spline patch, and the
// unit square of parameter space.
#include <array>
#include <vector>

#include "geometry_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/vector_utils.h"

namespace ov {

using namespace geometry_detail;

namespace {

// A fresh select from the pool, pointing at target under the given code.
select_ref* select_of(entity_code code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

// Degrees of at least 1, every point of the u_count by v_count grid present, and consistent knots
// in each direction; the builders below index corners and end knots only after this check.
bool surface_valid(const bspline_surface_with_knots* s) {
  return s != nullptr && s->u_degree >= 1 && s->v_degree >= 1 && grid_present(s->control_points, s->u_count, s->v_count) &&
         knot_data_consistent(s->u_knot_count, s->u_multiplicities, s->u_knots, s->u_degree, s->u_count) &&
         knot_data_consistent(s->v_knot_count, s->v_multiplicities, s->v_knots, s->v_degree, s->v_count);
}

// The new outer boundary curve of the boundary, with `count` empty segments.
outer_boundary_curve* fresh_outer(boundary_curve* boundary, int count) {
  // Any outer curve the boundary already holds is released, and the release call's answer is
  // stored before the new curve takes its place.
  if (boundary->kind == outer_boundary_curve::kCode) boundary->outer = libere_outer_boundary_curve(boundary->outer);
  boundary->kind = outer_boundary_curve::kCode;
  outer_boundary_curve* outer = new_outer_boundary_curve();
  outer->segment_count = count;
  outer->segments = pool_array<composite_curve_segment*>(count_of(count));
  // Each segment gets its own record, so callers can set parent_curve by index.
  for (int i = 0; i < count; ++i) outer->segments[i] = new_composite_curve_segment();
  boundary->outer = outer;
  return outer;
}

// Edge e of the patch (0: v = first, 1: u = last, 2: v = last, 3: u = first)
// as a code 124 curve with increasing u or v.
select_ref* edge_curve_of(const bspline_surface_with_knots* s, int e) {
  // Even edges (0 and 2) run along u, odd ones along v.
  const bool along_u = e % 2 == 0;
  bspline_curve_with_knots* c = new_bspline_curve_with_knots();
  c->degree = along_u ? s->u_degree : s->v_degree;
  c->control_point_count = along_u ? s->u_count : s->v_count;
  c->control_points = pool_array<cartesian_point*>(count_of(c->control_point_count));
  for (int k = 0; k < c->control_point_count; ++k) {
    // The grid is indexed [u][v]; on a 4 by 3 grid, edge 1 takes control_points[3][0..2] and edge
    // 2 takes control_points[0..3][2].
    const cartesian_point* p = e == 0   ? s->control_points[k][0]
                               : e == 1 ? s->control_points[s->u_count - 1][k]
                               : e == 2 ? s->control_points[k][s->v_count - 1]
                                        : s->control_points[0][k];
    // The curve gets copies, so it owns points apart from the surface's.
    c->control_points[k] = copy_point(p);
  }
  // Degree, point count and knots all come from the same direction, so the curve's knot data
  // matches its points.
  if (along_u)
    copy_knots(s->u_knot_count, s->u_multiplicities, s->u_knots, &c->knot_count, &c->multiplicities, &c->knots);
  else
    copy_knots(s->v_knot_count, s->v_multiplicities, s->v_knots, &c->knot_count, &c->multiplicities, &c->knots);
  return select_of(bspline_curve_with_knots::kCode, c);
}

// A degree 1 line of parameter space as a curve of the given code (122 or
// 123), wrapped in a pcurve's definitional representation.
pcurve* parameter_line(entity_code code, std::array<double, 2> from, std::array<double, 2> to) {
  // piecewise_bezier_curve::kCode picks a piecewise Bézier record; any other code makes a Bézier
  // one.
  bspline_curve_head* line2d = code == piecewise_bezier_curve::kCode
                                   ? static_cast<bspline_curve_head*>(new_piecewise_bezier_curve())
                                   : static_cast<bspline_curve_head*>(new_bezier_curve());
  line2d->degree = 1;
  line2d->control_point_count = 2;
  line2d->control_points = pool_array<cartesian_point*>(2);
  line2d->control_points[0] = new_point(from[0], from[1], 0.0);
  line2d->control_points[1] = new_point(to[0], to[1], 0.0);
  // The points stand for (u, v) pairs: z is 0 and the dimension is 2.
  line2d->control_points[0]->dimension = line2d->control_points[1]->dimension = 2;
  definitional_representation* d = new_definitional_representation();
  d->item_count = 1;
  d->items = pool_array<select_ref*>(1);
  // The select's code names the kind of record just made.
  d->items[0] = select_of(code, line2d);
  pcurve* p = new_pcurve();
  p->reference_to_curve = d;
  return p;
}

}  // namespace

int four_sided_boundary(boundary_curve* boundary, const bspline_surface_with_knots* surface) {
  // Answers -1 and leaves the boundary untouched for a null boundary or a surface failing the
  // check.
  if (boundary == nullptr || !surface_valid(surface)) return -1;
  outer_boundary_curve* outer = fresh_outer(boundary, 4);
  // Each edge increases along its own parameter; none is reversed here.
  for (int e = 0; e < 4; ++e) outer->segments[e]->parent_curve = edge_curve_of(surface, e);
  return 0;
}

int four_sided_boundary_with_pcurves(boundary_curve* boundary, const bspline_surface_with_knots* surface) {
  if (boundary == nullptr || !surface_valid(surface)) return -1;
  // Corner e starts edge e and corner e + 1 ends it, so the corners run (u first, v first), (u
  // last, v first), (u last, v last), (u first, v last).
  cartesian_point* const* first_row = surface->control_points[0];
  cartesian_point* const* last_row = surface->control_points[surface->u_count - 1];
  const int last_v = surface->v_count - 1;
  const cartesian_point* corner[4] = {first_row[0], last_row[0], last_row[last_v], first_row[last_v]};
  // The parameter rectangle spans the first and last knot values of each direction.
  const double u_lo = surface->u_knots[0], u_hi = surface->u_knots[surface->u_knot_count - 1];
  const double v_lo = surface->v_knots[0], v_hi = surface->v_knots[surface->v_knot_count - 1];
  const std::array<double, 2> uv[4] = {{u_lo, v_lo}, {u_hi, v_lo}, {u_hi, v_hi}, {u_lo, v_hi}};
  std::vector<int> kept;
  // An edge whose end corners coincide is dropped: on a patch whose v-first row collapses to one
  // point, corners 0 and 1 coincide, edge 0 goes, and the boundary has three segments. Only the
  // corners are compared, not the points between them.
  for (int e = 0; e < 4; ++e)
    if (!points_coincide(corner[e], corner[(e + 1) % 4])) kept.push_back(e);
  outer_boundary_curve* outer = fresh_outer(boundary, static_cast<int>(kept.size()));
  for (std::size_t k = 0; k < kept.size(); ++k) {
    const int e = kept[k];
    select_ref* curve3d = edge_curve_of(surface, e);
    if (e >= 2) reverse_curve(curve3d);  // runs on around the patch, as its parameter line does
    surface_curve* sc = new_surface_curve();
    sc->curve_3d = curve3d;
    sc->associated_count = 1;
    sc->associated_geometry = pool_array<select_ref*>(1);
    // The parameter line joins the same corners as the edge, so edge 1 runs from (u_hi, v_lo) to
    // (u_hi, v_hi).
    sc->associated_geometry[0] = select_of(pcurve::kCode, parameter_line(piecewise_bezier_curve::kCode, uv[e], uv[(e + 1) % 4]));
    // Each segment holds a surface curve pairing the 3D edge with its parameter line.
    outer->segments[k]->parent_curve = select_of(surface_curve::kCode, sc);
  }
  return 0;
}

// A null boundary is ignored; no surface is checked, and the lines are Bézier rather than
// piecewise Bézier.
void unit_square_pcurve_boundary(boundary_curve* boundary) {
  if (boundary == nullptr) return;
  // The square is walked up v first and then along u, the opposite turn to the loop
  // four_sided_boundary_with_pcurves builds.
  const std::array<double, 2> corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  outer_boundary_curve* outer = fresh_outer(boundary, 4);
  for (int e = 0; e < 4; ++e)
    outer->segments[e]->parent_curve = select_of(pcurve::kCode, parameter_line(bezier_curve::kCode, corners[e], corners[(e + 1) % 4]));
}

}  // namespace ov
