#include "part_object.h"

#include "platform/guid.h"
#include "platform/oleauto.h"

namespace ov::part {

ComPtr<IUnknown> IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  if (object) RaiseIfFailed(object->QueryInterface(IID_IUnknown, identity.PutVoid()));
  return identity;
}

Bstr::Bstr(std::u16string_view text) : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  if (!text_) throw ComError(E_OUTOFMEMORY);
}

Bstr::~Bstr() { SysFreeString(text_); }

BSTR* Bstr::Put() {
  SysFreeString(text_);
  text_ = nullptr;
  return &text_;
}

std::string NameFromBstr(BSTR text) {
  return text ? Utf16ToUtf8(std::u16string_view(text, SysStringLen(text))) : std::string();
}

BSTR BstrFromName(const std::string& name) {
  const std::u16string wide = Utf8ToUtf16(name);
  BSTR made = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!made) throw ComError(E_OUTOFMEMORY);
  return made;
}

}  // namespace ov::part
