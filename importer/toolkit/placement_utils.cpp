// Placement tests, axis completion and the orientation test of an operator.
#include "toolkit/placement_utils.h"

#include <cmath>
#include <utility>

#include "toolkit/point_transform.h"
#include "toolkit/vector_utils.h"

namespace ov {

namespace {

// Absolute tolerance for every component comparison in this file.
constexpr double kTolerance = 1e-8;

bool near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// Compares each component separately, so the stored direction must be near unit length; (0, 0, 2)
// does not count as +Z.
bool is_direction(const direction* d, double x, double y, double z) {
  return d != nullptr && near(d->x, x) && near(d->y, y) && near(d->z, z);
}

bool at_origin(const cartesian_point* p) { return p != nullptr && near(p->x, 0) && near(p->y, 0) && near(p->z, 0); }

// Returns nullptr when the reference holds any other code.
const axis2_placement_3d* placement_3d(const select_ref* s) {
  return s != nullptr && s->code == axis2_placement_3d::kCode ? static_cast<const axis2_placement_3d*>(s->target)
                                                              : nullptr;
}

const axis2_placement_2d* placement_2d(const select_ref* s) {
  return s != nullptr && s->code == axis2_placement_2d::kCode ? static_cast<const axis2_placement_2d*>(s->target)
                                                              : nullptr;
}

}  // namespace

// Gives 1 for a 3D axis along +Z, -1 for one along -Z, and 0 otherwise, including a missing axis.
// A 2D placement gives 1 only when its reference is +X.
int placement_axis_sense(const select_ref* placement) {
  if (const auto* p3 = placement_3d(placement)) {
    if (is_direction(p3->axis, 0, 0, 1)) return 1;
    if (is_direction(p3->axis, 0, 0, -1)) return -1;
    return 0;
  }
  if (const auto* p2 = placement_2d(placement)) return is_direction(p2->ref_direction, 1, 0, 0) ? 1 : 0;
  return 0;
}

// Requires the origin and either the +X/+Z pair or the -X/-Z pair; a mixed pair such as +X with -Z
// is not canonical.
int placement_is_canonical(const select_ref* placement) {
  if (const auto* p3 = placement_3d(placement)) {
    if (!at_origin(p3->location)) return 0;
    const bool plus = is_direction(p3->ref_direction, 1, 0, 0) && is_direction(p3->axis, 0, 0, 1);
    const bool minus = is_direction(p3->ref_direction, -1, 0, 0) && is_direction(p3->axis, 0, 0, -1);
    return plus || minus ? 1 : 0;
  }
  if (const auto* p2 = placement_2d(placement)) {
    if (!at_origin(p2->location)) return 0;
    return is_direction(p2->ref_direction, 1, 0, 0) || is_direction(p2->ref_direction, -1, 0, 0) ? 1 : 0;
  }
  return 0;
}

// Like the canonical test, but the location is ignored and only the positive pair is accepted.
int placement_is_aligned(const select_ref* placement) {
  if (const auto* p3 = placement_3d(placement))
    return is_direction(p3->ref_direction, 1, 0, 0) && is_direction(p3->axis, 0, 0, 1) ? 1 : 0;
  if (const auto* p2 = placement_2d(placement)) return is_direction(p2->ref_direction, 1, 0, 0) ? 1 : 0;
  return 0;
}

// A 2D operator checks only its first axis.
int transform_axes_canonical(const item_transform* transform) {
  if (transform == nullptr || transform->transform_operator == nullptr) return 0;
  if (transform->kind == item_transform::kOperator3d) {
    const auto* op = static_cast<const transformation_operator_3d*>(transform->transform_operator);
    return is_direction(op->axis1, 1, 0, 0) && is_direction(op->axis2, 0, 1, 0) && is_direction(op->axis3, 0, 0, 1)
               ? 1
               : 0;
  }
  if (transform->kind == item_transform::kOperator2d) {
    const auto* op = static_cast<const transformation_operator_2d*>(transform->transform_operator);
    return is_direction(op->axis1, 1, 0, 0) ? 1 : 0;
  }
  return 0;
}

// The origin must stay in place and the scale must be 1 within tolerance before the axes are
// tested. A missing origin counts as not moving. An unknown kind skips the first test and then
// fails the axis test.
int transform_is_identity(const item_transform* transform) {
  if (transform == nullptr || transform->transform_operator == nullptr) return 0;
  auto moves = [](const cartesian_point* o, double scale, bool with_z) {
    const bool origin_moves = o != nullptr && (std::fabs(o->x) > kTolerance || std::fabs(o->y) > kTolerance ||
                                               (with_z && std::fabs(o->z) > kTolerance));
    return origin_moves || std::fabs(scale - 1.0) > kTolerance;
  };
  if (transform->kind == item_transform::kOperator3d) {
    const auto* op = static_cast<const transformation_operator_3d*>(transform->transform_operator);
    if (moves(op->local_origin, op->scale, true)) return 0;
  } else if (transform->kind == item_transform::kOperator2d) {
    const auto* op = static_cast<const transformation_operator_2d*>(transform->transform_operator);
    if (moves(op->local_origin, op->scale, false)) return 0;
  }
  return transform_axes_canonical(transform);
}

namespace {

// The canonical axis with the smallest component along z: never parallel to it.
direction least_aligned_axis(const direction& z) {
  const double ax = std::fabs(z.x), ay = std::fabs(z.y), az = std::fabs(z.z);
  // Ties go to X, then Y; for example, z = (0.6, 0, 0.8) picks Y.
  if (ax <= ay && ax <= az) return direction{{}, 1.0, 0.0, 0.0};
  if (ay <= az) return direction{{}, 0.0, 1.0, 0.0};
  return direction{{}, 0.0, 0.0, 1.0};
}

direction without_component(const direction& r, const direction& z) {
  // The projection is only correct for a unit z, which every caller here supplies.
  const double along = dot_product(&z, &r, 3);
  return direction{{}, r.x - along * z.x, r.y - along * z.y, r.z - along * z.z};
}

// r less its component along the unit z, normalised; false when nothing is
// left. A second pass removes what cancellation leaves of z when r is nearly
// parallel to it.
bool orthogonal_unit(const direction& r, const direction& z, direction* out) {
  direction x = without_component(r, z);
  // normalize_vector reports 1 on success; any other result means r had no part left off z.
  if (normalize_vector(&x, &x, 3) != 1) return false;
  x = without_component(x, z);
  return normalize_vector(&x, out, 3) == 1;
}

void build_axes_2d(const direction* reference, placement_axes* axes) {
  direction x{{}, 1.0, 0.0, 0.0};
  if (reference != nullptr) normalize_vector(reference, &x, 2);  // a refused reference leaves +X
  axes->x = x;
  // y is x turned a quarter counter-clockwise; for example, x = (0,1) gives y = (-1,0).
  axes->y = direction{{}, -x.y, x.x, 0.0};
}

}  // namespace

// When n == 2, only x and y are built. Otherwise z is the normalised axis, x is the reference made
// orthogonal to z, and y = z × x, which gives a right-handed frame.
void build_placement_axes(int n, const direction* axis, const direction* reference, placement_axes* axes) {
  if (n == 2) {
    build_axes_2d(reference, axes);
    return;
  }
  direction z{{}, 0.0, 0.0, 1.0};
  if (axis != nullptr) normalize_vector(axis, &z, 3);  // a refused axis leaves +Z
  direction r;
  const bool given = reference != nullptr && normalize_vector(reference, &r, 3) == 1;
  if (!given) {
    // Without a usable reference, +X is taken, unless z already lies along +X, in which case +Y is
    // used.
    const bool along_x = std::fabs(z.x - 1.0) < 1e-4 && std::fabs(z.y) < 1e-4 && std::fabs(z.z) < 1e-4;
    r = along_x ? direction{{}, 0.0, 1.0, 0.0} : direction{{}, 1.0, 0.0, 0.0};
  }
  direction x;
  // If the reference lies along z, the canonical axis least aligned with z is used instead, and it
  // always leaves a component off z.
  if (!orthogonal_unit(r, z, &x)) orthogonal_unit(least_aligned_axis(z), z, &x);
  direction y;
  cross_product(z, x, &y);
  // Renormalised to remove rounding left after the cross product of unit, orthogonal z and x.
  normalize_vector(&y, &y, 3);
  axes->x = x;
  axes->y = y;
  axes->z = z;
}

// Transposes, in place, the 3×3 matrix whose rows are the three axes by swapping the off-diagonal
// pairs. A missing axis leaves the operator unchanged.
void transpose_operator_axes(transformation_operator_3d* op) {
  if (op == nullptr || op->axis1 == nullptr || op->axis2 == nullptr || op->axis3 == nullptr) return;
  direction* a[3] = {op->axis1, op->axis2, op->axis3};
  std::swap(a[0]->y, a[1]->x);
  std::swap(a[0]->z, a[2]->x);
  std::swap(a[1]->z, a[2]->y);
}

namespace {

// Twice the signed area of the triangle in the xy plane; it is positive when p0, p1, p2 turn
// counter-clockwise.
double xy_cross(const cartesian_point* p0, const cartesian_point* p1, const cartesian_point* p2) {
  const double d1x = p1->x - p0->x, d1y = p1->y - p0->y;
  const double d2x = p2->x - p0->x, d2y = p2->y - p0->y;
  return d1x * d2y - d1y * d2x;
}

// Values within 1e-7 of zero count as positive, so a degenerate triangle is treated as
// counter-clockwise.
bool counts_positive(double c) { return c > 0.0 || std::fabs(c) <= 1e-7; }

}  // namespace

// Returns 1 when the points' xy turning sense survives the operator. The three points are
// transformed in place, so the caller's points are changed.
int transform_keeps_orientation(transformation_operator_3d* op, cartesian_point* p0, cartesian_point* p1,
                                cartesian_point* p2) {
  const double before = xy_cross(p0, p1, p2);
  transform_point(op, p1);
  transform_point(op, p2);
  transform_point(op, p0);
  const double after = xy_cross(p0, p1, p2);
  return counts_positive(before) == counts_positive(after) ? 1 : 0;
}

}  // namespace ov
