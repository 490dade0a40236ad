#pragma once
// Steps shared by the VARIANT functions.
#include "platform/oleauto.h"

namespace ov::oleaut {

// Whether vt is a type a VARIANT may hold, with its VT_ARRAY or VT_BYREF flag.
bool IsVariantType(VARTYPE vt);

// The value src holds or refers to, seen without VT_BYREF: a shallow copy that
// owns nothing and must not be cleared. A VT_BYREF|VT_VARIANT is followed into
// the variant it points at.
HRESULT Dereference(const VARIANT& src, VARIANT& view);

// A copy of src that owns its own BSTR, array or reference; VT_BYREF pointers
// are copied as they are. On failure copy is VT_EMPTY.
HRESULT DeepCopy(const VARIANT& src, VARIANT& copy);

// Clears dest and moves value into it. When dest cannot be cleared, value is
// cleared instead and dest keeps what it held.
HRESULT Replace(VARIANT& dest, VARIANT& value);

}  // namespace ov::oleaut
