/*
 * Fills the thread's COM error record for the service, raises an HRESULT after setting that
 * record, and looks up a class's ProgID for use in texts.
 */
#include "persist_error_info.h"

#include "kernel/persist_interfaces.h"
#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace ov::persist {

void SetPersistErrorInfo(std::u16string_view description) {
  ComPtr<ICreateErrorInfo> create;
  // If no record can be created, the thread keeps whatever error information it already had.
  if (FAILED(CreateErrorInfo(create.Put()))) return;
  // The setters take terminated strings, which a string_view need not be.
  std::u16string text(description);
  std::u16string source = u"OVPersist";
  create->SetGUID(IID_IOVPersist);
  create->SetSource(source.data());
  create->SetDescription(text.data());
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(create.As(info))) SetErrorInfo(0, info.get());
}

void RaiseWithErrorInfo(HRESULT hr, std::u16string_view description) {
  SetPersistErrorInfo(description);
  throw ComError(hr);
}

std::u16string ProgIdOf(const CLSID& clsid) {
  LPOLESTR progId = nullptr;
  if (FAILED(ProgIDFromCLSID(clsid, &progId)) || !progId) return {};
  std::u16string text(progId);
  // ProgIDFromCLSID allocates with the COM task allocator, so the text is copied and then freed.
  CoTaskMemFree(progId);
  return text;
}

}  // namespace ov::persist
