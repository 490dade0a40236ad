#pragma once
// Vectors crossing dispatch interfaces as VARIANTs holding one-dimensional
// SAFEARRAYs of doubles.
#include <span>

#include "platform/oleauto.h"

namespace ov {

// Reads out.size() elements at indices 0 .. n-1, whatever the array's lower bound.
// Accepts arrays of R8, R4, VARIANTs (holding R8 or R4), and by-reference arrays of
// VARIANTs (holding R8, R4, I4 or I2); anything else raises E_POINTER. A failing
// element access raises its HRESULT. out is written only when every element converts.
void VariantToDoubles(const VARIANT& value, std::span<double> out);

// A new VT_ARRAY|VT_R8 VARIANT (lower bound 0) holding values, owned by the caller.
// Raises E_POINTER when result is null or the array cannot be made.
void DoublesToVariant(std::span<const double> values, VARIANT* result);

// The same for 32-bit integers: VT_ARRAY|VT_I4.
void LongsToVariant(std::span<const LONG> values, VARIANT* result);

}  // namespace ov
