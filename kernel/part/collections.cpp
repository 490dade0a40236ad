// The parameter, equation and geometry collections.
#include "collections.h"

#include <algorithm>
#include <vector>

#include "kernel/enum_array.h"
#include "kernel/variant_enumerator.h"
#include "part_object.h"
#include "platform/oleauto.h"

namespace ov::part {

namespace {

// Names compare as BSTRs: same length, same code units; a null BSTR equals
// only a null BSTR.
bool SameBstr(BSTR a, BSTR b) {
  // Code units are compared exactly, so names differing only in case do not match; the length
  // comes from SysStringLen, so units after an embedded null still count.
  if (!a || !b) return a == b;
  const UINT length = SysStringLen(a);
  return length == SysStringLen(b) && std::equal(a, a + length, b);
}


}  // namespace

// Pos is 1-based: pos 0 or -5 gives 0, pos 3 of 5 gives 2, pos 9 of 5 gives 4.
std::size_t SelectPosition(LONG pos, std::size_t count) {
  if (pos <= 1) return 0;
  return std::min(static_cast<std::size_t>(pos) - 1, count - 1);
}

// The overloads let the template reach each element interface's GetName by the Element type alone.
HRESULT ElementName(IOVParameterElement* element, BSTR* name) { return element->GetName(name); }
HRESULT ElementName(IOVEquationElement* element, BSTR* name) { return element->GetName(name); }

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Every accepted IID is answered with the Collection pointer, so IUnknown and IDispatch share
  // its vtable; Element's own IID is refused.
  if (riid != IID_IUnknown && riid != IID_IDispatch && riid != IidOf<Collection>()) return E_NOINTERFACE;
  *ppv = static_cast<Collection*>(this);
  // AddRef goes to the owner, so the pointer handed out keeps the document alive.
  AddRef();
  return S_OK;
}

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::get_Count(LONG* count) {
  return ComBoundary([&] { Deref(count) = static_cast<LONG>(items_.size()); });
}

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::get_Item(BSTR Index, VARIANT* item) {
  return ComBoundary([&] {
    // Clearing first leaves the VARIANT empty on every failure below.
    VariantClear(&Deref(item));
    // The first element whose name matches wins, so a later duplicate name can never be reached
    // through Item.
    for (Element* element : items_) {
      BstrText name;
      RaiseIfFailed(ElementName(&Deref(element), name.Put()));
      if (!SameBstr(name.get(), Index)) continue;
      IDispatch* dispatch = nullptr;
      // A name match that cannot give IDispatch ends the search and fails with E_INVALIDARG, like
      // a missing name.
      if (FAILED(element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) break;
      // The reference from QueryInterface passes into the VARIANT; the caller releases it when
      // clearing it.
      item->vt = VT_DISPATCH;
      item->pdispVal = dispatch;
      return;
    }
    throw ComError(E_INVALIDARG);
  });
}

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::get__NewEnum(IUnknown** enumerator) {
  return ComBoundary([&] {
    Deref(enumerator) = nullptr;
    const std::vector<IUnknown*> entries(items_.begin(), items_.end());
    HandOutVariantEnumerator(enumerator, CreateEnumArray(IID_IEnumUnknown, entries));
  });
}

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::Add(IDispatch* Elt) {
  return ComBoundary([&] {
    ComPtr<Element> element;
    if (Elt) {
      // E_NOINTERFACE leaves element null, so an object of the wrong kind, like a null Elt, is
      // appended as a null entry instead of being refused.
      const HRESULT hr = Elt->QueryInterface(IidOf<Element>(), element.PutVoid());
      if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
    }
    items_.Append(std::move(element));
  });
}

template <class Collection, class Element>
HRESULT ElementCollection<Collection, Element>::Remove(LONG Pos) {
  return ComBoundary([&] {
    if (items_.empty()) return;
    // Entries compare by identity, so the first entry holding the selected object goes: in [A, B,
    // A], Pos 3 selects A and removes entry 1.
    const ComPtr<IUnknown> selected = IdentityOf(items_[SelectPosition(Pos, items_.size())]);
    for (Element* element : items_) {
      if (IdentityOf(element) == selected) {
        items_.RemoveFirst(element);
        return;
      }
    }
  });
}

// The member definitions live in this file, so only these two instantiations exist for other files
// to use.
template class ElementCollection<IOVPartsParameters, IOVParameterElement>;
template class ElementCollection<IOVPartsEquations, IOVEquationElement>;

std::span<const IID* const> GeometryCollection::ErrorInfoInterfaces() {
  static const IID* const kInterfaces[] = {&IID_IOVPartGeometries};
  return kInterfaces;
}

HRESULT GeometryCollection::get_Count(LONG* count) {
  return ComBoundary([&] { Deref(count) = count_; });
}

HRESULT GeometryCollection::get_Item(BSTR Index, VARIANT* item) {
  // The lambda returns the HRESULT, so a failed lookup's code comes back as the result rather than
  // being thrown.
  return ComBoundary([&]() -> HRESULT {
    VariantClear(&Deref(item));
    IDispatch* geometry = nullptr;
    const HRESULT hr = part_->get_Geometry(Index, &geometry);
    if (SUCCEEDED(hr)) {
      item->vt = VT_DISPATCH;
      item->pdispVal = geometry;
    }
    return hr;
  });
}

HRESULT GeometryCollection::get__NewEnum(IUnknown** enumerator) {
  return ComBoundary([&] {
    Deref(enumerator) = nullptr;
    // If the part does not answer IOVPartContents the failure is raised and surfaces_ stays null,
    // so the next call tries again.
    if (surfaces_) {
      RaiseIfFailed(surfaces_->Reset());
    } else {
      ComPtr<IOVPartContents> contents;
      RaiseIfFailed(part_.As(contents));
      RaiseIfFailed(contents->EnumSurfaces(surfaces_.Put()));
    }
    // Every caller gets this same enumerator, so two enumerations in progress advance one shared
    // position.
    HandOutVariantEnumerator(enumerator, surfaces_);
  });
}

}  // namespace ov::part
