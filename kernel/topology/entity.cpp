// The entity base and the recognition of this server's entities.
#include "entity.h"

#include "entity_tear_off.h"
#include "platform/com_tear_off.h"
#include "platform/dispatch.h"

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

// What a retired entity answers for its cell: empty, and never freed, so a
// link made to an entity while it dies reads as absent like every other.
LifeCell* RetiredCell() {
  static LifeCell retired{nullptr, 1};
  return &retired;
}

// DMMonikerSource of an entity, made on request: its calls answer E_NOTIMPL
// as no entity supports them.
class MonikerSourceTearOff final : public ComTearOff<MonikerSourceTearOff, DMMonikerSource> {
 public:
  explicit MonikerSourceTearOff(IOVTopologyEntity* entity) : entity_(entity) {}
  IOVTopologyEntity& Owner() const { return *entity_.get(); }

  HRESULT STDMETHODCALLTYPE EnumMonikers(LONG, LONG, IEnumMoniker**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2(void*, void*, void*) override { return E_NOTIMPL; }

 private:
  ComPtr<IOVTopologyEntity> entity_;
};

// IOVAttributeHolder of an entity, made on request: the same calls as every
// holder's, on the entity's own list.
class HeldAttributes final : public EntityTearOff<HeldAttributes, Entity, NoTypeInfoDispatch<IOVAttributeHolder>> {
 public:
  using EntityTearOff::EntityTearOff;

  HRESULT STDMETHODCALLTYPE EnumAttributes(REFIID iid, IEnumUnknown** out) override {
    return attribute_list::EnumAttributes(List(), iid, out);
  }
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown* attribute) override {
    return attribute_list::AddAttribute(List(), attribute);
  }
  HRESULT STDMETHODCALLTYPE RemoveAttributes(REFIID iid) override {
    return attribute_list::RemoveAttributes(List(), iid);
  }
  HRESULT STDMETHODCALLTYPE RemoveAttribute(IUnknown* attribute) override {
    return attribute_list::RemoveAttribute(List(), attribute);
  }
  HRESULT STDMETHODCALLTYPE ForEachAttribute(IUnknown* sink) override {
    return attribute_list::ForEachAttribute(List(), sink);
  }
  HRESULT STDMETHODCALLTYPE EnumAllAttributes(IEnumUnknown** out) override {
    return attribute_list::EnumAllAttributes(List(), out);
  }

 private:
  ComList<IUnknown>& List() const { return Entity().Attributes(); }
};

}  // namespace

void HoldCell(LifeCell* cell) {
  if (cell && cell != RetiredCell()) cell->holders.fetch_add(1, std::memory_order_relaxed);
}

void LetGoOfCell(LifeCell* cell) {
  if (cell && cell != RetiredCell() && cell->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete cell;
}

Entity::Entity() = default;

// Each class retires itself first; this is only the backstop.
Entity::~Entity() { Retire(); }

LifeCell* Entity::Cell() {
  LifeCell* cell = cell_.load(std::memory_order_acquire);
  if (!cell) {
    auto* made = new LifeCell(this, 1);  // the entity's own hold
    if (cell_.compare_exchange_strong(cell, made, std::memory_order_acq_rel))
      cell = made;
    else
      delete made;  // another thread made it first: cell is theirs
  }
  HoldCell(cell);
  return cell;
}

void Entity::Retire() {
  LifeCell* cell = cell_.exchange(RetiredCell(), std::memory_order_acq_rel);
  if (!cell || cell == RetiredCell()) return;
  cell->entity = nullptr;
  LetGoOfCell(cell);
}

HRESULT Entity::InterfaceSupportsErrorInfo(REFIID riid) { return riid == BuildingInterfaceOf(Kind()) ? S_OK : S_FALSE; }

HRESULT Entity::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid == IID_IOVAttributeHolder)
    return ComBoundary([&] { *ppv = static_cast<IOVAttributeHolder*>(new HeldAttributes(*this)); });
  if (riid != IID_DMMonikerSource) return E_NOINTERFACE;
  return ComBoundary([&] { *ppv = static_cast<DMMonikerSource*>(new MonikerSourceTearOff(Self())); });
}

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
