#pragma once
// One run of the faceter over a trimmed face: its loops discretised into (u, v)
// polylines, the choice between meshing the whole grid of its parameter box
// and cutting the grid by its loops, and the run's results.
#include "kernel/geo_box.h"
#include "kernel/mesh_tolerances.h"
#include "kernel/segment_list.h"
#include "kernel/topology_interfaces.h"
#include "mesh_holder.h"
#include "platform/com_ptr.h"

namespace ov::faceter {

// What a faceter object keeps between runs.
struct FaceterState {
  MeshHolder mesh;
  bool trimmed = false;               // the path of the last run
  ComPtr<DMFaceTopology> face;        // keeps the surface alive for the getters
  MeshTolerances tolerances;          // of the last run
  // Set once a run has chosen its path: the interior tolerance, or the
  // deviation the grid reached where it is larger.
  double insideErrorObtained = 0.0;
};

// Whether a face's only loop runs along the four sides of its box (every
// chord end within 1e-7 of a side) through all four corners: it then bounds
// nothing inside the box, and the whole grid can be meshed.
bool RunsAroundItsBox(const SegmentList2& polyline, const GeoBox2& box);

// Meshes face into state. Failures with an HRESULT are raised as ComError;
// what was stored before one (options, emptied box, face, tolerances) stays,
// and the previous mesh stays when the failure comes before a path starts.
// Answers the path's success.
bool TriangulateFaceMesh(FaceterState& state, DMFaceTopology* face, const MeshTolerances& tolerances, ULONG flags);

}  // namespace ov::faceter
