// The persistence records of the seven entities: the fields each writes after
// its schema and before its attribute list, in order, and how loading turns
// them back into links.
//
// References to entities are checked to be entities of the expected kind
// (anything else fails the load with E_FAIL); geometry is asked for the
// interface its field holds. Owner, ring and mate links come back uncounted;
// children, vertices, edges and geometry keep their reference. Loading into an
// entity that already has children lets go of the old ones first.
//
// Each LoadFields reads its values into locals and answers the assignment, made
// once the whole record (attributes included) has been read.
#include <vector>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "loop.h"
#include "shell.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

namespace {

// The entity of class T behind an object read, held for the caller.
template <class T>
Ref<T> AsEntity(IUnknown* object) {
  ComPtr<IOVTopologyEntity> entity;
  RaiseIfFailed(object->QueryInterface(IID_IOVTopologyEntity, entity.PutVoid()));
  if (entity->Kind() != T::kKind) throw ComError(E_FAIL);
  return Ref<T>(static_cast<T*>(entity.get()));
}

// An entity reference of class T, or null.
template <class T>
Ref<T> ReadEntity(RecordReader& reader) {
  const ComPtr<IUnknown> object = reader.Reference();
  return object ? AsEntity<T>(object.get()) : Ref<T>();
}

// A list of entities of class T, in array order.
template <class T>
std::vector<Ref<T>> ReadEntities(RecordReader& reader) {
  std::vector<Ref<T>> entities;
  for (const ComPtr<IUnknown>& object : reader.List()) entities.push_back(AsEntity<T>(object.get()));
  return entities;
}

// Geometry is asked for the interface its field holds; a record may not name
// an entity as geometry (see GeometryToHold).
template <class I>
ComPtr<I> ReadGeometry(RecordReader& reader) {
  return GeometryToHold<I>(reader.Reference().get(), E_FAIL);
}

template <class T>
IUnknown* AsReference(T* entity) {
  return entity ? entity->Self() : nullptr;
}

}  // namespace

// ---- OVEdge: owner, start, end, curve, range -------------------------------

void Edge::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(AsReference(StartVertex()));
  writer.Reference(AsReference(EndVertex()));
  writer.Reference(HasCurve() ? curve_.get() : nullptr);
  writer.Real(paramMin_);
  writer.Real(paramMax_);
}

RecordCommit Edge::LoadFields(RecordReader& reader) {
  Ref<HalfEdge> owner = ReadEntity<HalfEdge>(reader);
  Ref<Vertex> start = ReadEntity<Vertex>(reader);
  Ref<Vertex> end = ReadEntity<Vertex>(reader);
  ComPtr<DMCurve3Eval> curve = ReadGeometry<DMCurve3Eval>(reader);
  const double paramMin = reader.Real();
  const double paramMax = reader.Real();
  return [=, this] {
    owner_.Set(owner.get());
    start_ = start;
    end_ = end;
    curve_ = curve;
    paramMin_ = paramMin;
    paramMax_ = paramMax;
  };
}

// ---- OVHEdge: owner, mate, edge, previous, next, sense, range, 2D curve ----

void HalfEdge::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(AsReference(Mate()));
  writer.Reference(AsReference(EdgeOf()));
  writer.Reference(AsReference(Previous()));
  writer.Reference(AsReference(Next()));
  writer.Integer(sense_);
  writer.Real(paramMin_);
  writer.Real(paramMax_);
  writer.Reference(HasCurve() ? curve_.get() : nullptr);
}

// The owner loop takes the half-edge into its members, so the loop holds its
// ring once the service lets go of the objects it loaded.
RecordCommit HalfEdge::LoadFields(RecordReader& reader) {
  Ref<Loop> owner = ReadEntity<Loop>(reader);
  Ref<HalfEdge> mate = ReadEntity<HalfEdge>(reader);
  Ref<Edge> edge = ReadEntity<Edge>(reader);
  Ref<HalfEdge> previous = ReadEntity<HalfEdge>(reader);
  Ref<HalfEdge> next = ReadEntity<HalfEdge>(reader);
  const LONG sense = reader.Integer();
  const double paramMin = reader.Real();
  const double paramMax = reader.Real();
  ComPtr<DMCurve2Eval> curve = ReadGeometry<DMCurve2Eval>(reader);
  return [=, this] {
    Loop::Rehome(this, owner.get());
    mate_.Set(mate.get());
    edge_ = edge;
    previous_.Set(previous.get());
    next_.Set(next.get());
    sense_ = sense;
    paramMin_ = paramMin;
    paramMax_ = paramMax;
    curve_ = curve;
  };
}

// ---- OVLoop: owner, first half-edge ----------------------------------------

void Loop::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(AsReference(First()));
}

RecordCommit Loop::LoadFields(RecordReader& reader) {
  Ref<Face> owner = ReadEntity<Face>(reader);
  Ref<HalfEdge> first = ReadEntity<HalfEdge>(reader);
  return [=, this] {
    owner_.Set(owner.get());
    SetFirst(first.get());
  };
}

// ---- OVFace: owner, loops, surface, sense, parameter box -------------------

void Face::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.List(loops_.Unknowns());
  writer.Reference(surface_.get());
  writer.Integer(sense_);
  const GeoVector2 lo = box_.Min();
  const GeoVector2 hi = box_.Max();
  writer.Real(lo.x);
  writer.Real(lo.y);
  writer.Real(hi.x);
  writer.Real(hi.y);
}

// The loops' own records carry their owner; the list does not set it.
RecordCommit Face::LoadFields(RecordReader& reader) {
  Ref<Shell> owner = ReadEntity<Shell>(reader);
  std::vector<Ref<Loop>> loops = ReadEntities<Loop>(reader);
  ComPtr<DMSurfaceEval> surface = ReadGeometry<DMSurfaceEval>(reader);
  const LONG sense = reader.Integer();
  double corners[4];
  for (double& value : corners) value = reader.Real();
  const GeoBox2 box = GeoBox2::FromArray(corners);
  return [=, this] {
    owner_.Set(owner.get());
    ReleaseLoops();
    for (const Ref<Loop>& loop : loops) loops_.Append(loop.get());
    surface_ = surface;
    sense_ = sense;
    box_ = box;
  };
}

// ---- OVShell: owner, faces -------------------------------------------------

void Shell::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.List(faces_.Unknowns());
}

RecordCommit Shell::LoadFields(RecordReader& reader) {
  Ref<Solid> owner = ReadEntity<Solid>(reader);
  std::vector<Ref<Face>> faces = ReadEntities<Face>(reader);
  return [=, this] {
    owner_.Set(owner.get());
    ReleaseFaces();
    for (const Ref<Face>& face : faces) faces_.Append(face.get());
  };
}

// ---- OVSolid: shells -------------------------------------------------------

void Solid::SaveFields(RecordWriter& writer) { writer.List(shells_.Unknowns()); }

RecordCommit Solid::LoadFields(RecordReader& reader) {
  std::vector<Ref<Shell>> shells = ReadEntities<Shell>(reader);
  return [=, this] {
    ReleaseShells();
    for (const Ref<Shell>& shell : shells) shells_.Append(shell.get());
  };
}

// ---- OVVertex: owner, point ------------------------------------------------

void Vertex::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(point_.get());
}

RecordCommit Vertex::LoadFields(RecordReader& reader) {
  Ref<Edge> owner = ReadEntity<Edge>(reader);
  ComPtr<IOVDMPoint> point = ReadGeometry<IOVDMPoint>(reader);
  return [=, this] {
    owner_.Set(owner.get());
    point_ = point;
  };
}

}  // namespace ov::topology
