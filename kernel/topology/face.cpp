// OVFace: its surface, loops, sense and parameter box.
#include "face.h"

#include "loop.h"
#include "shell.h"

namespace ov::topology {

// The surface goes first, then the loops, in list order.
Face::~Face() {
  Retire();
  surface_.Reset();
  loops_.Clear();
}

void Face::SetOwnerLink(Shell* owner) { owner_.Set(owner); }

HRESULT Face::GetGeometry(DMSurfaceEval** Geometry) {
  return ComBoundary([&] { HandOut(Geometry, surface_.get()); });
}

HRESULT Face::SetGeometry(DMSurfaceEval* Geometry) {
  return ComBoundary([&] { surface_ = GeometryToHold<DMSurfaceEval>(Geometry, E_INVALIDARG); });
}

// A loop already in another face's list stays listed there too.
HRESULT Face::AddSubTopo(IOVLoop* SubTopo) {
  return ComBoundary([&] {
    // Deref refuses a null SubTopo before the list or any owner link changes.
    Loop* loop = EntityOf<Loop>(&Deref(SubTopo));
    loops_.Append(loop);
    // The link is set after the append, so the loop names this face even while another face's list
    // still holds it.
    loop->SetOwnerLink(this);
  });
}

HRESULT Face::SetSense(int Sense) {
  sense_ = Sense;
  return S_OK;
}

HRESULT Face::SetParamExtents(double* MinParam, double* MaxParam) {
  return ComBoundary([&] {
    const double* a = &Deref(MinParam);
    const double* b = &Deref(MaxParam);
    // The box is rebuilt by extending it with both corners, so their order does not matter:
    // MinParam (1, 5) and MaxParam (3, 2) give u from 1 to 3 and v from 2 to 5.
    box_.MakeEmpty();
    box_.Extend({a[0], a[1]});
    box_.Extend({b[0], b[1]});
  });
}

HRESULT Face::RemoveSubTopo(IOVLoop* SubTopo) {
  return ComBoundary([&] {
    Loop* loop = EntityOf<Loop>(SubTopo);
    // A null SubTopo, a loop owned by another face, or one not listed here all answer
    // E_INVALIDARG.
    if (!loop || loop->Owner() != this || !loops_.Contains(loop)) throw ComError(E_INVALIDARG);
    loop->SetOwnerLink(nullptr);
    loops_.RemoveFirst(loop);
  });
}

void Face::NegateFace() {
  sense_ = NegatedSense(sense_);
  for (Loop* loop : loops_.Items()) loop->NegateLoop();
}

void Face::ExchangeLoops(std::size_t i, std::size_t j) { loops_.Swap(i, j); }

void Face::ReleaseLoops() {
  // Only links that name this face are cleared; a loop owned by another face keeps its link.
  for (Loop* loop : loops_.Items())
    if (loop->Owner() == this) loop->SetOwnerLink(nullptr);
  loops_.Clear();
}

Shell* Face::Owner() const { return owner_.get(); }

}  // namespace ov::topology
