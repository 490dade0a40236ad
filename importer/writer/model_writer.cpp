#include "writer/model_writer.h"

namespace ov {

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
