/*
 * Writes a double through a by-reference VARIANT out argument, either straight into the double or
 * into a referenced VARIANT that is cleared first.
 */
#include "dispatch_out.h"

namespace ov::geometry {

HRESULT WriteOutDouble(VARIANT& argument, double value) {
  if (argument.vt == (VT_BYREF | VT_R8) && argument.pdblVal) {
    *argument.pdblVal = value;
    return S_OK;
  }
  if (argument.vt == (VT_BYREF | VT_VARIANT) && argument.pvarVal) {
    if (HRESULT hr = VariantClear(argument.pvarVal); FAILED(hr)) return hr;
    argument.pvarVal->vt = VT_R8;
    argument.pvarVal->dblVal = value;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

}  // namespace ov::geometry
