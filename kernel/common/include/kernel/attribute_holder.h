#pragma once
// IOVAttributeHolder's calls on a list of attributes, and AttributeHolder,
// which parts, assemblies and instances derive from. Topology entities keep
// the list only and answer the interface by a small object made on request
// that makes the same calls on their list.
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/com_list.h"
#include "platform/dispatch.h"

namespace ov {

namespace attribute_list {
HRESULT EnumAttributes(ComList<IUnknown>& list, REFIID iid, IEnumUnknown** out);
HRESULT AddAttribute(ComList<IUnknown>& list, IUnknown* attribute);
HRESULT RemoveAttributes(ComList<IUnknown>& list, REFIID iid);
HRESULT RemoveAttribute(ComList<IUnknown>& list, IUnknown* attribute);
HRESULT ForEachAttribute(ComList<IUnknown>& list, IUnknown* sink);
HRESULT EnumAllAttributes(ComList<IUnknown>& list, IEnumUnknown** out);
}  // namespace attribute_list

class AttributeHolder : public NoTypeInfoDispatch<IOVAttributeHolder> {
 public:
  // IOVAttributeHolder
  HRESULT STDMETHODCALLTYPE EnumAttributes(REFIID iid, IEnumUnknown** out) override {
    return attribute_list::EnumAttributes(attributes_, iid, out);
  }
  HRESULT STDMETHODCALLTYPE AddAttribute(IUnknown* attribute) override {
    return attribute_list::AddAttribute(attributes_, attribute);
  }
  HRESULT STDMETHODCALLTYPE RemoveAttributes(REFIID iid) override {
    return attribute_list::RemoveAttributes(attributes_, iid);
  }
  HRESULT STDMETHODCALLTYPE RemoveAttribute(IUnknown* attribute) override {
    return attribute_list::RemoveAttribute(attributes_, attribute);
  }
  HRESULT STDMETHODCALLTYPE ForEachAttribute(IUnknown* sink) override {
    return attribute_list::ForEachAttribute(attributes_, sink);
  }
  HRESULT STDMETHODCALLTYPE EnumAllAttributes(IEnumUnknown** out) override {
    return attribute_list::EnumAllAttributes(attributes_, out);
  }

  // The list itself, for the owner's persistence and rendering.
  ComList<IUnknown>& Attributes() { return attributes_; }
  const ComList<IUnknown>& Attributes() const { return attributes_; }

 private:
  ComList<IUnknown> attributes_;
};

}  // namespace ov
