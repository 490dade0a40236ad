#pragma once
// Evaluation of whatever geometry an object answers for, shared by the
// geometry and topology targets: points, 3D and 2D curves and surfaces, each
// at the ends and the middle of its own range. Answers are not looked at;
// only what the calls do to the process is.
#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::fuzz {

void EvaluateGeometry(IUnknown* object);

// A renderer that answers every drawing call and keeps none: 0 draws wire
// frames, DM_RENDER_SHADED shaded (as the recording renderer's flags).
ComPtr<IUnknown> UnrecordedRenderer(LONG flags = 0);

// Through whichever of these the object answers: its box, its drawing as
// wire frame and shaded, and the check of every solid it holds.
void BoxDrawAndCheck(IUnknown* object);

}  // namespace ov::fuzz
