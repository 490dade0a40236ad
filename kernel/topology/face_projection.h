#pragma once
// Point projection onto a face through the face's triangulation, for surfaces
// that cannot project points themselves.
#include "platform/wintypes.h"

namespace ov::topology {

class Face;

// Writes count (u, v) pairs to uv and, when deviations is not null, count
// deviations. Raises ComError on failure.
void FaceProjectPoints(Face& face, ULONG count, const double* points, double* deviations, double* uv);

}  // namespace ov::topology
