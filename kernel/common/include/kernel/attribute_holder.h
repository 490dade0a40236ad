#pragma once
// AttributeHolder: the one implementation of IOVAttributeHolder, which
// topology entities, parts, assemblies and instances all derive from.
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/com_list.h"
#include "platform/dispatch.h"

namespace ov {

class AttributeHolder : public NoTypeInfoDispatch<IOVAttributeHolder> {
 public:
  // IOVAttributeHolder
  HRESULT STDMETHODCALLTYPE EnumAttributes(REFIID iid, IEnumUnknown** out) override;
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown* attribute) override;
  HRESULT STDMETHODCALLTYPE RemoveAttributes(REFIID iid) override;
  HRESULT STDMETHODCALLTYPE RemoveAttribute(IUnknown* attribute) override;
  HRESULT STDMETHODCALLTYPE ForEachAttribute(IUnknown* sink) override;
  HRESULT STDMETHODCALLTYPE EnumAllAttributes(IEnumUnknown** out) override;

  // The list itself, for the owner's persistence and rendering.
  ComList<IUnknown>& Attributes() { return attributes_; }
  const ComList<IUnknown>& Attributes() const { return attributes_; }

 private:
  ComList<IUnknown> attributes_;
};

}  // namespace ov
