// OVEdge: its curve and range, its vertices and its owner half-edge.
#include "edge.h"

#include "half_edge.h"
#include "vertex.h"

namespace ov::topology {

Edge::~Edge() { Retire(); }

HRESULT Edge::GetGeometry(DMCurve3Eval** Geometry) {
  return ComBoundary([&] { HandOut(Geometry, curve_.get()); });
}

HRESULT Edge::SetGeometry(DMCurve3Eval* Geometry) {
  return ComBoundary([&] { StoreCurve(GeometryToHold<DMCurve3Eval>(Geometry, E_INVALIDARG)); });
}

// Setting the current curve again (null included) changes nothing; clearing a
// curve forgets its range.
void Edge::StoreCurve(ComPtr<DMCurve3Eval> curve) {
  if (curve == curve_) return;
  curve_ = std::move(curve);
  if (!curve_) paramMin_ = 0.0, paramMax_ = 1.0;
}

HRESULT Edge::SetOwner(IOVHEdge* pMate) {
  return ComBoundary([&] { owner_.Set(EntityOf<HalfEdge>(pMate)); });
}

HRESULT Edge::SetParamExtents(double* MinParam, double* MaxParam) {
  return ComBoundary([&] {
    const double first = Deref(MinParam);
    const double last = Deref(MaxParam);
    paramMin_ = first;
    paramMax_ = last;
  });
}

HRESULT Edge::SetStartVertex(IOVVertex* pVertex) {
  return ComBoundary([&] { start_ = Ref<Vertex>(EntityOf<Vertex>(pVertex)); });
}

HRESULT Edge::SetEndVertex(IOVVertex* pVertex) {
  return ComBoundary([&] { end_ = Ref<Vertex>(EntityOf<Vertex>(pVertex)); });
}

HalfEdge* Edge::Owner() const { return owner_.get(); }
Vertex* Edge::StartVertex() const { return start_.get(); }
Vertex* Edge::EndVertex() const { return end_.get(); }

}  // namespace ov::topology
