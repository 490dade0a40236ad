#pragma once
// IOVPersistObject of an entity: the class identifier, the schema, the class's
// own fields (T::SaveFields / T::LoadFields) and the attribute list last, as
// every entity record ends with it.
//
// An entity class derives from EntityPersist<T>, or answers IPersist and
// IOVPersistObject by a tear-off made on request (QueryPersistTearOff): the
// classes a model has most of (half-edges, edges, vertices) carry no pointer
// for interfaces only a save or a load asks for.
#include <type_traits>
#include <vector>

#include "entity.h"
#include "entity_tear_off.h"
#include "kernel/persist_interfaces.h"
#include "record_io.h"

namespace ov::topology {

// Host: T itself, or the tear-off that answers for a T (its Persisted()).
template <class T, class Host = T>
class EntityPersist : public IOVPersistObject {
 public:
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    return ComBoundary([&] { Deref(id) = T::ClassId(); });
  }

  HRESULT STDMETHODCALLTYPE Save(IOVPersist* persist) override {
    return ComBoundary([&] {
      RecordWriter writer(Deref(persist));
      writer.Schema(kEntitySchema);
      Derived().SaveFields(writer);
      writer.List(Derived().Attributes().Items());
    });
  }

  // The whole record is read before anything changes: a load that fails
  // leaves the entity as it was. A record without attributes (schema 1)
  // leaves the list empty, whatever it held before.
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override {
    return ComBoundary([&] {
      RecordReader reader(Deref(persist));
      const LONG schema = reader.Schema();
      const RecordCommit commit = Derived().LoadFields(reader);
      std::vector<ComPtr<IUnknown>> attributes;
      if (schema > 1) attributes = ReadAttributes(reader);
      commit();
      ComList<IUnknown>& list = Derived().Attributes();
      list.Clear();
      for (ComPtr<IUnknown>& attribute : attributes) list.Append(std::move(attribute));
    });
  }

 private:
  T& Derived() {
    if constexpr (std::is_same_v<Host, T>)
      return static_cast<T&>(*this);
    else
      return static_cast<Host&>(*this).Persisted();
  }

  // Attributes are held counted, so an entity among them (the entity itself,
  // or one that holds it through its children), or a model (a document whose
  // solid holds it), could close a cycle that no release ever breaks; a
  // record may not name one.
  static std::vector<ComPtr<IUnknown>> ReadAttributes(RecordReader& reader) {
    std::vector<ComPtr<IUnknown>> attributes;
    for (const ComPtr<IUnknown>& item : reader.List()) {
      ComPtr<IUnknown> attribute;
      RaiseIfFailed(item->QueryInterface(IID_IUnknown, attribute.PutVoid()));
      if (IsEntity(attribute.get()) || HoldsModel(attribute.get())) throw ComError(E_FAIL);
      attributes.push_back(std::move(attribute));
    }
    return attributes;
  }
};

// IOVPersistObject (and IPersist) of an entity of class T, made on request.
template <class T>
class PersistTearOff final : public EntityTearOff<PersistTearOff<T>, T, EntityPersist<T, PersistTearOff<T>>> {
 public:
  using EntityTearOff<PersistTearOff<T>, T, EntityPersist<T, PersistTearOff<T>>>::EntityTearOff;
  T& Persisted() const { return this->Entity(); }
};

// Answers IPersist or IOVPersistObject of entity with a new tear-off (one
// reference); E_NOINTERFACE for anything else.
template <class T>
HRESULT QueryPersistTearOff(T& entity, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IPersist && riid != IID_IOVPersistObject) return E_NOINTERFACE;
  return ComBoundary([&] { *ppv = static_cast<IOVPersistObject*>(new PersistTearOff<T>(entity)); });
}

}  // namespace ov::topology
