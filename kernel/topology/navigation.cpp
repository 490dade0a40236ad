// The OLE for Design and Modeling topology of the seven entities: links handed
// out as the target's navigation interface, lists as snapshot enumerators, the
// fan walk around a vertex and the boxes of loops, shells and solids.
//
// Links that are absent give null (S_OK). Half-edges without an edge and
// vertices without a point add nothing to an enumeration or a box.
#include <cstddef>
#include <span>
#include <unordered_set>
#include <vector>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/enum_array.h"
#include "kernel/geo_box.h"
#include "loop.h"
#include "ring_walk.h"
#include "shell.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {

// The entities an enumeration hands out: in place up to kInPlace (a loop's
// ring, a face's loops, a box's faces), on the heap beyond. Rings are walked
// for every coedge enumeration, face after face.
class Items {
 public:
  void push_back(IUnknown* item) {
    if (heap_.empty() && size_ < kInPlace) {
      in_place_[size_++] = item;
      return;
    }
    if (heap_.empty()) heap_.assign(in_place_, in_place_ + size_);
    heap_.push_back(item);
    ++size_;
  }
  operator std::span<IUnknown* const>() const { return {heap_.empty() ? in_place_ : heap_.data(), size_}; }

 private:
  static constexpr std::size_t kInPlace = 16;
  IUnknown* in_place_[kInPlace] = {};
  std::vector<IUnknown*> heap_;
  std::size_t size_ = 0;
};

// Each entity hands itself out through its own navigation interface.
DMSolidTopology* Topology(Solid* s) { return s; }
DMShellTopology* Topology(Shell* s) { return s; }
DMFaceTopology* Topology(Face* f) { return f; }
DMLoopTopology* Topology(Loop* l) { return l; }
DMCoedgeTopology* Topology(HalfEdge* h) { return h; }
DMEdgeTopology* Topology(Edge* e) { return e; }
DMVertexTopology* Topology(Vertex* v) { return v; }

template <class T>
auto* TopologyOrNull(T* entity) {
  return entity ? Topology(entity) : nullptr;
}

// The enumerating methods of the solid and the shell tell a null output by E_HANDLE.
template <class E>
E** RequireHandle(E** out) {
  if (!out) throw ComError(E_HANDLE);
  return out;
}

template <class T>
void AppendTopology(Items& items, T* entity) {
  if (entity) items.push_back(Topology(entity));
}

template <class T>
Items TopologyOfAll(const EntityList<T>& list) {
  Items items;
  for (T* entity : list.Items()) AppendTopology(items, entity);
  return items;
}

void AppendRingEdges(Items& items, const Loop* loop) {
  WalkRing(loop->First(), [&](HalfEdge* h) { AppendTopology(items, h->EdgeOf()); });
}

void AppendFaceEdges(Items& items, const Face* face) {
  for (Loop* loop : face->Loops().Items()) AppendRingEdges(items, loop);
}

void AppendShellEdges(Items& items, const Shell* shell) {
  for (Face* face : shell->Faces().Items()) AppendFaceEdges(items, face);
}

Face* FaceOf(const HalfEdge* h) {
  const Loop* loop = h ? h->Owner() : nullptr;
  return loop ? loop->Owner() : nullptr;
}

// Widens box by a child box given as two corners, ordered per coordinate first.
void UniteCorners(GeoBox3& box, const double* a, const double* b) {
  BoxUnion(box, GeoBox3::FromPoints({a[0], a[1], a[2]}, {b[0], b[1], b[2]}));
}

void WriteCorners(const GeoBox3& box, double* minCorner, double* maxCorner) {
  const GeoVector3 lo = box.Min();
  const GeoVector3 hi = box.Max();
  minCorner[0] = lo.x, minCorner[1] = lo.y, minCorner[2] = lo.z;
  maxCorner[0] = hi.x, maxCorner[1] = hi.y, maxCorner[2] = hi.z;
}

template <class V>
HRESULT WriteValue(V* out, V value) {
  return ComBoundary([&] { Deref(out) = value; });
}

}  // namespace

// ---- DMSolidTopology, DMSolidContainer -------------------------------------

HRESULT Solid::EnumShells(DMShellEnum** shells) {
  return ComBoundary([&] { HandOutEnumArray(RequireHandle(shells), IID_DMShellEnum, TopologyOfAll(shells_)); });
}

HRESULT Solid::EnumFaces(DMFaceEnum** faces) {
  return ComBoundary([&] {
    RequireHandle(faces);
    const Items items = FirstShell() ? TopologyOfAll(FirstShell()->Faces()) : Items{};
    HandOutEnumArray(faces, IID_DMFaceEnum, items);
  });
}

