#pragma once
// Typed values stored at an address: in SAFEARRAY elements and behind VT_BYREF
// pointers. How a value is owned decides how it is copied and released.
#include <cstddef>

#include "platform/oleauto.h"

namespace ov::oleaut {

enum class Ownership { Plain, Bstr, Variant, Interface };

// Bytes one value of an element type takes; 0 for a type no array or
// reference may hold (VT_EMPTY, VT_NULL, VT_DECIMAL, VT_RECORD ...).
std::size_t ValueSize(VARTYPE type);

// Copies count values of `size` bytes from `from` into the raw memory at `to`:
// BSTRs duplicated, VARIANTs through VariantCopy, interfaces AddRef'd. On
// failure nothing copied stays owned and the slots written are zeroed.
HRESULT CopyValues(Ownership ownership, std::size_t size, const void* from, void* to, std::size_t count);
// Frees what count values at `at` own and zeroes them.
void ReleaseValues(Ownership ownership, std::size_t size, void* at, std::size_t count);

// A copy that keeps embedded zeros; a null BSTR copies to null.
HRESULT DuplicateBstr(BSTR text, BSTR* copy);

}  // namespace ov::oleaut
