#pragma once
// Owners that free what a test made even when an assertion stops it early.
#include <string>
#include <string_view>

#include "platform/oleauto.h"

namespace ov::test {

struct Variant : VARIANT {
  Variant() { VariantInit(this); }
  ~Variant() { VariantClear(this); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
};

struct Array {
  SAFEARRAY* psa;
  explicit Array(SAFEARRAY* owned) : psa(owned) {}
  ~Array() { SafeArrayDestroy(psa); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
};

// The whole text of a BSTR, embedded zeros included.
inline std::u16string_view TextOf(BSTR text) { return {text ? text : u"", SysStringLen(text)}; }

inline BSTR MakeBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

}  // namespace ov::test
