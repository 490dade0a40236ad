#pragma once
// The add-in object's class and its dual interface. The class identifier is
// the one the host finds under its applications key and never changes;
// the interfaces' identifiers belong to the family of the module's type library.
#include "platform/dispatch.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

OV_DECLARE_CLSID(Brenvik, "42724A11-CC8F-11D0-9EC3-00609728F9FE");

struct IOVAddIn : IDispatch {
  // The add-in has no document of its own: none, S_OK.
  STDMETHOD(get_ActiveDoc)(IDispatch** doc) = 0;
  // The host application's IDispatch; E_POINTER when no host is held.
  STDMETHOD(get_Host)(IDispatch** host) = 0;
  STDMETHOD(putref_AppGlobal)(IDispatch* global) = 0;
  STDMETHOD(get_AppGlobal)(IDispatch** global) = 0;
};
OV_DECLARE_IID(IOVAddIn, "A9659367-765C-11D3-9BA9-004005A43208");

// Described by the module's type library for clients that bind to it; the
// add-in has no document object, so no class of the module answers it.
struct IOVAddInDoc : IDispatch {};
OV_DECLARE_IID(IOVAddInDoc, "A9659368-765C-11D3-9BA9-004005A43208");

namespace ov::dispid::IOVAddIn {
constexpr DISPID ActiveDoc = 1;
constexpr DISPID Host = 2;
constexpr DISPID AppGlobal = 3;
}  // namespace ov::dispid::IOVAddIn

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAddIn>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVAddInDoc>::Info();
