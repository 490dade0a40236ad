#include "mesh_holder.h"

#include <algorithm>

#include "platform/com_error.h"

namespace ov::faceter {

std::size_t EdgeList::Find(USHORT p, USHORT q) const {
  const auto found = firstOfSide_.find(SideKey(p, q));
  return found == firstOfSide_.end() ? kNoRecord : found->second;
}

std::size_t EdgeList::Append(const EdgeRecord& record) {
  records_.push_back(record);
  const std::size_t index = records_.size() - 1;
  firstOfSide_.try_emplace(SideKey(record.va, record.vb), index);
  return index;
}

void MeshHolder::ResetTriangles(std::size_t reserve) {
  // The old array's room is kept: it is bounded by kMaxMeshRecords, and a
  // fresh holder's array comes with the room a previous run left.
  triangles_.clear();
  triangles_.reserve(std::min(reserve, kMaxMeshRecords));
}

void MeshHolder::RefuseTriangle() { throw ComError(E_FAIL); }

// Each side joins the edge record of the same two vertices, taking the slot
// of a triangle it replaces, else the first free one.
void MeshHolder::RecordSides(USHORT t, USHORT replaced) {
  if (!edges) throw ComError(E_FAIL);
  const FacetTriangle& tri = triangles_[t];
  const USHORT replacedNext = replaced == kNone ? kNone : static_cast<USHORT>(replaced + 1);
  for (USHORT k = 0; k < 3; ++k) {
    const USHORT p = tri.vertices[k];
    const USHORT q = tri.vertices[(k + 1) % 3];
    const std::size_t found = edges->Find(p, q);
    if (found == EdgeList::kNoRecord) {
      edges->Append({p, q, t, kNone, k, kNone});
      continue;
    }
    EdgeRecord& r = (*edges)[found];
    const auto fill = [&](USHORT& slotTriangle, USHORT& slotSide) {
      slotTriangle = t;
      slotSide = k;
    };
    if (replaced != kNone && r.t0 == replaced)
      fill(r.t0, r.s0);
    else if (replaced != kNone && r.t1 == replaced)
      fill(r.t1, r.s1);
    else if (replacedNext != kNone && r.t0 == replacedNext)
      fill(r.t0, r.s0);
    else if (replacedNext != kNone && r.t1 == replacedNext)
      fill(r.t1, r.s1);
    else if (r.t0 == kNone)
      fill(r.t0, r.s0);
    else if (r.t1 == kNone)
      fill(r.t1, r.s1);
    // A side already shared by two other triangles has no free slot: that
    // cannot come out of a valid triangulation, and the record is left as it is.
  }
}

void MeshHolder::DeleteTriangle(USHORT t) {
  FacetTriangle& tri = triangles_.at(t);
  tri.state = kTriangleDeleted;
  for (USHORT& mate : tri.mates) {
    if (mate == kNone) continue;
    for (USHORT& back : triangles_.at(mate).mates)
      if (back == t) back = kNone;
    mate = kNone;
  }
}

}  // namespace ov::faceter
