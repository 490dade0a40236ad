#pragma once
// The vertex store of a mesh: fixed-capacity vertex records, an ordered ring
// through which nearby points are found and merged, and the evaluation of
// points, normals and curvatures on the face's surface when first asked for.
//
// The ordered ring threads the vertices that a merge lookup may find through
// `next`, in ascending key (abs(u) + abs(v)); the ring anchor is its last
// element (the largest key), whose next is the first. A fresh store's anchor
// is vertex 0, so the first vertex added is a ring of one.
#include <utility>
#include <vector>

#include "kernel/dm_eval.h"
#include "mesh_records.h"
#include "platform/com_ptr.h"

namespace ov::faceter {

class VertexStore {
 public:
  // Merge tolerance 1e6 until a faceting path lowers it. surface may be null
  // for stores that only hold (u, v) points; it is held counted.
  explicit VertexStore(USHORT capacity, DMSurfaceEval* surface = nullptr);

  USHORT Capacity() const { return capacity_; }
  USHORT Count() const { return static_cast<USHORT>(vertices_.size()); }
  double MergeTolerance() const { return mergeTolerance_; }
  void SetMergeTolerance(double tolerance) { mergeTolerance_ = tolerance; }
  USHORT RingAnchor() const { return ringAnchor_; }
  void SetRingAnchor(USHORT anchor) { ringAnchor_ = anchor; }
  DMSurfaceEval* Surface() const { return surface_.get(); }

  FacetVertex& operator[](USHORT i) { return vertices_.at(i); }
  const FacetVertex& operator[](USHORT i) const { return vertices_.at(i); }
  const GeoVector2& VertexUV(USHORT i) const { return vertices_.at(i).uv; }

  // Takes the next free record, outside the ordered ring. A full store
  // raises ComError(E_FAIL): a run that needs more vertices is refused.
  USHORT AddVertex(const GeoVector2& uv, LONG tag);
  // An existing ring vertex within the merge tolerance of uv, or a new one
  // threaded into the ring at its key's place.
  USHORT AddOrFindVertex(const GeoVector2& uv, LONG tag);

  // Evaluated on the surface on first use; the surface's answer is not
  // examined (the flag is set whatever the call returns).
  GeoVector3 EnsureVertexXYZ(USHORT i);
  GeoVector3 EnsureVertexNormal(USHORT i);
  // (minimum, maximum).
  std::pair<double, double> EnsureVertexCurvatures(USHORT i);

 private:
  USHORT capacity_;
  double mergeTolerance_ = 1e6;
  USHORT ringAnchor_ = 0;
  ComPtr<DMSurfaceEval> surface_;
  std::vector<FacetVertex> vertices_;
};

}  // namespace ov::faceter
