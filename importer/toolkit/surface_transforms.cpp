// Transforms of surfaces and faces.
#include "geometry_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/entity_transforms.h"
#include "toolkit/face_boundaries.h"
#include "toolkit/polynomial_rebuild.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

namespace {

// Moves each point of a rows by columns grid. A null grid moves nothing, and a null row is skipped
// without stopping the other rows.
void move_grid(transformation_operator_3d* op, cartesian_point*** grid, int rows, int columns) {
  for (int i = 0; grid != nullptr && i < rows; ++i)
    for (int j = 0; grid[i] != nullptr && j < columns; ++j) move_point(op, grid[i][j]);
}

template <class Elementary>
void transform_elementary(transformation_operator_3d* op, Elementary* surface) {
  // The placement moves first. Then whichever of radius, or major_radius and minor_radius, the
  // type has is multiplied by length_factor(op), chosen at compile time by the requires checks. A
  // factor of 2 turns radius 5 into 10.
  if (!first_move(op, surface)) return;
  transform_axis2_placement_3d(op, surface->position);
  const double factor = length_factor(op);
  if constexpr (requires { surface->radius; }) surface->radius *= factor;
  if constexpr (requires { surface->major_radius; }) {
    surface->major_radius *= factor;
    surface->minor_radius *= factor;
  }
}

void transform_extrusion(transformation_operator_3d* op, linear_extrusion* surface) {
  if (!first_move(op, surface)) return;
  transform_curve_select(op, surface->swept_curve);
  if (surface->extrusion != nullptr && first_move(op, surface->extrusion)) {
    // The direction is turned with a sign of -1 when the operator's scale is negative. The vector
    // is gated by its own first_move, so a shared vector is scaled once.
    turn_direction(op, surface->extrusion->orientation, operator_scale(op) < 0.0 ? -1.0 : 1.0);
    surface->extrusion->magnitude *= length_factor(op);
  }
}

// The patch grid is rebuilt as piecewise Bezier patches (code 233) in the
// same select, the grid released, and the new patches' points moved.
void transform_patch_grid(transformation_operator_3d* op, select_ref* surface) {
  auto* grid = static_cast<patch_grid_surface*>(surface->target);
  piecewise_bezier_surface* rebuilt = new_piecewise_bezier_surface();
  // A nonzero return means the rebuild failed: the new surface is released, and the patch grid
  // stays in the select unmoved.
  if (patch_grid_to_bspline_surface(grid, rebuilt) != 0) {
    libere_piecewise_bezier_surface(rebuilt);
    return;
  }
  libere_patch_grid_surface(grid);
  surface->code = piecewise_bezier_surface::kCode;
  surface->target = rebuilt;
  transform_surface_points(op, piecewise_bezier_surface::kCode, rebuilt);
}

// The chain is usually made for the occasion and released at once, so it is
// not recorded as moved (a later chain may be given its address); the
// curves it reaches are.
void transform_boundary_curves(transformation_operator_3d* op, composite_curve* chain) {
  // A null chain means no boundary and does nothing; null segments are skipped.
  if (chain == nullptr) return;
  compact_composite_curve(chain);
  for (int k = 0; chain->segments != nullptr && k < chain->segment_count; ++k)
    if (chain->segments[k] != nullptr) transform_curve_select(op, chain->segments[k]->parent_curve);
  libere_composite_curve(chain);
}

}  // namespace

void transform_surface_points(transformation_operator_3d* op, entity_code code, bspline_surface_head* surface) {
  transform_scope scope;
  // Only codes 231 to 236 are moved. Any other code returns before first_move, so the surface is
  // not marked.
  if (op == nullptr || surface == nullptr || code < 231 || code > 236 || !first_move(op, surface)) return;
  move_grid(op, surface->control_points, surface->u_count, surface->v_count);
}

void transform_bounded_surface(transformation_operator_3d* op, bspline_surface* surface) {
  transform_scope scope;
  if (op == nullptr || surface == nullptr || !first_move(op, surface)) return;
  // A subtype in 231 to 236 carries the points, so it is moved instead and this record's own grid
  // is left as it is. Otherwise the own grid is moved.
  if (surface->kind >= 231 && surface->kind <= 236 && surface->subtype != nullptr) {
    transform_surface_points(op, surface->kind, static_cast<bspline_surface_head*>(surface->subtype));
    return;
  }
  move_grid(op, surface->control_points, surface->u_count, surface->v_count);
}

void transform_revolution_surface(transformation_operator_3d* op, surface_of_revolution* surface) {
  transform_scope scope;
  if (op == nullptr || surface == nullptr || !first_move(op, surface)) return;
  transform_curve_select(op, surface->swept_curve);
  transform_axis1_placement(op, surface->axis_position);
}

