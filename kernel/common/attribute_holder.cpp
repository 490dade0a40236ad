// The attribute list. Walks that call out to attributes or sinks work on a
// snapshot, so a callee that adds or removes attributes of the same holder
// cannot pull the list from under the walk.
#include "kernel/attribute_holder.h"

#include <vector>

#include "kernel/enum_array.h"
#include "platform/com_error.h"

namespace ov {

namespace {

// The IUnknown identity of an object; a failing query ends the caller with its error.
ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  RaiseIfFailed(object->QueryInterface(IID_IUnknown, identity.PutVoid()));
  return identity;
}

bool Answers(IUnknown* object, REFIID iid) {
  ComPtr<IUnknown> answer;
  return SUCCEEDED(object->QueryInterface(iid, answer.PutVoid()));
}

}  // namespace

namespace attribute_list {

HRESULT EnumAttributes(ComList<IUnknown>& attributes_, REFIID iid, IEnumUnknown** out) {
  return ComBoundary([&] {
    Deref(out) = nullptr;
    std::vector<IUnknown*> matching;
    for (IUnknown* attribute : attributes_)
      if (Answers(&Deref(attribute), iid)) matching.push_back(attribute);
    *out = CreateEnumArray(IID_IEnumUnknown, matching).Detach();
  });
}

HRESULT AddAttribute(ComList<IUnknown>& attributes_, IUnknown* attribute) {
  return ComBoundary([&] { attributes_.Append(&Deref(attribute)); });
}

HRESULT RemoveAttributes(ComList<IUnknown>& attributes_, REFIID iid) {
  return ComBoundary(
      [&] { attributes_.RemoveIf([&](IUnknown* attribute) { return attribute && Answers(attribute, iid); }); });
}

HRESULT RemoveAttribute(ComList<IUnknown>& attributes_, IUnknown* attribute) {
  return ComBoundary([&] {
    if (attributes_.empty()) throw ComError(E_FAIL);
    const ComPtr<IUnknown> wanted = IdentityOf(&Deref(attribute));
    for (IUnknown* item : attributes_) {
      if (item && IdentityOf(item) == wanted) {
        attributes_.RemoveFirst(item);
        return;
      }
    }
  });
}

HRESULT ForEachAttribute(ComList<IUnknown>& attributes_, IUnknown* sink) {
  return ComBoundary([&] {
    auto* visitor = reinterpret_cast<IOVAttributeVisitor*>(&Deref(sink));
    const std::vector<ComPtr<IUnknown>> snapshot(attributes_.begin(), attributes_.end());
    for (const ComPtr<IUnknown>& attribute : snapshot) visitor->VisitAttribute(attribute.get());
  });
}

HRESULT EnumAllAttributes(ComList<IUnknown>& attributes_, IEnumUnknown** out) {
  return ComBoundary([&] {
    Deref(out) = nullptr;
    const std::vector<IUnknown*> all(attributes_.begin(), attributes_.end());
    *out = CreateEnumArray(IID_IEnumUnknown, all).Detach();
  });
}

}  // namespace attribute_list

}  // namespace ov