HRESULT Solid::EnumEdges(DMEdgeEnum** edges) {
  return ComBoundary([&] {
    RequireHandle(edges);
    Items items;
    for (Shell* shell : shells_.Items()) AppendShellEdges(items, shell);
    HandOutEnumArray(edges, IID_DMEdgeEnum, items);
  });
}

HRESULT Solid::Reserved4(void*) { return E_NOTIMPL; }
HRESULT Solid::Reserved5(BYTE* value) { return WriteValue<BYTE>(value, 1); }
HRESULT Solid::Reserved7(void*) { return E_NOTIMPL; }
HRESULT Solid::Reserved8(LONG* value) { return WriteValue<LONG>(value, 5); }

HRESULT Solid::GetBox(double* minCorner, double* maxCorner) {
  return ComBoundary([&] {
    Deref(minCorner), Deref(maxCorner);
    GeoBox3 box;
    for (Shell* shell : shells_.Items()) {
      double lo[3], hi[3];
      RaiseIfFailed(static_cast<DMShellTopology*>(shell)->GetBox(lo, hi));
      UniteCorners(box, lo, hi);
    }
    WriteCorners(box, minCorner, maxCorner);
  });
}

HRESULT Solid::EnumSolids(DMSolidEnum** solids) {
  return ComBoundary([&] {
    IUnknown* self = Topology(this);
    HandOutEnumArray(&Deref(solids), IID_DMSolidEnum, {&self, 1});
  });
}

// ---- DMShellTopology -------------------------------------------------------

HRESULT Shell::EnumFaces(DMFaceEnum** faces) {
  return ComBoundary([&] { HandOutEnumArray(RequireHandle(faces), IID_DMFaceEnum, TopologyOfAll(faces_)); });
}

HRESULT Shell::EnumEdges(DMEdgeEnum** edges) {
  return ComBoundary([&] {
    RequireHandle(edges);
    Items items;
    AppendShellEdges(items, this);
    HandOutEnumArray(edges, IID_DMEdgeEnum, items);
  });
}

HRESULT Shell::GetSolid(DMSolidTopology** solid) {
  return ComBoundary([&] { HandOut(solid, TopologyOrNull(Owner())); });
}

HRESULT Shell::Reserved4(void*) { return E_NOTIMPL; }
HRESULT Shell::Reserved5(void*) { return E_NOTIMPL; }
HRESULT Shell::Reserved6(void*, void*) { return E_NOTIMPL; }
HRESULT Shell::Reserved8(void*) { return E_NOTIMPL; }

// The faces' extents come from their surface evaluation, whatever implements it.
HRESULT Shell::GetBox(double* minCorner, double* maxCorner) {
  return ComBoundary([&] {
    Deref(minCorner), Deref(maxCorner);
    GeoBox3 box;
    for (Face* face : faces_.Items()) {
      double lo[3], hi[3];
      RaiseIfFailed(static_cast<DMSurfaceEval*>(face)->GetExtents(lo, hi));
      UniteCorners(box, lo, hi);
    }
    WriteCorners(box, minCorner, maxCorner);
  });
}

// ---- DMFaceTopology --------------------------------------------------------

HRESULT Face::EnumLoops(DMLoopEnum** loops) {
  return ComBoundary([&] { HandOutEnumArray(&Deref(loops), IID_DMLoopEnum, TopologyOfAll(loops_)); });
}

HRESULT Face::EnumEdges(DMEdgeEnum** edges) {
  return ComBoundary([&] {
    Deref(edges);
    Items items;
    AppendFaceEdges(items, this);
    HandOutEnumArray(edges, IID_DMEdgeEnum, items);
  });
}

HRESULT Face::Reserved3(void*) { return E_NOTIMPL; }

HRESULT Face::GetShell(DMShellTopology** shell) {
  return ComBoundary([&] { HandOut(shell, TopologyOrNull(Owner())); });
}

HRESULT Face::GetSolid(DMSolidTopology** solid) {
  return ComBoundary([&] {
    Deref(solid) = nullptr;
    if (Shell* shell = Owner()) RaiseIfFailed(shell->GetSolid(solid));
  });
}

HRESULT Face::IsReversed(BYTE* reversed) { return WriteValue<BYTE>(reversed, sense_ != 1 ? 1 : 0); }

// ---- DMLoopTopology --------------------------------------------------------

HRESULT Loop::EnumCoedges(DMCoedgeEnum** coedges) {
  return ComBoundary([&] {
    Deref(coedges);
    Items items;
    WalkRing(First(), [&](HalfEdge* h) { AppendTopology(items, h); });
    HandOutEnumArray(coedges, IID_DMCoedgeEnum, items);
  });
}

HRESULT Loop::EnumEdges(DMEdgeEnum** edges) {
  return ComBoundary([&] {
    Deref(edges);
    Items items;
    AppendRingEdges(items, this);
    HandOutEnumArray(edges, IID_DMEdgeEnum, items);
  });
}

