#pragma once
// A BSTR and a VARIANT owned for the length of a scope, as the arguments of
// a call are when they are made from text and arrays.
#include <string>
#include <string_view>

#include "platform/com_error.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov {

// A BSTR copy of UTF-8 text; E_OUTOFMEMORY when it cannot be made.
class BstrText {
 public:
  explicit BstrText(std::string_view text) {
    const std::u16string wide = Utf8ToUtf16(text);
    text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!text_) throw ComError(E_OUTOFMEMORY);
  }
  BstrText(const BstrText&) = delete;
  BstrText& operator=(const BstrText&) = delete;
  ~BstrText() { SysFreeString(text_); }
  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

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
