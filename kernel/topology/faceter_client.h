#pragma once
// A face triangulated by a new faceter, made for this one use and released
// with the mesh. Point projection asks for the coarse tolerances (1.0, 1.0),
// drawing for a deviation from the face's own size (drawn_face.h),
// reorientation for a finer mesh. Only drawing passes an option bit: the
// boundary shared with the neighbouring faces.
#include <cmath>

#include "kernel/faceter_interfaces.h"
#include "kernel/geo_vector.h"
#include "kernel/mesh_tolerances.h"
#include "platform/com_ptr.h"

namespace ov::topology {

class Face;

struct FaceMesh {
  ComPtr<IOVFaceter> faceter;
  USHORT triangleCount = 0;
};

// What point projection asks for, and drawing for a face of unknown size.
inline constexpr MeshTolerances kCoarseMeshTolerances{1.0, 1.0};

// How a creation that answers E_NOINTERFACE counts. Drawing and projection
// take it as no faceter at all (E_POINTER); reorientation answers it as it came.
enum class NoFaceterInterface { AsNoFaceter, AsFailure };

// A mesh is made to the face's size: each tolerance is raised to at least
// this fraction of the face's extent, so that a face far larger than the
// tolerances asks the faceter for no more triangles than one of ordinary size.
inline constexpr double kMeshExtentFraction = 1e-4;

// The diagonal of the face's box (the vertices of its loops, or its surface's
// corners when it has no loop); 0 when the box is empty or not a number.
double ExtentOf(Face& face);

// Raises the creation's failure (E_POINTER when no faceter came back) and the
// faceter's own failures, whose error information it leaves for the caller's
// caller. flags are the option bits of the run (FACETER_SHARED_BOUNDARY ...).
// The tolerances passed on are raised by the face's extent.
FaceMesh TriangulateFace(Face& face, const MeshTolerances& tolerances = kCoarseMeshTolerances,
                         NoFaceterInterface noInterface = NoFaceterInterface::AsNoFaceter, ULONG flags = 0);
// The same with the tolerances raised by a size the caller took for the
// face's own (drawing's, which follows a tight bend below the extent), the
// border then kept to borderCap at most (drawing's, beside a narrow face).
FaceMesh TriangulateFaceOfSize(Face& face, double size, const MeshTolerances& tolerances,
                               NoFaceterInterface noInterface, ULONG flags, double borderCap = HUGE_VAL);

// The vertices of triangle i as the faceter hands them out, and their points.
struct MeshTriangle {
  USHORT vertex[3];
  GeoVector3 point[3];
};
MeshTriangle ReadTriangle(IOVFaceter& faceter, USHORT i);

}  // namespace ov::topology
