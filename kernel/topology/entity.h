#pragma once
// What every topology entity shares: the attribute list, the moniker stubs,
// the private interface through which the server recognises its own entities,
// and the two kinds of link between entities.
//
// Counted links (Ref<T>, EntityList<T>) hold a COM reference: parents to
// children, an edge to its vertices, a half-edge to its edge. Uncounted links
// (Link<T>) are back pointers: owners, ring neighbours, mates. An uncounted
// link reads as absent once its target has died, so a structure released in
// any order never leaves a dangling owner, mate or neighbour behind.
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "kernel/attribute_holder.h"
#include "kernel/dm_unsupported.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/slab_pool.h"

namespace ov::topology {

enum class EntityKind : LONG { Solid, Shell, Face, Loop, HalfEdge, Edge, Vertex };

}  // namespace ov::topology

// Answered only by this server's entities, with the entity object itself: the
// same pointer they answer for ISupportErrorInfo, which starts every entity.
// Setters and loading use it to reach the object behind an interface pointer
// and to refuse objects of any other kind.
struct IOVTopologyEntity : ISupportErrorInfo {
  virtual ov::topology::EntityKind STDMETHODCALLTYPE Kind() = 0;
};
OV_BIND_IID(IOVTopologyEntity);

namespace ov::topology {

class Entity;

// Shared by an entity and every uncounted link to it; the entity empties it
// when it dies, and the last of them to let go frees it. It is made when the
// first link to the entity is, so an entity nothing links to pays nothing. A
// model has one for most of its entities: they share the pool's blocks.
struct LifeCell : PooledStorage {
  LifeCell(Entity* of, std::uint32_t held) : entity(of), holders(held) {}
  Entity* entity;
  std::atomic<std::uint32_t> holders;  // the entity while it lives, and each link
};

// Holds cell once more; lets go of it, freeing it with the last holder.
void HoldCell(LifeCell* cell);
void LetGoOfCell(LifeCell* cell);

// Entities live in the shared pool: a model holds them by the ten thousand.
class Entity : public IOVTopologyEntity, public PooledStorage {
 public:
  Entity();
  ~Entity();
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  IOVTopologyEntity* Self() { return this; }
  // The entity's cell, held once more for the caller's link.
  LifeCell* Cell();

  // The attribute list, for the entity's persistence and rendering. Clients
  // reach it through IOVAttributeHolder, answered by an object made on
  // request (the import asks it of each entity it labels, a save never).
  ComList<IUnknown>& Attributes() { return attributes_; }
  const ComList<IUnknown>& Attributes() const { return attributes_; }

  // ISupportErrorInfo: S_OK for the class's building interface.
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override;

  // What the class's table does not list. DMMonikerSource, which no entity
  // supports (its calls answer E_NOTIMPL), and IOVAttributeHolder are small
  // objects made on request that answer QueryInterface as the entity: no
  // entity carries their interface pointers. Classes that answer more ask
  // this first.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv);

 protected:
  // The first step of every entity's destructor: from here on, links to it
  // read as absent, before it releases what it counts.
  void Retire();

 private:
  ComList<IUnknown> attributes_;
  std::atomic<LifeCell*> cell_{nullptr};
};

// An uncounted link to an entity of class T: a pointer to the target's cell,
// read through it. Reading it needs T complete.
template <class T>
class Link {
 public:
  Link() = default;
  Link(const Link& other) : cell_(other.cell_) { HoldCell(cell_); }
  Link(Link&& other) noexcept : cell_(std::exchange(other.cell_, nullptr)) {}
  Link& operator=(Link other) noexcept {
    std::swap(cell_, other.cell_);
    return *this;
  }
  ~Link() { LetGoOfCell(cell_); }

  T* get() const { return cell_ ? static_cast<T*>(cell_->entity) : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return cell_ && cell_->entity; }
  void Set(T* target) { *this = Link(target ? target->Cell() : nullptr); }
  void Reset() { *this = Link(); }

 private:
  explicit Link(LifeCell* held) : cell_(held) {}  // takes over a hold of the cell

