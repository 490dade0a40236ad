// The kernel writer's face, loop and curve operations.
#include "kernelwriter/ole_dm_writer.h"

namespace ov {

void COleDMWriter::BeginFace(curve_bounded_surface*, bool) {}
void COleDMWriter::EndFace() {}
void COleDMWriter::BeginLoop() {}
void COleDMWriter::EndLoop() {}
void COleDMWriter::AddLoopCurves(composite_curve*, composite_curve*, bool) {}
bool COleDMWriter::CreateSurface(const surface_data*) { return false; }

}  // namespace ov
