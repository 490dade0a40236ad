#pragma once
// What the entity transforms share: the record of what one call has moved
// already, and the arithmetic of an operator.
#include "toolkit/curve_records.h"

namespace ov::transform_detail {

// Opened by every public transform; the outermost one starts a fresh record
// of moved records and drops it when it closes.
class transform_scope {
 public:
  transform_scope();
  ~transform_scope();
  transform_scope(const transform_scope&) = delete;
  transform_scope& operator=(const transform_scope&) = delete;
};

// True the first time the record is reached with this operator within the
// outermost call; false afterwards.
bool first_move(const void* op, const void* record);
// Drops what an operator has moved, before the operator is released (its
// address may be given out again within the same call).
void forget_operator(const void* op);

// The operator's scale, a magnitude below 1e-8 being stored back as 1.0.
double operator_scale(transformation_operator_3d* op);
// |scale|: the factor of lengths.
double length_factor(transformation_operator_3d* op);
// v <- R v (the columns of R are the axes; a missing axis counts as zero).
void rotate(const transformation_operator_3d* op, double* x, double* y, double* z);

// -1 when R is a mirror (negative determinant), else 1.
double mirror_sign(const transformation_operator_3d* op);

// Each moves the record once per operator within the outermost call.
void move_point(transformation_operator_3d* op, cartesian_point* point);
// d <- factor R d.
void turn_direction(transformation_operator_3d* op, direction* d, double factor = 1.0);

// A new operator with the given axes, origin and scale.
transformation_operator_3d* new_operator(const double axes[3][3], const double origin[3], double scale);
// Axes (1, 0, 0), (0, 1, 0), (0, 0, 1) (those present, or new ones), origin
// (0, 0, 0), scale 1.0.
void set_identity(transformation_operator_3d* op);

// The 3D operator of an instance transform: its own for kind 22; for kind
// 21 a new one (*temporary set) from the 2D operator's axes, origin and
// scale, with axis 3 = (0, 0, 1). Null for anything else.
transformation_operator_3d* instance_operator(item_transform* transform, bool* temporary);
// Releases an operator made by instance_operator.
void release_temporary(transformation_operator_3d* op);
// The instance transform's operator becomes the identity (axis 3 only for a
// 3D operator).
void reset_instance_transform(item_transform* transform);

}  // namespace ov::transform_detail
