// The entity dispatcher, DITTO structures and operator composition.
#include "toolkit/entity_transforms.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

namespace {

// Curve codes sent by transform_entity to transform_curve_select; transform_representation_item
// keeps its own list, which matches this one but leaves out 150 and 151.
bool is_curve_code(entity_code code) {
  return code == 100 || code == 101 || code == 111 || code == 112 || (code >= 120 && code <= 127) || code == 130 ||
         code == 150 || code == 151 || code == 160;
}

// Surface codes sent to transform_surface_select; both ranges are inclusive.
bool is_surface_code(entity_code code) {
  return (code >= 201 && code <= 205) || code == 211 || code == 212 || code == 221 || code == 222 ||
         (code >= 230 && code <= 236) || code == 240 || code == 245 || code == 250;
}

// A null array or a count of zero or less calls nothing. A null slot is still passed to each, and
// both callbacks used in this file return at once on a null select.
void transform_items(transformation_operator_3d* op, select_ref** items, int count,
                     void (*each)(transformation_operator_3d*, select_ref*)) {
  for (int i = 0; items != nullptr && i < count; ++i) each(op, items[i]);
}

// Returns whether the code was handled. transform_entity drops the result, so an unknown code is
// skipped silently. Codes 852 to 857 share one routine, which is given the code itself.
bool transform_draughting(transformation_operator_3d* op, entity_code code, void* record) {
  switch (code) {
    case annotation_fill_area_occurrence::kCode:
      transform_terminator(op, static_cast<annotation_fill_area_occurrence*>(record));
      return true;
    case callout_curve::kCode: transform_dimension_curve(op, static_cast<callout_curve*>(record)); return true;
    case annotation_symbol_occurrence::kCode:
      transform_dimension_846(op, static_cast<annotation_symbol_occurrence*>(record));
      return true;
    case 852:
    case 853:
    case 854:
    case 855:
    case 856:
    case 857: transform_dimension(op, code, record); return true;
    case composite_text::kCode: transform_annotation_text(op, static_cast<composite_text*>(record)); return true;
    case drawing_replica::kCode: transform_placed_annotation(op, static_cast<drawing_replica*>(record)); return true;
    case drawing_annotation::kCode: transform_callout_870(op, static_cast<drawing_annotation*>(record)); return true;
    default: return false;
  }
}

}  // namespace

void transform_entity(transformation_operator_3d* op, select_ref* entity) {
  transform_scope scope;
  if (op == nullptr || entity == nullptr || entity->target == nullptr) return;
  const entity_code code = entity->code;
  if (code == cartesian_point::kCode) {
    move_point(op, static_cast<cartesian_point*>(entity->target));
  } else if (is_curve_code(code)) {
    transform_curve_select(op, entity);
  } else if (is_surface_code(code)) {
    transform_surface_select(op, entity);
  } else if (code == mapped_item::kCode) {
    transform_mapped_item(op, static_cast<mapped_item*>(entity->target));
  } else if (code == representation_map::kCode) {
    transform_representation_map(op, static_cast<representation_map*>(entity->target));
  } else {
    transform_draughting(op, code, entity->target);
  }
}

void transform_representation_map(transformation_operator_3d* op, representation_map* map) {
  transform_scope scope;
  // first_move gates the work per operator, so a map reached twice through different items is
  // moved once.
  if (op == nullptr || map == nullptr || !first_move(op, map)) return;
  // A map of mapped_item kind moves only its subtype; its items list is not visited.
  if (map->kind == mapped_item::kCode) {
    transform_mapped_item(op, static_cast<mapped_item*>(map->subtype));
    return;
  }
  transform_items(op, map->items, map->item_count, transform_entity);
  // A geometric_set kind moves both the map's own items and the set's items.
  if (map->kind == geometric_set::kCode && map->subtype != nullptr) {
    auto* set = static_cast<geometric_set*>(map->subtype);
    transform_items(op, set->items, set->item_count, transform_entity);
  }
}

void transform_mapped_item(transformation_operator_3d* op, mapped_item* item) {
  transform_scope scope;
  if (op == nullptr || item == nullptr || !first_move(op, item)) return;
  bool temporary = false;
  // The instance operator is built from mapping_target and may be null, which leaves only the
  // outer move. temporary says whether it must be released here.
  transformation_operator_3d* own = instance_operator(item->mapping_target, &temporary);
  if (own != nullptr) transform_representation_map(own, item->mapping_source);
  if (temporary) release_temporary(own);
  // The source is moved by the instance operator first and by op second, and
  // reset_instance_transform runs only after both moves.
  transform_representation_map(op, item->mapping_source);
  reset_instance_transform(item->mapping_target);
}

void transform_representation_item(transformation_operator_3d* op, select_ref* item) {
  transform_scope scope;
  if (op == nullptr || item == nullptr || item->target == nullptr) return;
  const entity_code code = item->code;
  // Nested maps go to transform_representation_items, which never visits a subtype. Only points
  // and the listed curve codes are moved; surfaces are skipped.
  if (code == representation_map::kCode) {
    transform_representation_items(op, static_cast<representation_map*>(item->target));
  } else if (code == cartesian_point::kCode || code == 100 || code == 101 || code == 111 || code == 112 ||
             (code >= 120 && code <= 127) || code == 130 || code == 160) {
    transform_entity(op, item);
  }
}

void transform_representation_items(transformation_operator_3d* op, representation_map* map) {
  transform_scope scope;
  // A mapped-item map is rejected before first_move, so it is neither moved nor marked.
  if (op == nullptr || map == nullptr || map->kind == mapped_item::kCode || !first_move(op, map)) return;
  transform_items(op, map->items, map->item_count, transform_representation_item);
}

// The new operator's axes are b's axes rotated by a. Its origin is a's origin plus b's origin
// rotated by a and scaled by a's scale. Its scale is the product of both scales.
transformation_operator_3d* compose_operators(const transformation_operator_3d* a,
                                              const transformation_operator_3d* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  const auto scale_of = [](const transformation_operator_3d* op) {
    // A scale within 1e-8 of zero, an unset 0 included, counts as 1, so scales 0 and 3 compose to
    // 3.
    return op->scale > -1e-8 && op->scale < 1e-8 ? 1.0 : op->scale;
  };
  const double sa = scale_of(a);
  const direction* b_axes[3] = {b->axis1, b->axis2, b->axis3};
  double axes[3][3] = {};
  for (int i = 0; i < 3; ++i) {
    if (b_axes[i] == nullptr) continue;
    axes[i][0] = b_axes[i]->x;
    axes[i][1] = b_axes[i]->y;
    axes[i][2] = b_axes[i]->z;
    rotate(a, &axes[i][0], &axes[i][1], &axes[i][2]);
  }
  double origin[3] = {0.0, 0.0, 0.0};
  if (b->local_origin != nullptr) {
    origin[0] = b->local_origin->x;
    origin[1] = b->local_origin->y;
    origin[2] = b->local_origin->z;
    rotate(a, &origin[0], &origin[1], &origin[2]);
    // Only b's origin takes a's scale. With a at scale 2 and origin (1,0,0), and b's origin
    // (0,1,0) left as is by the rotation, the result origin is (1,2,0).
    for (double& c : origin) c *= sa;
  }
  if (a->local_origin != nullptr) {
    origin[0] += a->local_origin->x;
    origin[1] += a->local_origin->y;
    origin[2] += a->local_origin->z;
  }
  return new_operator(axes, origin, sa * scale_of(b));
}

}  // namespace ov