HRESULT Loop::GetFace(DMFaceTopology** face) {
  return ComBoundary([&] { HandOut(face, TopologyOrNull(Owner())); });
}

HRESULT Loop::Reserved4(BYTE* value) { return WriteValue<BYTE>(value, 1); }

// One point per half-edge, where it ends: the box spans the vertices, not the
// curves between them.
HRESULT Loop::GetBox(double* minCorner, double* maxCorner) {
  return ComBoundary([&] {
    Deref(minCorner), Deref(maxCorner);
    GeoBox3 box;
    WalkRing(First(), [&](HalfEdge* h) {
      GeoVector3 p;
      if (const Vertex* v = h->EndVertex(); v && v->Position(p)) box.Extend(p);
    });
    WriteCorners(box, minCorner, maxCorner);
  });
}

// ---- DMCoedgeTopology ------------------------------------------------------

HRESULT HalfEdge::GetEdge(DMEdgeTopology** edge) {
  return ComBoundary([&] { HandOut(edge, TopologyOrNull(EdgeOf())); });
}

HRESULT HalfEdge::GetLoop(DMLoopTopology** loop) {
  return ComBoundary([&] { HandOut(loop, TopologyOrNull(Owner())); });
}

HRESULT HalfEdge::GetPartner(DMCoedgeTopology** partner) {
  return ComBoundary([&] { HandOut(partner, TopologyOrNull(Mate())); });
}

HRESULT HalfEdge::GetNext(DMCoedgeTopology** next) {
  return ComBoundary([&] { HandOut(next, TopologyOrNull(Next())); });
}

HRESULT HalfEdge::GetPrevious(DMCoedgeTopology** previous) {
  return ComBoundary([&] { HandOut(previous, TopologyOrNull(Previous())); });
}

HRESULT HalfEdge::IsReversed(BYTE* reversed) { return WriteValue<BYTE>(reversed, sense_ == -1 ? 1 : 0); }

// The byte after IsReversed tells a client whether the 2D curve is read
// against its own parameter: a negated loop keeps its curve objects and only
// swaps each half-edge's range, so the range's order is the answer. A client
// that takes the curve's data as it stands must reverse it to follow the ring.
HRESULT HalfEdge::Reserved7(BYTE* value) { return WriteValue<BYTE>(value, paramMin_ > paramMax_ ? 1 : 0); }

// ---- DMEdgeTopology --------------------------------------------------------

HRESULT Edge::GetStartVertex(DMVertexTopology** vertex) {
  return ComBoundary([&] { HandOut(vertex, TopologyOrNull(StartVertex())); });
}

HRESULT Edge::GetEndVertex(DMVertexTopology** vertex) {
  return ComBoundary([&] { HandOut(vertex, TopologyOrNull(EndVertex())); });
}

// Always two slots: the owner half-edge and its mate, null where absent.
HRESULT Edge::GetCoedges(LONG* count, DMCoedgeTopology** items) {
  return ComBoundary([&] {
    Deref(count), Deref(items);
    HalfEdge* owner = Owner();
    HalfEdge* mate = owner ? owner->Mate() : nullptr;
    *count = 2;
    HandOut(&items[0], TopologyOrNull(owner));
    HandOut(&items[1], TopologyOrNull(mate));
  });
}

HRESULT Edge::GetFaces(LONG* count, DMFaceTopology** items) {
  return ComBoundary([&] {
    Deref(count), Deref(items);
    HalfEdge* owner = Owner();
    HalfEdge* mate = owner ? owner->Mate() : nullptr;
    *count = 2;
    HandOut(&items[0], TopologyOrNull(FaceOf(owner)));
    HandOut(&items[1], TopologyOrNull(FaceOf(mate)));
  });
}

HRESULT Edge::Reserved5(BYTE* value) { return WriteValue<BYTE>(value, 0); }

// ---- DMVertexTopology ------------------------------------------------------

HRESULT Vertex::EnumEdges(DMEdgeEnum** edges) {
  return ComBoundary([&] {
    Deref(edges);
    Items items;
    WalkFan(this, [&](const HalfEdge* h) { AppendTopology(items, h->EdgeOf()); });
    HandOutEnumArray(edges, IID_DMEdgeEnum, items);
  });
}

HRESULT Vertex::EnumFaces(DMFaceEnum** faces) {
  return ComBoundary([&] {
    Deref(faces);
    Items items;
    WalkFan(this, [&](const HalfEdge* h) { AppendTopology(items, FaceOf(h)); });
    HandOutEnumArray(faces, IID_DMFaceEnum, items);
  });
}

// Whatever the point answers, the call succeeds.
HRESULT Vertex::GetPoint(double* point) {
  return ComBoundary([&] {
    Deref(point);
    if (point_) point_->GetPointData(point);
  });
}

}  // namespace ov::topology
