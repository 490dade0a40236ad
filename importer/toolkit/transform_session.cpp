// The record of moved records and the operator arithmetic of the entity
// transforms.
#include "transform_session.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/entity_release.h"
#include "toolkit/point_transform.h"

namespace ov::transform_detail {

namespace {

// Shared state of the entity transforms: how many transform_scope objects are open, and for each
// operator address the record addresses it has already moved. It is one static instance, so nested
// and recursive transforms see the same record.
struct session {
  int depth = 0;
  // Cleared only when the outermost scope closes, or per operator through forget_operator.
  std::unordered_map<const void*, std::unordered_set<const void*>> moved;  // by operator
};

session& current() {
  static session s;
  return s;
}

// Overwrites d in place when present and allocates with new_direction only when d is null. The
// caller must store the returned pointer back, because it differs from the argument whenever d was
// null.
direction* fresh_direction(direction* d, double x, double y, double z) {
  if (d == nullptr) d = new_direction();
  d->x = x;
  d->y = y;
  d->z = z;
  return d;
}

}  // namespace

transform_scope::transform_scope() { ++current().depth; }

// Only the outermost scope, bringing depth back to 0, clears the record, so a nested transform
// does not forget what the enclosing call already moved.
transform_scope::~transform_scope() {
  session& s = current();
  if (--s.depth == 0) s.moved.clear();
}

// With no scope open every call counts as a first move and nothing is recorded. Inside a scope,
// insert().second says whether the pair is new. Example: a point shared by two curves and moved by
// operator A moves once; reached again with operator B, it moves again.
bool first_move(const void* op, const void* record) {
  session& s = current();
  return s.depth == 0 || s.moved[op].insert(record).second;
}

// Must run before the operator is freed: a later allocation can reuse the address, and the stale
// set would then block its moves.
void forget_operator(const void* op) { current().moved.erase(op); }

// The correction is written back into the operator, so later readers see it too. For example, 5e-9
// or 0 becomes 1.0, while -2.0 stays -2.0.
double operator_scale(transformation_operator_3d* op) {
  if (std::fabs(op->scale) < 1e-8) op->scale = 1.0;
  return op->scale;
}

// A negative scale such as -2.0 still multiplies lengths by 2.0.
double length_factor(transformation_operator_3d* op) { return std::fabs(operator_scale(op)); }

// axis1, axis2 and axis3 are the columns of R, so the result is vx*axis1 + vy*axis2 + vz*axis3. A
// null axis acts as a zero column. Neither scale nor origin is applied here.
void rotate(const transformation_operator_3d* op, double* x, double* y, double* z) {
  const direction none{};
  const direction& a1 = op->axis1 != nullptr ? *op->axis1 : none;
  const direction& a2 = op->axis2 != nullptr ? *op->axis2 : none;
  const direction& a3 = op->axis3 != nullptr ? *op->axis3 : none;
  // The inputs are copied first because *x is overwritten before *y and *z are computed from the
  // original values.
  const double vx = *x, vy = *y, vz = *z;
  *x = a1.x * vx + a2.x * vy + a3.x * vz;
  *y = a1.y * vx + a2.y * vy + a3.y * vz;
  *z = a1.z * vx + a2.z * vy + a3.z * vz;
}

void move_point(transformation_operator_3d* op, cartesian_point* point) {
  if (op == nullptr || point == nullptr || !first_move(op, point)) return;
  transform_point(op, point);
}

// Rotating each basis vector yields the axes, stored as the rows of c. That is R transposed, which
// has the same determinant. Example: axes (1,0,0), (0,1,0), (0,0,-1) give det -1, so the result is
// -1.0.
double mirror_sign(const transformation_operator_3d* op) {
  double c[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (auto& column : c) rotate(op, &column[0], &column[1], &column[2]);
  const double det = c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) -
                     c[1][0] * (c[0][1] * c[2][2] - c[0][2] * c[2][1]) +
                     c[2][0] * (c[0][1] * c[1][2] - c[0][2] * c[1][1]);
  // A zero determinant, as with a missing axis, counts as no mirror.
  return det < 0.0 ? -1.0 : 1.0;
}

// Directions take no translation, only the rotation and then factor. They share the same
// first-move record as points, keyed by record address.
void turn_direction(transformation_operator_3d* op, direction* d, double factor) {
  if (op == nullptr || d == nullptr || !first_move(op, d)) return;
  rotate(op, &d->x, &d->y, &d->z);
  d->x *= factor;
  d->y *= factor;
  d->z *= factor;
}

// Every axis and the origin are new records. The scale is stored as given; the near-zero
// correction happens later, in operator_scale.
transformation_operator_3d* new_operator(const double axes[3][3], const double origin[3], double scale) {
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = fresh_direction(nullptr, axes[0][0], axes[0][1], axes[0][2]);
  op->axis2 = fresh_direction(nullptr, axes[1][0], axes[1][1], axes[1][2]);
  op->axis3 = fresh_direction(nullptr, axes[2][0], axes[2][1], axes[2][2]);
  op->local_origin = new_cartesian_point();
  op->local_origin->x = origin[0];
  op->local_origin->y = origin[1];
  op->local_origin->z = origin[2];
  op->scale = scale;
  return op;
}

// Existing axis and origin records are overwritten in place; only missing ones are allocated.
void set_identity(transformation_operator_3d* op) {
  op->axis1 = fresh_direction(op->axis1, 1.0, 0.0, 0.0);
  op->axis2 = fresh_direction(op->axis2, 0.0, 1.0, 0.0);
  op->axis3 = fresh_direction(op->axis3, 0.0, 0.0, 1.0);
  if (op->local_origin == nullptr) op->local_origin = new_cartesian_point();
  op->local_origin->x = 0.0;
  op->local_origin->y = 0.0;
  op->local_origin->z = 0.0;
  op->scale = 1.0;
}

// *temporary is reset first, so it is valid on every return. A true value means the caller owns
// the result and must pass it to release_temporary.
transformation_operator_3d* instance_operator(item_transform* transform, bool* temporary) {
  *temporary = false;
  if (transform == nullptr || transform->transform_operator == nullptr) return nullptr;
  if (transform->kind == item_transform::kOperator3d)
    return static_cast<transformation_operator_3d*>(transform->transform_operator);
  if (transform->kind != item_transform::kOperator2d) return nullptr;
  auto* flat = static_cast<transformation_operator_2d*>(transform->transform_operator);
  // The same near-zero correction as operator_scale, written into the 2D operator itself.
  if (std::fabs(flat->scale) < 1e-8) flat->scale = 1.0;
  const direction none{};
  const direction& a1 = flat->axis1 != nullptr ? *flat->axis1 : none;
  const direction& a2 = flat->axis2 != nullptr ? *flat->axis2 : none;
  // The 2D axes keep any z component they have; the third column (0,0,1) only routes the input z
  // into the output z.
  const double axes[3][3] = {{a1.x, a1.y, a1.z}, {a2.x, a2.y, a2.z}, {0.0, 0.0, 1.0}};
  const cartesian_point o = flat->local_origin != nullptr ? *flat->local_origin : cartesian_point{};
  const double origin[3] = {o.x, o.y, o.z};
  *temporary = true;
  return new_operator(axes, origin, flat->scale);
}

// Forgetting must come first: once the operator is freed, the next instance_operator may get the
// same address within the same call.
void release_temporary(transformation_operator_3d* op) {
  forget_operator(op);
  libere_transformation_operator_3d(op);
}

// Null transforms and other kinds are left untouched. A 2D operator has only two axes to reset.
void reset_instance_transform(item_transform* transform) {
  if (transform == nullptr || transform->transform_operator == nullptr) return;
  if (transform->kind == item_transform::kOperator3d) {
    set_identity(static_cast<transformation_operator_3d*>(transform->transform_operator));
  } else if (transform->kind == item_transform::kOperator2d) {
    auto* flat = static_cast<transformation_operator_2d*>(transform->transform_operator);
    flat->axis1 = fresh_direction(flat->axis1, 1.0, 0.0, 0.0);
    flat->axis2 = fresh_direction(flat->axis2, 0.0, 1.0, 0.0);
    if (flat->local_origin == nullptr) flat->local_origin = new_cartesian_point();
    flat->local_origin->x = 0.0;
    flat->local_origin->y = 0.0;
    flat->local_origin->z = 0.0;
    flat->scale = 1.0;
  }
}

}  // namespace ov::transform_detail
