/*
 * Holds the length factor and the state every writer shares: scaling a point, the common reset,
 * and storing the init flags and the placement.
 */
#include "writer/model_writer.h"

namespace ov {

double unit_factor = 1.0;

void CModelWriter::scale_point(double p[3]) const {
  GeoVector3 v{p[0] * unit_factor, p[1] * unit_factor, p[2] * unit_factor};
  // Scaling comes first, so the placement's translation is never multiplied by the factor.
  if (placement_active()) v = Xform3Apply(placement_, v);
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}

void CModelWriter::InitWriterState(std::int32_t kind) {
  writer_kind_ = kind;
  mode_ = kWriterModePart;
  open_part_flag_ = 1;
  plane_flag_ = 1;
  analytic_flag_ = 1;
  placement_active_ = 0;
}

void CModelWriter::store_init_flags(bool plane_flag, bool analytic_flag) {
  plane_flag_ = plane_flag ? 1 : 0;
  analytic_flag_ = analytic_flag ? 1 : 0;
}

void CModelWriter::store_placement(const GeoTransform3& placement) {
  placement_active_ = 1;
  placement_ = placement;
}

}  // namespace ov
