// Placeholder: projection through the triangulation.
#include "face_projection.h"

#include "face.h"

namespace ov::topology {

void FaceProjectPoints(Face&, ULONG, const double*, double*, double*) { throw ComError(E_NOTIMPL); }

}  // namespace ov::topology
