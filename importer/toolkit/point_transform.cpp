// The point transform every placed entity goes through.
#include "toolkit/point_transform.h"

#include <cmath>

#include "toolkit/conf_record.h"

namespace ov {

namespace {

// A missing axis counts as the zero vector, so its column adds nothing to the transformed point.
direction axis_or_zero(const direction* d) { return d != nullptr ? *d : direction{}; }

}  // namespace

bool transform_scales_origin_z() {
  const conf_record* conf = current_conf();
  // Origin z is scaled only when a current configuration exists and its vue field is nonzero.
  return conf != nullptr && conf->vue != 0;
}

// The result is s times the matrix whose columns are axis1, axis2 and axis3, applied to the point,
// plus the origin. For example, with s = 2, identity axes, origin (1, 1, 1) and point (1, 0, 0),
// the result is (3, 1, 1), or (3, 1, 2) when origin z is scaled.
void transform_point(transformation_operator_3d* op, cartesian_point* point) {
  if (op == nullptr || point == nullptr) return;
  // A near-zero scale is written back into op as 1, so the call changes op as well as the point.
  if (std::fabs(op->scale) < 1e-8) op->scale = 1.0;
  const double s = op->scale;
  const direction a1 = axis_or_zero(op->axis1);
  const direction a2 = axis_or_zero(op->axis2);
  const direction a3 = axis_or_zero(op->axis3);
  const double x = point->x, y = point->y, z = point->z;
  double nx = s * (a1.x * x + a2.x * y + a3.x * z);
  double ny = s * (a1.y * x + a2.y * y + a3.y * z);
  double nz = s * (a1.z * x + a2.z * y + a3.z * z);
  if (op->local_origin != nullptr) {
    nx += op->local_origin->x;
    ny += op->local_origin->y;
    nz += transform_scales_origin_z() ? s * op->local_origin->z : op->local_origin->z;
  }
  point->x = nx;
  point->y = ny;
  point->z = nz;
}

}  // namespace ov
