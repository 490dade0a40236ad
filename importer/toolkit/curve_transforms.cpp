// Transforms of the curves that refer to other curves: trimmed curves,
// composites, replicas, and the dispatch over curve selects.
#include <numbers>

#include "curve_points.h"
#include "toolkit/curve_evaluation.h"
#include "toolkit/entity_transforms.h"
#include "toolkit/placement_utils.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

namespace {

// The trim's point: a point block, else a parameter block evaluated on the
// basis curve.
bool trim_point(const trimming_select* trim, const select_ref* basis, cartesian_point* point) {
  for (int i = 0; i < 2; ++i)
    if (trim[i].kind == trimming_select::kPoint && trim[i].point != nullptr) {
      *point = *trim[i].point;
      return true;
    }
  for (int i = 0; i < 2; ++i)
    if (trim[i].kind == trimming_select::kParameter) {
      eval_curve_point(basis, trim[i].parameter, point);
      return true;
    }
  return false;
}

// Whether the transformed conic runs the other way along the image of its
// arc. A 3D placement stays right-handed around the moved conic, which keeps
// its parameters; a 2D placement always turns counter-clockwise in XY, so
// the turning sense of the centre and the trims in XY decides.
bool conic_reversed(transformation_operator_3d* op, const trimmed_curve* curve, const select_ref* basis) {
  const select_ref* position = basis->code == circle::kCode ? static_cast<const circle*>(basis->target)->position
                                                            : static_cast<const ellipse*>(basis->target)->position;
  if (position == nullptr || position->target == nullptr) return false;
  if (position->code != axis2_placement_2d::kCode) return false;
  const auto* placement = static_cast<const axis2_placement_2d*>(position->target);
  if (placement->location == nullptr) return false;
  cartesian_point centre = *placement->location;
  cartesian_point first;
  cartesian_point second;
  if (!trim_point(curve->trim1, basis, &first) || !trim_point(curve->trim2, basis, &second)) return false;
  return transform_keeps_orientation(op, &centre, &first, &second) == 0;
}

}  // namespace

void transform_trimmed_curve(transformation_operator_3d* op, trimmed_curve* curve) {
  transform_scope scope;
  if (op == nullptr || curve == nullptr || !first_move(op, curve)) return;
  select_ref* basis = geometry_detail::innermost_select(curve->basis_curve);
  const bool conic =
      basis != nullptr && basis->target != nullptr && (basis->code == circle::kCode || basis->code == ellipse::kCode);
  if (conic && conic_reversed(op, curve, basis)) {
    curve->sense = curve->sense == 0 ? 1 : 0;
    // The image of parameter t lies at -t on the transformed conic.
    for (trimming_select* trims : {curve->trim1, curve->trim2})
      for (int i = 0; i < 2; ++i)
        if (trims[i].kind == trimming_select::kParameter)
          trims[i].parameter = 2.0 * std::numbers::pi - trims[i].parameter;
  }
  for (trimming_select* trims : {curve->trim1, curve->trim2})
    for (int i = 0; i < 2; ++i)
      if (trims[i].kind == trimming_select::kPoint) move_point(op, trims[i].point);
  transform_curve_select(op, curve->basis_curve);
}

void transform_composite_curve(transformation_operator_3d* op, composite_curve* composite) {
  transform_scope scope;
  if (op == nullptr || composite == nullptr || composite->segments == nullptr || !first_move(op, composite)) return;
  for (int k = 0; k < composite->segment_count; ++k)
    if (composite->segments[k] != nullptr) transform_curve_select(op, composite->segments[k]->parent_curve);
}

void transform_placed_curve(transformation_operator_3d* op, curve_replica* replica) {
  transform_scope scope;
  if (op == nullptr || replica == nullptr || !first_move(op, replica)) return;
  bool temporary = false;
  transformation_operator_3d* own = instance_operator(replica->transformation, &temporary);
  if (own != nullptr) transform_curve_select(own, replica->parent_curve);
  if (temporary) release_temporary(own);
  transform_curve_select(op, replica->parent_curve);
  reset_instance_transform(replica->transformation);
}

void transform_curve_select(transformation_operator_3d* op, select_ref* curve) {
  transform_scope scope;
  curve = geometry_detail::innermost_select(curve);
  if (op == nullptr || curve == nullptr || curve->target == nullptr) return;
  void* t = curve->target;
  switch (curve->code) {
    case line::kCode: transform_line(op, static_cast<line*>(t)); break;
    case polyline::kCode: transform_polyline(op, static_cast<polyline*>(t)); break;
    case circle::kCode: transform_circle(op, static_cast<circle*>(t)); break;
    case ellipse::kCode: transform_ellipse(op, static_cast<ellipse*>(t)); break;
    case 121:
    case 122:
    case 123:
    case 124:
    case 125:
    case 126: transform_curve_points(op, curve->code, static_cast<bspline_curve_head*>(t)); break;
    case bspline_curve::kCode: transform_wrapped_curve(op, static_cast<bspline_curve*>(t)); break;
    case trimmed_curve::kCode: transform_trimmed_curve(op, static_cast<trimmed_curve*>(t)); break;
    case curve_replica::kCode: transform_placed_curve(op, static_cast<curve_replica*>(t)); break;
    case polynomial_curve::kCode: transform_polynomial_curve(op, static_cast<polynomial_curve*>(t)); break;
    case composite_curve::kCode: transform_composite_curve(op, static_cast<composite_curve*>(t)); break;
    default: break;
  }
}

}  // namespace ov
