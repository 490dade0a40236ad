#pragma once
// A face triangulated by a new faceter, as drawing and point projection use
// it: the coarse tolerances (1.0, 1.0), no option bits, and a faceter made for
// this one use and released with the mesh.
#include "kernel/faceter_interfaces.h"
#include "kernel/geo_vector.h"
#include "platform/com_ptr.h"

namespace ov::topology {

class Face;

struct FaceMesh {
  ComPtr<IOVFaceter> faceter;
  USHORT triangleCount = 0;
};

// Raises the creation's failure (E_POINTER when no faceter came back) and the
// faceter's own failures, whose error information it leaves for the caller's
// caller.
FaceMesh TriangulateFace(Face& face);

// The vertices of triangle i as the faceter hands them out, and their points.
struct MeshTriangle {
  USHORT vertex[3];
  GeoVector3 point[3];
};
MeshTriangle ReadTriangle(IOVFaceter& faceter, USHORT i);

}  // namespace ov::topology
