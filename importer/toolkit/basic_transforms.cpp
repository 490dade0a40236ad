// Transforms of directions, placements and the curves that hold their own
// points: lines, polylines, B-splines, conics and polynomial curves.
#include <cmath>

#include "toolkit/entity_transforms.h"
#include "toolkit/point_transform.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

// Hands d straight to turn_direction inside a transform_scope, without the first_move check the
// other entry points apply.
void transform_direction(transformation_operator_3d* op, direction* d) {
  transform_scope scope;
  turn_direction(op, d);
}

void transform_axis1_placement(transformation_operator_3d* op, axis1_placement* placement) {
  transform_scope scope;
  // Each entry point opens a transform_scope and stops when first_move reports false for the
  // record.
  if (op == nullptr || placement == nullptr || !first_move(op, placement)) return;
  move_point(op, placement->location);
  turn_direction(op, placement->axis);
}

// The frame stays right-handed and carries its geometry along: X follows
// the points (sign of the scale included), Z is the normal of the moved X and
// Y, so a mirror turns it the other way. A point at (u, v) in the frame thus
// moves to the moved frame's (u, v).
void transform_axis2_placement_3d(transformation_operator_3d* op, axis2_placement_3d* placement) {
  transform_scope scope;
  if (op == nullptr || placement == nullptr || !first_move(op, placement)) return;
  // A negative operator scale flips the reference direction so that X keeps following the moved
  // points.
  const double scale_sign = operator_scale(op) < 0.0 ? -1.0 : 1.0;
  move_point(op, placement->location);
  turn_direction(op, placement->ref_direction, scale_sign);
  turn_direction(op, placement->axis, mirror_sign(op));
}

void transform_axis2_placement_2d(transformation_operator_3d* op, axis2_placement_2d* placement) {
  transform_scope scope;
  if (op == nullptr || placement == nullptr || !first_move(op, placement)) return;
  const double scale_sign = operator_scale(op) < 0.0 ? -1.0 : 1.0;
  move_point(op, placement->location);
  turn_direction(op, placement->ref_direction, scale_sign);
}

// Only code 12 and 13 placements are moved; any other code is left untouched.
void transform_placement_select(transformation_operator_3d* op, select_ref* placement) {
  if (placement == nullptr || placement->target == nullptr) return;
  if (placement->code == axis2_placement_3d::kCode)
    transform_axis2_placement_3d(op, static_cast<axis2_placement_3d*>(placement->target));
  else if (placement->code == axis2_placement_2d::kCode)
    transform_axis2_placement_2d(op, static_cast<axis2_placement_2d*>(placement->target));
}

void transform_line(transformation_operator_3d* op, line* l) {
  transform_scope scope;
  if (op == nullptr || l == nullptr || !first_move(op, l)) return;
  move_point(op, l->first_point);
  move_point(op, l->second_point);
  // The line vector passes its own first_move check, and its magnitude is scaled by length_factor
  // while its orientation is only turned.
  if (l->line_vector != nullptr && first_move(op, l->line_vector)) {
    turn_direction(op, l->line_vector->orientation, operator_scale(op) < 0.0 ? -1.0 : 1.0);
    l->line_vector->magnitude *= length_factor(op);
  }
}

void transform_polyline(transformation_operator_3d* op, polyline* p) {
  transform_scope scope;
  if (op == nullptr || p == nullptr || p->points == nullptr || !first_move(op, p)) return;
  // Moves each of the point_count points in order; the count is trusted to match the array.
  for (int i = 0; i < p->point_count; ++i) move_point(op, p->points[i]);
}

void transform_curve_points(transformation_operator_3d* op, entity_code code, bspline_curve_head* curve) {
  transform_scope scope;
  // Only codes 121 to 126 are handled; other codes, or a missing control point array, leave the
  // curve as it is.
  if (op == nullptr || curve == nullptr || code < 121 || code > 126 || curve->control_points == nullptr ||
      !first_move(op, curve))
    return;
  for (int i = 0; i < curve->control_point_count; ++i) move_point(op, curve->control_points[i]);
}

void transform_wrapped_curve(transformation_operator_3d* op, bspline_curve* curve) {
  transform_scope scope;
  if (op == nullptr || curve == nullptr || !first_move(op, curve)) return;
  // A wrapper whose kind is 121 to 126 and which has a subtype moves the subtype's points only and
  // skips its own list.
  if (curve->kind >= 121 && curve->kind <= 126 && curve->subtype != nullptr) {
    transform_curve_points(op, curve->kind, static_cast<bspline_curve_head*>(curve->subtype));
    return;
  }
  for (int i = 0; curve->control_points != nullptr && i < curve->control_point_count; ++i)
    move_point(op, curve->control_points[i]);
}

void transform_circle(transformation_operator_3d* op, circle* c) {
  transform_scope scope;
  if (op == nullptr || c == nullptr || !first_move(op, c)) return;
  transform_placement_select(op, c->position);
  // The centre and frame move with the placement, and the radius is scaled by length_factor.
  c->radius *= length_factor(op);
}

void transform_ellipse(transformation_operator_3d* op, ellipse* e) {
  transform_scope scope;
  if (op == nullptr || e == nullptr || !first_move(op, e)) return;
  transform_placement_select(op, e->position);
  // Both semi-axes take the same factor, so the ellipse's proportions are kept.
  const double factor = length_factor(op);
  e->semi_axis_1 *= factor;
  e->semi_axis_2 *= factor;
}

void transform_polynomial_curve(transformation_operator_3d* op, polynomial_curve* curve) {
  transform_scope scope;
  if (op == nullptr || curve == nullptr || curve->segments == nullptr || !first_move(op, curve)) return;
  // Coefficient 0 is the curve's constant term and takes the whole transform, including
  // translation; the higher coefficients are direction-like, so they are only rotated and scaled
  // by s. With x(t) = 1 + 2t, a shift of 5 and scale 1 give 6 + 2t.
  const double s = operator_scale(op);
  for (int k = 0; k < curve->segment_count; ++k) {
    polynomial_segment* segment = curve->segments[k];
    // Each segment passes its own first_move check, so a skipped segment leaves the rest of the
    // curve still processed.
    if (segment == nullptr || segment->x == nullptr || segment->y == nullptr || !first_move(op, segment)) continue;
    // A segment without z coefficients is planar and stays so.
    for (int i = 0; i < segment->coefficient_count; ++i) {
      double x = segment->x[i];
      double y = segment->y[i];
      double z = segment->z != nullptr ? segment->z[i] : 0.0;
      if (i == 0) {
        // A temporary point lets the constant term go through transform_point.
        cartesian_point constant;
        constant.x = x;
        constant.y = y;
        constant.z = z;
        transform_point(op, &constant);
        x = constant.x;
        y = constant.y;
        z = constant.z;
      } else {
        rotate(op, &x, &y, &z);
        x *= s;
        y *= s;
        z *= s;
      }
      segment->x[i] = x;
      segment->y[i] = y;
      if (segment->z != nullptr) segment->z[i] = z;
    }
  }
}

}  // namespace ov
