// IOVSolid::Check: follows every link of the first shell the way a client
// would, through the navigation interfaces and the faces' geometry, and
// answers the first failure that means a link cannot be followed.
//
// A getter of an enumerator that fails only skips its level. The box, the
// faces' parameter ranges and their surfaces are what a client cannot do
// without, so their failures end the check.
#include "solid_check.h"

#include <utility>

#include "platform/com_ptr.h"
#include "ring_walk.h"
#include "solid.h"

namespace ov::topology {

namespace {

// Calls visit with each item of what getter hands out, as interface I, one
// Next(1) at a time until Next answers anything but S_OK.
template <class I, class E, class Visit>
void ForEachItem(HRESULT getterResult, E* enumerator, Visit&& visit) {
  if (FAILED(getterResult) || !enumerator) return;
  IUnknown* raw = nullptr;
  ULONG fetched = 0;
  while (enumerator->Next(1, &raw, &fetched) == S_OK && fetched == 1) {
    auto item = ComPtr<IUnknown>::Attach(std::exchange(raw, nullptr));
    ComPtr<I> typed;
    if (item && SUCCEEDED(item.As(typed)) && typed) visit(typed.get());
  }
}

template <class I, class E, class Owner, class Visit>
void ForEachOf(Owner* owner, HRESULT (STDMETHODCALLTYPE Owner::*getter)(E**), Visit&& visit) {
  ComPtr<E> enumerator;
  const HRESULT hr = (owner->*getter)(enumerator.Put());
  ForEachItem<I>(hr, enumerator.get(), std::forward<Visit>(visit));
}

// Only a vertex of this server has the links to walk around it.
void WalkAroundVertex(DMVertexTopology* vertex) {
  ComPtr<IOVTopologyEntity> entity;
  if (!vertex || FAILED(vertex->QueryInterface(IID_IOVTopologyEntity, entity.PutVoid())) ||
      entity->Kind() != EntityKind::Vertex)
    return;
  WalkFan(static_cast<const Vertex*>(static_cast<Entity*>(entity.get())), [](HalfEdge*) {});
}

void CheckCoedge(DMCoedgeTopology* coedge) {
  BYTE reversed = 0;
  coedge->IsReversed(&reversed);
  ComPtr<DMCoedgeTopology> partner;
  coedge->GetPartner(partner.Put());
  if (partner) {
    BYTE partnerReversed = 0;
    partner->IsReversed(&partnerReversed);
    ComPtr<DMCoedgeTopology> back;
    partner->GetPartner(back.Put());
    ComPtr<DMLoopTopology> partnerLoop;
    partner->GetLoop(partnerLoop.Put());
    if (partnerLoop)
      ForEachOf<DMCoedgeTopology>(partnerLoop.get(), &DMLoopTopology::EnumCoedges, [](DMCoedgeTopology*) {});
  }
  ComPtr<DMEdgeTopology> edge;
  coedge->GetEdge(edge.Put());
  if (!edge) return;
  ComPtr<DMVertexTopology> ends[2];
  edge->GetStartVertex(ends[reversed ? 1 : 0].Put());
  edge->GetEndVertex(ends[reversed ? 0 : 1].Put());
  for (const auto& vertex : ends) WalkAroundVertex(vertex.get());
}

void CheckFace(DMFaceTopology* face) {
  ComPtr<DMSurfaceEval> surface;
  face->QueryInterface(IID_DMSurfaceEval, surface.PutVoid());
  double uvMin[2], uvMax[2];
  RaiseIfFailed(Deref(surface.get()).GetParamRange(uvMin, uvMax));
  ForEachOf<DMLoopTopology>(face, &DMFaceTopology::EnumLoops, [](DMLoopTopology* loop) {
    ForEachOf<DMCoedgeTopology>(loop, &DMLoopTopology::EnumCoedges, CheckCoedge);
  });
}

// Every face around the start vertex of every coedge must hand out its surface.
void CheckSurfacesAroundVertices(DMSolidTopology& solid) {
  const auto checkSurface = [](DMFaceTopology* face) {
    ComPtr<IOVFace> building;
    RaiseIfFailed(face->QueryInterface(IID_IOVFace, building.PutVoid()));
    ComPtr<DMSurfaceEval> surface;
    RaiseIfFailed(Deref(building.get()).GetGeometry(surface.Put()));
  };
  const auto checkCoedge = [&](DMCoedgeTopology* coedge) {
    ComPtr<DMEdgeTopology> edge;
    coedge->GetEdge(edge.Put());
    if (!edge) return;
    ComPtr<DMVertexTopology> start;
    edge->GetStartVertex(start.Put());
    if (start) ForEachOf<DMFaceTopology>(start.get(), &DMVertexTopology::EnumFaces, checkSurface);
  };
  ForEachOf<DMFaceTopology>(&solid, &DMSolidTopology::EnumFaces, [&](DMFaceTopology* face) {
    ForEachOf<DMLoopTopology>(face, &DMFaceTopology::EnumLoops, [&](DMLoopTopology* loop) {
      ForEachOf<DMCoedgeTopology>(loop, &DMLoopTopology::EnumCoedges, checkCoedge);
    });
  });
}

}  // namespace

void CheckSolid(DMSolidTopology& solid) {
  double lo[3], hi[3];
  RaiseIfFailed(solid.GetBox(lo, hi));
  ForEachOf<DMFaceTopology>(&solid, &DMSolidTopology::EnumFaces, CheckFace);
  CheckSurfacesAroundVertices(solid);
}

HRESULT Solid::Check() {
  return ComBoundary([&] { CheckSolid(*this); });
}

}  // namespace ov::topology