  LifeCell* cell_ = nullptr;
};

// A counted link to an entity of class T. Reading it needs T complete.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* target) : held_(target ? target->Self() : nullptr) {
    if (held_) held_->AddRef();
  }
  Ref(const Ref& other) : held_(other.held_) {
    if (held_) held_->AddRef();
  }
  Ref(Ref&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
  // The old target is released once this holds the new one.
  Ref& operator=(Ref other) noexcept {
    std::swap(held_, other.held_);
    return *this;
  }
  ~Ref() { Reset(); }

  T* get() const { return static_cast<T*>(static_cast<Entity*>(held_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return held_ != nullptr; }
  void Reset() {
    if (IOVTopologyEntity* leaving = std::exchange(held_, nullptr)) leaving->Release();
  }

 private:
  IOVTopologyEntity* held_ = nullptr;
};

// An ordered list of counted children of class T, in AddSubTopo order. The
// items are the entity objects themselves (their ISupportErrorInfo pointers).
template <class T>
class EntityList {
 public:
  void Append(T* child) { list_.Append(child->Self()); }
  bool RemoveFirst(T* child) { return list_.RemoveFirst(child->Self()); }
  bool Contains(T* child) const { return list_.Contains(child->Self()); }
  void Clear() { list_.Clear(); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  T* front() const { return empty() ? nullptr : At(0); }
  T* At(std::size_t i) const { return static_cast<T*>(list_[i]); }
  // Exchanges the places of items i and j (both below size()). The list is
  // rebuilt in the new order before the old one lets go, so no item comes
  // near its last reference on the way.
  void Swap(std::size_t i, std::size_t j) {
    if (i == j) return;
    ComList<IOVTopologyEntity> reordered;
    for (std::size_t k = 0; k < list_.size(); ++k) reordered.Append(list_[k == i ? j : k == j ? i : k]);
    list_ = std::move(reordered);
  }
  // The items as T*, in list order, for range-for. (Written out rather than
  // as a ranges view: clang 14 cannot build that view against libstdc++ 12,
  // and the fuzzing build uses clang.)
  class ItemIterator {
   public:
    explicit ItemIterator(ComList<IOVTopologyEntity>::const_iterator at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(*at_); }
    ItemIterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const ItemIterator&) const = default;

   private:
    ComList<IOVTopologyEntity>::const_iterator at_;
  };
  struct ItemRange {
    ItemIterator first, last;
    ItemIterator begin() const { return first; }
    ItemIterator end() const { return last; }
  };
  ItemRange Items() const { return {ItemIterator(list_.begin()), ItemIterator(list_.end())}; }
  // The items as IUnknown pointers, for enumerators and saved lists.
  std::vector<IUnknown*> Unknowns() const { return {list_.begin(), list_.end()}; }

 private:
  ComList<IOVTopologyEntity> list_;
};

// The entity of kind T::kKind behind an interface pointer of this server, or
// null for null. Any other object is refused with `refusal`.
Entity* EntityBehind(IUnknown* given, EntityKind kind, HRESULT refusal);

// Whether an object (any interface of it) is an entity of this server.
bool IsEntity(IUnknown* object);

// Whether an object holds a model, and so possibly solids: a part or assembly
// document, an instance of one, or a mate of instances.
bool HoldsModel(IUnknown* object);

template <class T>
T* EntityOf(IUnknown* given, HRESULT refusal = E_INVALIDARG) {
  return static_cast<T*>(EntityBehind(given, T::kKind, refusal));
}

// -sense, wrapping as the 32-bit arithmetic of the interfaces does: senses are
// stored unchecked, so the most negative value may come in.
inline LONG NegatedSense(LONG sense) { return static_cast<LONG>(0u - static_cast<ULONG>(sense)); }

// Writes target (with a reference added) or null to out; out must not be null.
template <class I>
void HandOut(I** out, I* target) {
  Deref(out) = target;
  if (target) target->AddRef();
}

// The interface I of a geometry object a client hands in, which may be any
// interface of that object; null stays null.
template <class I>
ComPtr<I> GeometryAs(IUnknown* given) {
  ComPtr<I> geometry;
  if (given) RaiseIfFailed(given->QueryInterface(IidOf<I>(), geometry.PutVoid()));
  return geometry;
}

// GeometryAs for geometry an entity is to hold. An entity answers the
// evaluation interfaces too, by forwarding to its own geometry: held as
// geometry it could forward back to the entity that holds it, one call inside
// the other without end, and hold it counted. So an entity, or an object that
// answers I with one (a kind tear-off), is refused with `refusal`.
template <class I>
ComPtr<I> GeometryToHold(IUnknown* given, HRESULT refusal) {
  ComPtr<I> geometry = GeometryAs<I>(given);
  if (IsEntity(geometry.get())) throw ComError(refusal);
  return geometry;
}

}  // namespace ov::topology
