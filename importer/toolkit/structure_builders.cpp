// Transformation operators from placements, curves moved along a direction,
// 3D instance transforms and DITTO details with their placement folded in.
#include <cmath>

#include "geometry_support.h"
#include "release_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/entity_transforms.h"
#include "toolkit/placement_utils.h"
#include "toolkit/structure_builders.h"
#include "toolkit/vector_utils.h"
#include "transform_session.h"

namespace ov {

using namespace transform_detail;

namespace {

// Allocates only when the slot is empty. Otherwise the existing direction is overwritten in place.
void set_direction(direction*& slot, const direction& value) {
  if (slot == nullptr) slot = new_direction();
  slot->x = value.x;
  slot->y = value.y;
  slot->z = value.z;
}

void set_origin(transformation_operator_3d* op, double x, double y, double z) {
  if (op->local_origin == nullptr) op->local_origin = new_cartesian_point();
  op->local_origin->x = x;
  op->local_origin->y = y;
  op->local_origin->z = z;
}

// Also resets the scale to 1, so any previous scale is lost.
void set_axes(transformation_operator_3d* op, const placement_axes& axes) {
  set_direction(op->axis1, axes.x);
  set_direction(op->axis2, axes.y);
  set_direction(op->axis3, axes.z);
  op->scale = 1.0;
}

void negate(direction* d) {
  if (d == nullptr) return;
  d->x = -d->x;
  d->y = -d->y;
  d->z = -d->z;
}

// A null input still gives a fresh default direction, never null.
direction* copy_direction(const direction* d) {
  direction* copy = new_direction();
  if (d != nullptr) {
    copy_entity_header(&copy->head, &d->head);
    copy->x = d->x;
    copy->y = d->y;
    copy->z = d->z;
  }
  return copy;
}

}  // namespace

// A 2D placement takes its axes from ref_direction, with Z fixed at (0,0,1). A 3D one builds all
// three axes. The origin is always zero here, unlike in operator_from_axis_placement.
int operator_from_placement(select_ref* placement, transformation_operator_3d* op) {
  if (placement == nullptr || placement->target == nullptr || op == nullptr) return -1;
  placement_axes axes;
  if (placement->code == axis2_placement_2d::kCode) {
    build_placement_axes(2, nullptr, static_cast<axis2_placement_2d*>(placement->target)->ref_direction, &axes);
    axes.z = direction{{}, 0.0, 0.0, 1.0};
  } else if (placement->code == axis2_placement_3d::kCode) {
    auto* p = static_cast<axis2_placement_3d*>(placement->target);
    // The flip is made on the placement's own axis, not on a copy, so the record itself changes.
    if (placement->head.aux3 == 1) negate(p->axis);
    build_placement_axes(3, p->axis, p->ref_direction, &axes);
  } else {
    return -1;
  }
  set_axes(op, axes);
  set_origin(op, 0.0, 0.0, 0.0);
  return 0;
}

int operator_from_axis_placement(axis2_placement_3d* placement, transformation_operator_3d* op) {
  if (placement == nullptr || op == nullptr) return -1;
  if (placement->head.aux3 == 1) negate(placement->axis);
  placement_axes axes;
  build_placement_axes(3, placement->axis, placement->ref_direction, &axes);
  set_axes(op, axes);
  const cartesian_point* at = placement->location;
  // Each missing coordinate of the location becomes 0.
  set_origin(op, at != nullptr ? at->x : 0.0, at != nullptr ? at->y : 0.0, at != nullptr ? at->z : 0.0);
  return 0;
}

// Moves the curve in place by along scaled to offset.length. For example, along (0,0,2) with
// length 5 gives factor 2.5 and a shift of (0,0,5). A zero-length along, or a zero offset, leaves
// the curve as it is.
select_ref* offset_curve_along(const curve_offset& offset) {
  if (offset.curve == nullptr || offset.along == nullptr) return offset.curve;
  const double length = vector_length(offset.along, 3);
  const double factor = length > 0.0 ? offset.length / length : 0.0;
  if (factor == 0.0) return offset.curve;
  const double axes[3][3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  const double origin[3] = {offset.along->x * factor, offset.along->y * factor, offset.along->z * factor};
  transformation_operator_3d* op = new_operator(axes, origin, 1.0);
  transform_curve_select(op, offset.curve);
  // The operator was made only for this move and is released once the curve is transformed.
  libere_transformation_operator_3d(op);
  return offset.curve;
}

// Only 2D operators are converted. The new third axis is (0,0,1), the header and scale are copied,
// and the old operator is released after the item points to the new one.
void item_transform_to_3d(item_transform* transform) {
  if (transform == nullptr || transform->kind != item_transform::kOperator2d) return;
  auto* flat = static_cast<transformation_operator_2d*>(transform->transform_operator);
  if (flat == nullptr) return;
  transformation_operator_3d* op = new_transformation_operator_3d();
  copy_entity_header(&op->head, &flat->head);
  op->axis1 = copy_direction(flat->axis1);
  op->axis2 = copy_direction(flat->axis2);
  op->axis3 = new_direction();
  op->axis3->z = 1.0;
  if (flat->local_origin != nullptr) op->local_origin = geometry_detail::copy_point(flat->local_origin);
  op->scale = flat->scale;
  transform->transform_operator = op;
  transform->kind = item_transform::kOperator3d;
  libere_transformation_operator_2d(flat);
}

int detail_from_mapped_item(mapped_item* item, representation_map* out) {
  // out must not be the source, since out is emptied before the source's items are read.
  if (item == nullptr || item->mapping_source == nullptr || out == nullptr || out == item->mapping_source) return -1;
  representation_map* detail = item->mapping_source;
  release_detail::release_each(out->items, out->item_count, libere_geometric_set_select);
  if (out->kind == geometric_set::kCode) libere_geometric_set(static_cast<geometric_set*>(out->subtype));
  if (out->kind == mapped_item::kCode) libere_mapped_item(static_cast<mapped_item*>(out->subtype));
  out->subtype = nullptr;
  const int owners = out->head.use_count;
  copy_entity_header(&out->head, &item->head);
  out->head.use_count = owners;
  out->kind = representation_map::kCode;
  out->item_count = detail->item_count;
  // An unshared detail hands over its items and is left empty. A shared one gives a copy of its
  // item array, and each item gains one owner.
  if (detail->head.use_count == 0) {
    out->items = detail->items;
    detail->item_count = 0;
    detail->items = nullptr;
  } else {
    // Other DITTOs still hold the detail: its items are shared, not taken.
    out->items = geometry_detail::pool_copy(detail->items, geometry_detail::count_of(detail->item_count));
    for (int i = 0; out->items != nullptr && i < out->item_count; ++i)
      if (out->items[i] != nullptr) ++out->items[i]->head.use_count;
  }

  bool temporary = false;
  // May build an operator just for this call, and flags it through temporary.
  transformation_operator_3d* op = instance_operator(item->mapping_target, &temporary);
  if (op != nullptr) {
    // One scope over every item: a record two items share moves once.
    transform_scope scope;
    for (int i = 0; out->items != nullptr && i < out->item_count; ++i) transform_entity(op, out->items[i]);
  }
  // Only a flagged operator is released here.
  if (temporary) release_temporary(op);
  return 0;
}

}  // namespace ov
