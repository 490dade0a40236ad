// OVHEdge: mate and ring links, sense, 2D curve and range, and its edge.
//
// SetMate, ChainAfter and ChainBefore each link both sides in one call. The
// side being replaced loses its link back whatever it pointed at, so a client
// that re-links a ring never leaves a neighbour pointing into the new one.
#include "half_edge.h"

#include <utility>

#include "edge.h"
#include "loop.h"

namespace ov::topology {

HalfEdge::~HalfEdge() { Retire(); }

void HalfEdge::SetOwnerLink(Loop* owner) { owner_.Set(owner); }

HRESULT HalfEdge::SetMate(IOVHEdge* pMate) {
  return ComBoundary([&] {
    HalfEdge* mate = EntityOf<HalfEdge>(pMate);
    if (mate == Mate()) return;
    if (HalfEdge* old = Mate()) old->mate_.Reset();
    mate_.Set(mate);
    if (mate && mate->Mate() != this) {
      if (HalfEdge* theirs = mate->Mate()) theirs->mate_.Reset();
      mate->mate_.Set(this);
    }
  });
}

HRESULT HalfEdge::GetGeometry(DMCurve2Eval** Geometry) {
  return ComBoundary([&] { HandOut(Geometry, curve_.get()); });
}

HRESULT HalfEdge::SetGeometry(DMCurve2Eval* Geometry) {
  return ComBoundary([&] { StoreCurve(GeometryToHold<DMCurve2Eval>(Geometry, E_INVALIDARG)); });
}

// As the edge's curve: the same curve again changes nothing, clearing resets the range.
void HalfEdge::StoreCurve(ComPtr<DMCurve2Eval> curve) {
  if (curve == curve_) return;
  curve_ = std::move(curve);
  if (!curve_) paramMin_ = 0.0, paramMax_ = 1.0;
}

HRESULT HalfEdge::SetSense(int Sense) {
  sense_ = Sense;
  return S_OK;
}

HRESULT HalfEdge::SetParamExtents(double* MinParam, double* MaxParam) {
  return ComBoundary([&] {
    const double first = Deref(MinParam);
    const double last = Deref(MaxParam);
    paramMin_ = first;
    paramMax_ = last;
  });
}

HRESULT HalfEdge::Negate() {
  sense_ = NegatedSense(sense_);
  return S_OK;
}

HRESULT HalfEdge::ChainAfter(IOVHEdge* pPrecedingEdge) {
  return ComBoundary([&] {
    HalfEdge* preceding = EntityOf<HalfEdge>(pPrecedingEdge);
    if (preceding == Previous()) return;
    if (HalfEdge* old = Previous()) old->next_.Reset();
    previous_.Set(preceding);
    if (preceding && preceding->Next() != this) {
      if (HalfEdge* theirs = preceding->Next()) theirs->previous_.Reset();
      preceding->next_.Set(this);
    }
  });
}

HRESULT HalfEdge::ChainBefore(IOVHEdge* pFollowingEdge) {
  return ComBoundary([&] {
    HalfEdge* following = EntityOf<HalfEdge>(pFollowingEdge);
    if (following == Next()) return;
    if (HalfEdge* old = Next()) old->previous_.Reset();
    next_.Set(following);
    if (following && following->Previous() != this) {
      if (HalfEdge* theirs = following->Previous()) theirs->next_.Reset();
      following->previous_.Set(this);
    }
  });
}

HRESULT HalfEdge::SetEdge(IOVEdge* pEdge) {
  return ComBoundary([&] { edge_ = Ref<Edge>(EntityOf<Edge>(pEdge)); });
}

HRESULT HalfEdge::NegateAs2DCurve() {
  sense_ = NegatedSense(sense_);
  std::swap(paramMin_, paramMax_);
  return S_OK;
}

Vertex* HalfEdge::StartVertex() const {
  const Edge* edge = EdgeOf();
  if (!edge) return nullptr;
  return sense_ == 1 ? edge->StartVertex() : edge->EndVertex();
}

Vertex* HalfEdge::EndVertex() const {
  const Edge* edge = EdgeOf();
  if (!edge) return nullptr;
  return sense_ == 1 ? edge->EndVertex() : edge->StartVertex();
}

Loop* HalfEdge::Owner() const { return owner_.get(); }
Edge* HalfEdge::EdgeOf() const { return edge_.get(); }

}  // namespace ov::topology
