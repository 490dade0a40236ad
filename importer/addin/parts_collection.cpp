/*
 * Holds a list of IDispatch solids that late-bound clients read through Count, Item and _NewEnum,
 * the three entries of its dispatch table. The owning code fills it with Add and trims it with
 * Remove. The getters do their work inside ComBoundary and report failure by throwing ComError.
 * Item counts from 0 and Remove from 1, and both move an out-of-range position to the nearest end
 * instead of failing.
 */
#include "addin/parts_collection.h"

#include <algorithm>
#include <vector>

#include "kernel/enum_array.h"
#include "kernel/variant_enumerator.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIAPartsCollection>::Info() {
  namespace id = dispid::IOVCATIAPartsCollection;
  using I = IOVCATIAPartsCollection;
  // Built once, on the first call, and shared by every later call.
  static const DispInterfaceInfo info{IID_IOVCATIAPartsCollection,
                                      "IOVCATIAPartsCollection",
                                      {
                                          DispGet<&I::get_Count>("Count", id::Count),
                                          DispGet<&I::get_Item>("Item", id::Item),
                                          DispGet<&I::get__NewEnum>("_NewEnum", id::NewEnum),
                                      }};
  return info;
}

namespace ov {

HRESULT PartsCollection::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IOVCATIAPartsCollection && riid != IID_IDispatch && riid != IID_IUnknown) return E_NOINTERFACE;
  *ppv = static_cast<IOVCATIAPartsCollection*>(this);
  AddRef();
  return S_OK;
}

HRESULT PartsCollection::get_Count(LONG* count) {
  return ComBoundary([&] { Deref(count) = static_cast<LONG>(solids_.size()); });
}

HRESULT PartsCollection::get_Item(LONG index, VARIANT* item) {
  return ComBoundary([&] {
    // Clearing first leaves the caller's VARIANT empty if a check below throws.
    VariantClear(&Deref(item));
    if (solids_.empty()) throw ComError(E_INVALIDARG);
    const LONG last = static_cast<LONG>(solids_.size()) - 1;
    // With 3 solids, index -2 yields the first solid and index 7 the last.
    IDispatch* solid = solids_[static_cast<std::size_t>(std::clamp<LONG>(index, 0, last))];
    if (!solid) throw ComError(E_INVALIDARG);
    IDispatch* answer = nullptr;
    // The reference this call adds belongs to the caller once it sits in the VARIANT.
    if (FAILED(solid->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&answer)))) throw ComError(E_INVALIDARG);
    item->vt = VT_DISPATCH;
    item->pdispVal = answer;
  });
}

HRESULT PartsCollection::get__NewEnum(IUnknown** enumerator) {
  return ComBoundary([&] {
    Deref(enumerator) = nullptr;
    const std::vector<IUnknown*> items(solids_.begin(), solids_.end());
    HandOutVariantEnumerator(enumerator, CreateEnumArray(IID_IEnumUnknown, items));
  });
}

void PartsCollection::Add(IDispatch* item) { solids_.Append(item); }

void PartsCollection::Remove(LONG position) {
  if (solids_.empty()) return;
  const LONG last = static_cast<LONG>(solids_.size());
  // Position 0 or less picks the first solid, and any position past the count picks the last; the
  // chosen pointer is then handed to RemoveFirst.
  solids_.RemoveFirst(solids_[static_cast<std::size_t>(std::clamp<LONG>(position, 1, last) - 1)]);
}

}  // namespace ov
