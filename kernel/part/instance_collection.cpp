/*
 * Serves an assembly's instances to COM clients. Add makes and places an instance, puts it at the
 * front and names it. get_Item looks a name up in the shared NameMap. Remove drops an instance by
 * position together with all its names. Every reference taken on the collection counts on the
 * owning assembly.
 */
#include "instance_collection.h"

#include <algorithm>
#include <vector>

#include "collections.h"
#include "kernel/enum_array.h"
#include "kernel/variant_enumerator.h"

namespace ov::part {

HRESULT InstanceCollection::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IID_IOVAssemblyInstances) return E_NOINTERFACE;
  *ppv = static_cast<IOVAssemblyInstances*>(this);
  AddRef();
  return S_OK;
}

IUnknown* InstanceCollection::Find(BSTR name) const { return names_.Find(BstrUtf8(name)); }

HRESULT InstanceCollection::get_Count(LONG* count) {
  return ComBoundary([&] { Deref(count) = static_cast<LONG>(instances_.size()); });
}

HRESULT InstanceCollection::get_Item(BSTR Index, VARIANT* item) {
  return ComBoundary([&] {
    VariantClear(&Deref(item));
    // RenameElement may have named any object here, not only instances.
    IUnknown* found = Find(Index);
    IDispatch* dispatch = nullptr;
    // A missing name and an object without IDispatch both give E_INVALIDARG; on success the
    // reference from QueryInterface passes to the caller inside the VARIANT.
    if (!found || FAILED(found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
      throw ComError(E_INVALIDARG);
    item->vt = VT_DISPATCH;
    item->pdispVal = dispatch;
  });
}

HRESULT InstanceCollection::get__NewEnum(IUnknown** enumerator) {
  return ComBoundary([&] {
    Deref(enumerator) = nullptr;
    std::vector<IUnknown*> items;
    // Self gives the IOVInstance pointer, the same pointer names_ is keyed on.
    for (const auto& instance : instances_) items.push_back(instance->Self());
    HandOutVariantEnumerator(enumerator, CreateEnumArray(IID_IEnumUnknown, items));
  });
}

HRESULT InstanceCollection::Add(BSTR Name, IOVParts* part, IOVPlacement* Pl, IOVInstance** Ist1) {
  return ComBoundary([&] {
    Deref(Ist1) = nullptr;
    if (!part || !Pl) throw ComError(E_INVALIDARG);
    const Held<Instance> instance = MakeHeld<Instance>();
    instance->Place(part, Pl);
    std::string name = BstrUtf8(Name);
    // Inserting at the front keeps the newest instance first, so get__NewEnum lists instances
    // newest first.
    instances_.push_front(instance);
    names_.Insert(instance->Self(), std::move(name));
    HandOut(Ist1, instance->Self());
  });
}

HRESULT InstanceCollection::Remove(LONG Pos) {
  return ComBoundary([&] {
    if (instances_.empty()) return;
    const auto at = instances_.begin() + static_cast<std::ptrdiff_t>(SelectPosition(Pos, instances_.size()));
    // The instance is moved out before erase, so it stays alive while RemoveAll compares its
    // pointer and releases the names' references.
    Held<Instance> leaving = std::move(*at);
    instances_.erase(at);
    names_.RemoveAll(leaving->Self());
  });
}

}  // namespace ov::part
