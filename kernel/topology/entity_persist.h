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
      const auto& attributes = Derived().Attributes();
      const std::vector<IUnknown*> items(attributes.begin(), attributes.end());
      writer.List(items);
    });
  }

  // Fields read before a failure stay set. A record without attributes
  // (schema 1) leaves the list empty, whatever it held before.
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* persist) override {
    return ComBoundary([&] {
      RecordReader reader(Deref(persist));
      const LONG schema = reader.Schema();
      Derived().Attributes().Clear();
      Derived().LoadFields(reader);
      if (schema > 1) LoadAttributes(reader);
    });
  }

 private:
  T& Derived() { return static_cast<T&>(*this); }

  void LoadAttributes(RecordReader& reader) {
    auto& attributes = Derived().Attributes();
    for (const ComPtr<IUnknown>& item : reader.List()) {
      ComPtr<IUnknown> attribute;
      RaiseIfFailed(item->QueryInterface(IID_IUnknown, attribute.PutVoid()));
      attributes.Append(std::move(attribute));
    }
  }
};

}  // namespace ov::topology
