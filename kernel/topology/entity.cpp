// The entity base and the recognition of this server's entities.
#include "entity.h"

namespace ov::topology {

namespace {

const IID& BuildingInterfaceOf(EntityKind kind) {
  switch (kind) {
    case EntityKind::Solid:
      return IID_IOVSolid;
    case EntityKind::Shell:
      return IID_IOVShell;
    case EntityKind::Face:
      return IID_IOVFace;
    case EntityKind::Loop:
      return IID_IOVLoop;
    case EntityKind::HalfEdge:
      return IID_IOVHEdge;
    case EntityKind::Edge:
      return IID_IOVEdge;
    case EntityKind::Vertex:
      return IID_IOVVertex;
  }
  return IID_NULL;
}

}  // namespace

Entity::Entity() : cell_(std::make_shared<LifeCell>(LifeCell{this})) {}

// Each class retires itself first; this is only the backstop.
Entity::~Entity() { Retire(); }

HRESULT Entity::InterfaceSupportsErrorInfo(REFIID riid) { return riid == BuildingInterfaceOf(Kind()) ? S_OK : S_FALSE; }

Entity* EntityBehind(IUnknown* given, EntityKind kind, HRESULT refusal) {
  if (!given) return nullptr;
  ComPtr<IOVTopologyEntity> entity;
  if (FAILED(given->QueryInterface(IID_IOVTopologyEntity, entity.PutVoid())) || entity->Kind() != kind)
    throw ComError(refusal);
  // The caller holds the object through the pointer it passed in.
  return static_cast<Entity*>(entity.get());
}

bool IsEntity(IUnknown* object) {
  ComPtr<IOVTopologyEntity> entity;
  return object && SUCCEEDED(object->QueryInterface(IID_IOVTopologyEntity, entity.PutVoid()));
}

bool HoldsModel(IUnknown* object) {
  if (!object) return false;
  for (const IID* iid : {&IID_IOVParts, &IID_IOVInstance, &IID_IOVAssemblyMate}) {
    ComPtr<IUnknown> held;
    if (SUCCEEDED(object->QueryInterface(*iid, held.PutVoid()))) return true;
  }
  return false;
}

}  // namespace ov::topology
