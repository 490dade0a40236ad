#include "testing/error_description.h"

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"

namespace ov::testing {

std::optional<std::string> TakeErrorDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return std::nullopt;
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::string description = Utf16ToUtf8(text ? text : u"");
  SysFreeString(text);
  return description;
}

}  // namespace ov::testing
