/*
 * Converts between BSTRs and UTF-16 strings by length, so embedded nulls survive, and raises
 * ComError when allocation fails.
 */
#include "bstr_text.h"

#include "platform/com_error.h"

namespace ov::appearance {

std::u16string TextOf(BSTR text) { return text ? std::u16string(text, SysStringLen(text)) : std::u16string(); }

BSTR NewBstr(std::u16string_view text) {
  BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!made) throw ComError(E_OUTOFMEMORY);
  return made;
}

}  // namespace ov::appearance
