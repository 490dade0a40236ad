// The SolidWorks writer's faces: forwarded to the inner kernel writer, or
// written straight into the host body as trimmed B-spline surfaces.
#include "host_calls.h"
#include "sldworks/sldworks_writer.h"

namespace ov {

void CSldWorksWriter::BeginFace(curve_bounded_surface* face, bool no_3d_boundary) {
  if (inner_) inner_->BeginFace(face, no_3d_boundary);
}

void CSldWorksWriter::EndFace() {
  if (inner_) inner_->EndFace();
}

void CSldWorksWriter::BeginLoop() {
  if (inner_) inner_->BeginLoop();
}

void CSldWorksWriter::EndLoop() {
  if (inner_) inner_->EndLoop();
}

void CSldWorksWriter::AddLoopCurves(composite_curve* boundary_2d, composite_curve* boundary_3d, bool outer) {
  if (inner_) inner_->AddLoopCurves(boundary_2d, boundary_3d, outer);
}

void CSldWorksWriter::EndLoopCurves() {
  if (inner_) inner_->EndLoopCurves();
}

bool CSldWorksWriter::CreateSurface(const surface_data* surface) {
  if (inner_) return inner_->CreateSurface(surface);
  return false;
}

void CSldWorksWriter::SendTrimmingLoop() {}
void CSldWorksWriter::FinishFace() {}

}  // namespace ov
