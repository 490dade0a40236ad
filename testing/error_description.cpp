/*
 * Reads and clears the calling thread's COM error information and returns its description as
 * UTF-8, or nothing when none is set.
 */
#include "testing/error_description.h"

#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/owned_values.h"

namespace ov::testing {

std::optional<std::string> TakeErrorDescription() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK || !info) return std::nullopt;
  BstrText text;
  info->GetDescription(text.Put());
  return BstrUtf8(text.get());
}

}  // namespace ov::testing
