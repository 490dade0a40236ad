// OVLoop: adding and removing half-edges, its membership rules and negation.
#include "loop.h"

#include <algorithm>
#include <functional>

#include "face.h"
#include "half_edge.h"
#include "ring_walk.h"

namespace ov::topology {

// Retire first: the members' owner links then read as absent before any
// member is released.
Loop::~Loop() { Retire(); }

void Loop::SetOwnerLink(Face* owner) { owner_.Set(owner); }

void Loop::Resync(HalfEdge* h) {
  const bool member = h->Owner() == this || First() == h;
  const auto at = std::ranges::lower_bound(members_, h, std::less<>(), &Ref<HalfEdge>::get);
  const bool listed = at != members_.end() && at->get() == h;
  if (member && !listed) {
    members_.emplace(at, h);
  } else if (!member && listed) {
    const Ref<HalfEdge> leaving = std::move(*at);
    members_.erase(at);  // leaving releases below, once the members are consistent
  }
}

void Loop::SetFirst(HalfEdge* first) {
  HalfEdge* previous = First();
  first_.Set(first);
  if (first) Resync(first);
  if (previous && previous != first) Resync(previous);
}

void Loop::Rehome(HalfEdge* halfEdge, Loop* newOwner) {
  Loop* oldOwner = halfEdge->Owner();
  halfEdge->SetOwnerLink(newOwner);
  if (newOwner) newOwner->Resync(halfEdge);
  if (oldOwner && oldOwner != newOwner) oldOwner->Resync(halfEdge);
}

// The new first half-edge is stored before its former loop is looked at, so
// re-adding a half-edge to its own loop moves the first one on to its next.
HRESULT Loop::AddSubTopo(IOVHEdge* SubTopo) {
  return ComBoundary([&] {
    HalfEdge* added = EntityOf<HalfEdge>(&Deref(SubTopo));
    Loop* former = added->Owner();
    SetFirst(added);
    if (former && former->First() == added) former->SetFirst(added->Next());
    Rehome(added, this);
  });
}

HRESULT Loop::RemoveSubTopo(IOVHEdge* SubTopo) {
  return ComBoundary([&] {
    HalfEdge* removed = EntityOf<HalfEdge>(SubTopo);
    if (!removed || removed->Owner() != this || !First()) throw ComError(E_INVALIDARG);
    bool found = false;
    WalkRing(First(), [&](HalfEdge* h) {
      found = h == removed;
      return !found;
    });
    if (!found) throw ComError(E_INVALIDARG);
    // The caller's reference keeps the half-edge alive through the last step.
    if (removed == First()) SetFirst(removed->Next() == removed ? nullptr : removed->Next());
    Rehome(removed, nullptr);
  });
}

void Loop::NegateLoop() {
  WalkRing(First(), [](HalfEdge* h) {
    h->SwapRingLinks();
    h->NegateAs2DCurve();
  });
}

Face* Loop::Owner() const { return owner_.get(); }
HalfEdge* Loop::First() const { return first_.get(); }

}  // namespace ov::topology
