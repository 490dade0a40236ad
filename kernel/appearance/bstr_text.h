#pragma once
// Strings in and out of the appearance objects' methods.
#include <string>
#include <string_view>

#include "platform/oleauto.h"

namespace ov::appearance {

// The text of a BSTR; a null BSTR is the empty text.
std::u16string TextOf(BSTR text);
// A new BSTR holding text; E_OUTOFMEMORY when it cannot be made.
BSTR NewBstr(std::u16string_view text);

}  // namespace ov::appearance
