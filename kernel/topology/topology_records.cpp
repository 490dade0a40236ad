// The persistence records of the seven entities: the fields each writes after
// its schema and before its attribute list, in order, and how loading turns
// them back into links.
//
// References to entities are checked to be entities of the expected kind
// (anything else fails the load with E_FAIL); geometry is asked for the
// interface its field holds. Owner, ring and mate links come back uncounted;
// children, vertices, edges and geometry keep their reference. Loading into an
// entity that already has children lets go of the old ones first.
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

template <class I>
ComPtr<I> ReadGeometry(RecordReader& reader) {
  return GeometryAs<I>(reader.Reference().get());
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

void Edge::LoadFields(RecordReader& reader) {
  owner_.Set(ReadEntity<HalfEdge>(reader).get());
  start_ = ReadEntity<Vertex>(reader);
  end_ = ReadEntity<Vertex>(reader);
  curve_ = ReadGeometry<DMCurve3Eval>(reader);
  noCurve_ = curve_ ? 0 : 1;
  paramMin_ = reader.Real();
  paramMax_ = reader.Real();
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
void HalfEdge::LoadFields(RecordReader& reader) {
  Loop::Rehome(this, ReadEntity<Loop>(reader).get());
  mate_.Set(ReadEntity<HalfEdge>(reader).get());
  edge_ = ReadEntity<Edge>(reader);
  previous_.Set(ReadEntity<HalfEdge>(reader).get());
  next_.Set(ReadEntity<HalfEdge>(reader).get());
  sense_ = reader.Integer();
  paramMin_ = reader.Real();
  paramMax_ = reader.Real();
  curve_ = ReadGeometry<DMCurve2Eval>(reader);
  noCurve_ = curve_ ? 0 : 1;
}

// ---- OVLoop: owner, first half-edge ----------------------------------------

void Loop::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(AsReference(First()));
}

void Loop::LoadFields(RecordReader& reader) {
  owner_.Set(ReadEntity<Face>(reader).get());
  SetFirst(ReadEntity<HalfEdge>(reader).get());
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
void Face::LoadFields(RecordReader& reader) {
  owner_.Set(ReadEntity<Shell>(reader).get());
  ReleaseLoops();
  for (const Ref<Loop>& loop : ReadEntities<Loop>(reader)) loops_.Append(loop.get());
  surface_ = ReadGeometry<DMSurfaceEval>(reader);
  sense_ = reader.Integer();
  double corners[4];
  for (double& value : corners) value = reader.Real();
  box_ = GeoBox2::FromArray(corners);
}

// ---- OVShell: owner, faces -------------------------------------------------

void Shell::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.List(faces_.Unknowns());
}

void Shell::LoadFields(RecordReader& reader) {
  owner_.Set(ReadEntity<Solid>(reader).get());
  ReleaseFaces();
  for (const Ref<Face>& face : ReadEntities<Face>(reader)) faces_.Append(face.get());
}

// ---- OVSolid: shells -------------------------------------------------------

void Solid::SaveFields(RecordWriter& writer) { writer.List(shells_.Unknowns()); }

void Solid::LoadFields(RecordReader& reader) {
  ReleaseShells();
  for (const Ref<Shell>& shell : ReadEntities<Shell>(reader)) shells_.Append(shell.get());
}

// ---- OVVertex: owner, point ------------------------------------------------

void Vertex::SaveFields(RecordWriter& writer) {
  writer.Reference(AsReference(Owner()));
  writer.Reference(point_.get());
}

void Vertex::LoadFields(RecordReader& reader) {
  owner_.Set(ReadEntity<Edge>(reader).get());
  point_ = ReadGeometry<IOVDMPoint>(reader);
}

}  // namespace ov::topology
