#pragma once
// IOVPersistObject of an entity: the class identifier, the schema, the class's
// own fields (T::SaveFields / T::LoadFields) and the attribute list last, as
// every entity record ends with it.
#include <vector>

#include "entity.h"
#include "kernel/persist_interfaces.h"
#include "record_io.h"

namespace ov::topology {

template <class T>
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
  T& Derived() { return static_cast<T&>(*this); }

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

}  // namespace ov::topology
