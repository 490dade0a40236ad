#pragma once
// A BSTR and a VARIANT owned for the length of a scope, as the arguments of
// a call are when they are made from text and arrays.
#include <string>
#include <string_view>
#include <utility>

#include "platform/com_error.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov {

// A BSTR copy of text, or one that a call hands out; E_OUTOFMEMORY when a
// copy cannot be made.
class BstrText {
 public:
  // No text yet, for a call to fill through Put.
  BstrText() = default;
  // UTF-8 text.
  explicit BstrText(std::string_view text) : BstrText(std::u16string_view(Utf8ToUtf16(text))) {}
  explicit BstrText(std::u16string_view text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
    if (!text_) throw ComError(E_OUTOFMEMORY);
  }
  BstrText(const BstrText&) = delete;
  BstrText& operator=(const BstrText&) = delete;
  ~BstrText() { SysFreeString(text_); }
  BSTR get() const { return text_; }
  // The BSTR for an out parameter to fill; whatever it held is freed first.
  BSTR* Put() {
    SysFreeString(std::exchange(text_, nullptr));
    return &text_;
  }
  // Hands the BSTR to a caller that frees it, as an out parameter's owner does.
  BSTR Detach() { return std::exchange(text_, nullptr); }

 private:
  BSTR text_ = nullptr;
};

// The characters of a BSTR, which a null BSTR has none of.
inline std::u16string_view BstrChars(BSTR text) {
  return text ? std::u16string_view(text, SysStringLen(text)) : std::u16string_view();
}

// The text of a BSTR in UTF-8; a null BSTR is the empty text.
inline std::string BstrUtf8(BSTR text) { return Utf16ToUtf8(BstrChars(text)); }

// A VARIANT cleared when it goes.
class OwnedVariant {
 public:
  OwnedVariant() { VariantInit(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  ~OwnedVariant() { VariantClear(&value_); }

  // The VARIANT to fill; whatever it held is cleared first.
  VARIANT* Put() {
    VariantClear(&value_);
    return &value_;
  }
  // By value into a call, which does not take ownership.
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};

}  // namespace ov