void transform_face(transformation_operator_3d* op, curve_bounded_surface* face) {
  transform_scope scope;
  if (op == nullptr || face == nullptr || !first_move(op, face)) return;
  transform_surface_select(op, face->basis_surface);
  // Each chain is fetched fresh, its curves are moved, and then it is released. The outer chain
  // goes first, then inner chains 0 to inner - 1.
  transform_boundary_curves(op, outer_boundary_curves(face));
  const int inner = inner_boundary_count(face);
  for (int k = 0; k < inner; ++k) transform_boundary_curves(op, inner_boundary_curves(face, k));
}

void transform_wrapped_surface(transformation_operator_3d* op, surface_replica* replica) {
  transform_scope scope;
  if (op == nullptr || replica == nullptr || !first_move(op, replica)) return;
  // The parent surface is moved by the replica's old transformation before that transformation is
  // overwritten; op itself never moves the parent.
  if (replica->transformation != nullptr) transform_surface_select(replica->transformation, replica->parent_surface);
  if (replica->transformation == nullptr) replica->transformation = new_transformation_operator_3d();
  transformation_operator_3d* own = replica->transformation;
  const direction* from[3] = {op->axis1, op->axis2, op->axis3};
  direction** to[3] = {&own->axis1, &own->axis2, &own->axis3};
  for (int i = 0; i < 3; ++i) {
    // Axes absent from op keep whatever the replica's operator already had, and missing target
    // axes are allocated before the copy.
    if (from[i] == nullptr) continue;
    if (*to[i] == nullptr) *to[i] = new_direction();
    (*to[i])->x = from[i]->x;
    (*to[i])->y = from[i]->y;
    (*to[i])->z = from[i]->z;
  }
  // The origin follows the same rule as the axes, while the scale is always taken from
  // operator_scale(op).
  if (op->local_origin != nullptr) {
    if (own->local_origin == nullptr) own->local_origin = new_cartesian_point();
    own->local_origin->x = op->local_origin->x;
    own->local_origin->y = op->local_origin->y;
    own->local_origin->z = op->local_origin->z;
  }
  own->scale = operator_scale(op);
  // The operator now says something new: what it moved before is no record
  // of what it will move.
  forget_operator(own);
}

void transform_surface_select(transformation_operator_3d* op, select_ref* surface) {
  transform_scope scope;
  if (op == nullptr || surface == nullptr || surface->target == nullptr) return;
  void* t = surface->target;
  switch (surface->code) {
    case plane::kCode:
      // Plane, trimmed and offset surfaces are gated here by first_move on the record itself; the
      // other cases do this in their helpers.
      if (first_move(op, t)) transform_axis2_placement_3d(op, static_cast<plane*>(t)->position);
      break;
    case cylindrical_surface::kCode: transform_elementary(op, static_cast<cylindrical_surface*>(t)); break;
    case conical_surface::kCode: transform_elementary(op, static_cast<conical_surface*>(t)); break;
    case spherical_surface::kCode: transform_elementary(op, static_cast<spherical_surface*>(t)); break;
    case toroidal_surface::kCode: transform_elementary(op, static_cast<toroidal_surface*>(t)); break;
    case linear_extrusion::kCode: transform_extrusion(op, static_cast<linear_extrusion*>(t)); break;
    case surface_of_revolution::kCode: transform_revolution_surface(op, static_cast<surface_of_revolution*>(t)); break;
    case rectangular_trimmed_surface::kCode:
      // The trimmed record is marked, then its basis surface is moved through its own select.
      if (first_move(op, t)) transform_surface_select(op, static_cast<rectangular_trimmed_surface*>(t)->basis_surface);
      break;
    case offset_surface::kCode: {
      auto* offset = static_cast<offset_surface*>(t);
      if (!first_move(op, t)) break;
      transform_surface_select(op, offset->basis_surface);
      // The offset distance is scaled after the basis surface, by the same length_factor used for
      // the radii.
      offset->distance *= length_factor(op);
      break;
    }
    case curve_bounded_surface::kCode: transform_face(op, static_cast<curve_bounded_surface*>(t)); break;
    case bspline_surface::kCode: transform_bounded_surface(op, static_cast<bspline_surface*>(t)); break;
    case 231:
    case 232:
    case 233:
    case 234:
    case 235:
    // The select's own code is passed on, and transform_surface_points checks the 231 to 236 range
    // again.
    case 236: transform_surface_points(op, surface->code, static_cast<bspline_surface_head*>(t)); break;
    // The whole select is passed because the patch grid replaces both its code and its target.
    case patch_grid_surface::kCode: transform_patch_grid(op, surface); break;
    case surface_replica::kCode: transform_wrapped_surface(op, static_cast<surface_replica*>(t)); break;
    default: break;
  }
}

}  // namespace ov
