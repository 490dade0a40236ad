#pragma once
// [out] parameters of dispatch methods: Invoke hands them over as by-reference
// VARIANTs that the method writes through.
#include "platform/oleauto.h"

namespace ov::geometry {

// Writes value through a VT_BYREF|VT_R8 or VT_BYREF|VT_VARIANT argument; any
// other argument is DISP_E_TYPEMISMATCH.
HRESULT WriteOutDouble(VARIANT& argument, double value);

}  // namespace ov::geometry
