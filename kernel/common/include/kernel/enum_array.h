#pragma once
// OVEnumArray: the enumerator behind every IEnumUnknown and every D&M
// enumerator (DMFaceEnum, DMCoedgeEnum ...) the kernel hands out.
//
// It enumerates a snapshot: the creator passes the items once, the enumerator
// references each of them, and later changes to the lists they came from do
// not reach it. It answers IUnknown and the one enumerator identifier it was
// made for; the D&M enumerators share IEnumUnknown's layout, so the same object
// serves them all. Each live enumerator holds its module, as any object does.
#include <span>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov {

// A new enumerator over items (null items are enumerated as null), answering
// iid, holding one reference for the caller.
ComPtr<IEnumUnknown> CreateEnumArray(const IID& iid, std::span<IUnknown* const> items);

// Hands a new enumerator out through out, typed as the enumerator interface E
// that iid names (E has IEnumUnknown's layout).
template <class E>
void HandOutEnumArray(E** out, const IID& iid, std::span<IUnknown* const> items) {
  *out = reinterpret_cast<E*>(CreateEnumArray(iid, items).Detach());
}

}  // namespace ov
