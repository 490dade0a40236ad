#pragma once
// IOVAttributeHolder: the ordered attribute list of a kernel object, as its
// clients see it, and the visitor that ForEachAttribute calls.
//
// An attribute is any COM object (a material, a texture, a label, a tolerance);
// clients tell them apart by the interfaces they answer. The list keeps the
// pointers exactly as clients handed them in, in the order they were added.
#include "kernel/kernel_ids.h"
#include "platform/unknown.h"

// No type library describes it, so its IDispatch part has no type information.
struct IOVAttributeHolder : IDispatch {
  // An enumerator (IEnumUnknown) of every attribute that answers iid, in list
  // order; it holds the attributes as stored, not their iid interfaces.
  STDMETHOD(EnumAttributes)(REFIID iid, IEnumUnknown** out) = 0;
  // Appends at the tail; the same object may be listed twice. Null: E_POINTER.
  STDMETHOD(AddAttribute)(IUnknown* attribute) = 0;
  // Removes every attribute that answers iid.
  STDMETHOD(RemoveAttributes)(REFIID iid) = 0;
  // Removes the first item that is the same COM object (IUnknown identity);
  // E_FAIL on an empty list, S_OK when nothing matched.
  STDMETHOD(RemoveAttribute)(IUnknown* attribute) = 0;
  // Calls sink's IOVAttributeVisitor::VisitAttribute once per attribute in
  // list order; the sink's results are not looked at.
  STDMETHOD(ForEachAttribute)(IUnknown* sink) = 0;
  // An enumerator of every attribute in list order.
  STDMETHOD(EnumAllAttributes)(IEnumUnknown** out) = 0;
};
OV_BIND_IID(IOVAttributeHolder);

// What ForEachAttribute calls: the sink's method in slot 8, the second one after
// IDispatch's. The sink is called through its method table without
// QueryInterface, so this struct has no identifier; only the slot matters.
struct IOVAttributeVisitor : IDispatch {
  STDMETHOD(Reserved1)() = 0;
  STDMETHOD(VisitAttribute)(IUnknown* attribute) = 0;
};
