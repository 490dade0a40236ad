#pragma once
// Evaluation of whatever geometry an object answers for, shared by the
// geometry and topology targets: points, 3D and 2D curves and surfaces, each
// at the ends and the middle of its own range. Answers are not looked at;
// only what the calls do to the process is.
#include "platform/unknown.h"

namespace ov::fuzz {

void EvaluateGeometry(IUnknown* object);

}  // namespace ov::fuzz
