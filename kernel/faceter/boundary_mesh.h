#pragma once
// Faceting of a face whose boundary points are fixed in advance (shared with
// its neighbours, shared_boundary.h): the loops are cut into ears, the
// triangles are flipped towards a Delaunay triangulation in a (u, v) frame
// scaled like the surface, and interior sides that leave the surface are
// split at their middle until they lie close to it. Boundary sides are never
// split and no point is moved, so the mesh's boundary is exactly the loops'
// chords; every vertex added lies inside the face.
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/mesh_tolerances.h"
#include "mesh_holder.h"
#include "shared_boundary.h"

namespace ov::faceter {

// An interior side is split while its middle lies farther from the surface
// than the interior tolerance, or than this fraction of its length (a side
// turning as much as a boundary chord at kSharedTurningLimit is left whole).
inline constexpr double kInteriorBend = 0.02;
// The most vertices a face's refinement goes up to.
inline constexpr std::size_t kMaxRefinedVertices = 20000;

// Replaces the mesh with the triangulation of the loops (loop 0
// counter-clockwise in (u, v), the holes clockwise; loops of fewer than
// three points are left out). Answers false, with the mesh in no defined
// state, when the loops cannot be cut wholly into triangles (crossing or
// touching loops): the caller then meshes the face another way. Failing
// surface evaluations raise ComError.
bool FacetBoundaryMesh(MeshHolder& mesh, DMSurfaceEval& surface, const std::vector<BoundaryLoop>& loops,
                       const MeshTolerances& tolerances);

}  // namespace ov::faceter
