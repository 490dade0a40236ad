#pragma once
// The CATIA file server's class, its dual interface and its parts collection.
// The class identifier is known to the registry and to files' bindings
// (.model, .dlv) and never changes.
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

OV_DECLARE_CLSID(OVCATIAOleDM, "0FC543A4-8641-11D3-9BAF-004005A43208");

// The solids an import produced, counted from 0 by Item.
struct IOVCATIAPartsCollection : IDispatch {
  STDMETHOD(get_Count)(LONG* count) = 0;
  // A negative index gives the first solid, one past the end the last.
  STDMETHOD(get_Item)(LONG index, VARIANT* item) = 0;
  STDMETHOD(get__NewEnum)(IUnknown** enumerator) = 0;
};
OV_DECLARE_IID(IOVCATIAPartsCollection, "0FC543A5-8641-11D3-9BAF-004005A43208");

struct IOVCATIAOleDM : IDispatch {
  // The object's own collection; no reference is counted for it.
  STDMETHOD(get_Parts)(IOVCATIAPartsCollection** parts) = 0;
  // One solid: a part document; several: an assembly of one instance each.
  STDMETHOD(SaveAsOVP)(BSTR fileName) = 0;
};
OV_DECLARE_IID(IOVCATIAOleDM, "0FC543A3-8641-11D3-9BAF-004005A43208");

namespace ov::dispid::IOVCATIAOleDM {
constexpr DISPID Parts = 1;
constexpr DISPID SaveAsOVP = 2;
}  // namespace ov::dispid::IOVCATIAOleDM

namespace ov::dispid::IOVCATIAPartsCollection {
constexpr DISPID Item = DISPID_VALUE;
constexpr DISPID NewEnum = DISPID_NEWENUM;
constexpr DISPID Count = 1;
}  // namespace ov::dispid::IOVCATIAPartsCollection

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIAOleDM>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIAPartsCollection>::Info();
