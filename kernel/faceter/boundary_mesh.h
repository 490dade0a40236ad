#pragma once
// Faceting of a face whose boundary points are fixed in advance (shared with
// its neighbours, shared_boundary.h): the loops are cut into ears, the
// triangles are flipped towards a Delaunay triangulation in a (u, v) frame
// scaled like the surface, and interior sides whose middle lies off the
// surface are split there, and triangles whose middle does get a point
// there, until the mesh lies within the interior tolerance of the surface.
// Boundary sides are never split and no point is moved, so the mesh's
// boundary is exactly the loops' chords; every vertex added lies inside the
// face. Where the surface closes to one point along part of a loop (a pole:
// a cone's apex), the triangles reaching it are judged as they lie on the
// surface, and kept fanning round it in order: none is laid back over its
// neighbours (pole_runs.h).
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/mesh_tolerances.h"
#include "mesh_holder.h"
#include "shared_boundary.h"

namespace ov::faceter {

// The most vertices a face's refinement goes up to.
inline constexpr std::size_t kMaxRefinedVertices = 20000;

// Replaces the mesh with the triangulation of the loops (loop 0
// counter-clockwise in (u, v), the holes clockwise; loops of fewer than
// three points are left out). Answers false, with the mesh in no defined
// state, when the loops cannot be cut wholly into triangles (crossing or
// touching loops), or the triangles at its poles take more work to lay than
// a face of its loops' points should: the caller then meshes the face
// another way. Failing
// surface evaluations raise ComError.
bool FacetBoundaryMesh(MeshHolder& mesh, DMSurfaceEval& surface, const std::vector<BoundaryLoop>& loops,
                       const MeshTolerances& tolerances);

}  // namespace ov::faceter
