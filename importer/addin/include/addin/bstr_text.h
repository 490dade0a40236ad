#pragma once
// Text handed to the host as a BSTR that lives for the length of one call.
#include <string>

#include "platform/com_error.h"
#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov {

class BstrText {
 public:
  // A copy of UTF-8 text; E_OUTOFMEMORY when it cannot be made.
  explicit BstrText(const std::string& text) : text_(SysAllocString(Utf8ToUtf16(text).c_str())) {
    if (!text_) throw ComError(E_OUTOFMEMORY);
  }
  BstrText(const BstrText&) = delete;
  BstrText& operator=(const BstrText&) = delete;
  ~BstrText() { SysFreeString(text_); }
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

}  // namespace ov
