#pragma once
// The mesh of a run of the faceter's steps in the form the shared mesh checks
// read, as a faceter object would hand it out.
#include "mesh_holder.h"
#include "testing/mesh_check.h"

namespace ov::faceter::testing {

inline ov::testing::PlaneMesh ViewOf(const MeshHolder& mesh) {
  ov::testing::PlaneMesh view;
  if (mesh.store)
    for (USHORT v = 0; v < mesh.store->Count(); ++v) view.points.push_back(mesh.store->VertexUV(v));
  for (const FacetTriangle& t : mesh.Triangles()) {
    ov::testing::PlaneMesh::Triangle& out = view.triangles.emplace_back();
    for (std::size_t k = 0; k < 3; ++k) {
      out.vertices[k] = t.vertices[k];
      out.mates[k] = t.mates[k];
    }
  }
  return view;
}

}  // namespace ov::faceter::testing
