// VARIANT lifetime: what a VARIANT owns is its BSTR, its array and one
// reference on its interface; a VT_BYREF variant owns nothing.
#include <cstring>

#include "platform/oleauto.h"
#include "value.h"
#include "variant_ops.h"

namespace ov::oleaut {

bool IsVariantType(VARTYPE vt) {
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  VARTYPE base = vt & VT_TYPEMASK;
  bool plain = (vt & (VT_ARRAY | VT_BYREF)) == 0;
  if (base == VT_EMPTY || base == VT_NULL) return plain;
  if (base == VT_VARIANT) return !plain;
  return ValueSize(base) != 0;
}

HRESULT Dereference(const VARIANT& src, VARIANT& view) {
  view = src;
  if (!(src.vt & VT_BYREF)) return S_OK;
  if (!src.byref) return E_INVALIDARG;
  VARTYPE base = src.vt & ~VT_BYREF;
  if (base == VT_VARIANT) {
    const VARIANT& inner = *src.pvarVal;
    // Windows refuses a reference to a reference to a variant.
    if (inner.vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;
    if (!IsVariantType(inner.vt)) return DISP_E_BADVARTYPE;
    return Dereference(inner, view);
  }
  view.llVal = 0;
  view.vt = base;
  if (base & VT_ARRAY) view.parray = *src.pparray;
  else std::memcpy(&view.llVal, src.byref, ValueSize(base));
  return S_OK;
}

HRESULT DeepCopy(const VARIANT& src, VARIANT& copy) {
  copy = src;
  if (src.vt & VT_BYREF) return S_OK;
  HRESULT hr = S_OK;
  if (src.vt & VT_ARRAY) hr = SafeArrayCopy(src.parray, &copy.parray);
  else if (src.vt == VT_BSTR) hr = DuplicateBstr(src.bstrVal, &copy.bstrVal);
  else if ((src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) && src.punkVal) src.punkVal->AddRef();
  if (FAILED(hr)) VariantInit(&copy);
  return hr;
}

HRESULT Replace(VARIANT& dest, VARIANT& value) {
  HRESULT hr = VariantClear(&dest);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  dest = value;
  return S_OK;
}

}  // namespace ov::oleaut

using namespace ov::oleaut;

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg) std::memset(pvarg, 0, sizeof *pvarg);
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!IsVariantType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (!(pvarg->vt & VT_BYREF)) {
    if (pvarg->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (pvarg->vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if ((pvarg->vt == VT_UNKNOWN || pvarg->vt == VT_DISPATCH) && pvarg->punkVal) {
      pvarg->punkVal->Release();
    }
  }
  VariantInit(pvarg);
  return S_OK;
}

// The copy is made before the destination is cleared, so a source that lives
// inside the destination (an element of its array) is still whole when copied.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (!IsVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  VARIANT copy;
  HRESULT hr = DeepCopy(*pvargSrc, copy);
  if (FAILED(hr)) return hr;
  return Replace(*pvargDest, copy);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!IsVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  VARIANT view;
  HRESULT hr = Dereference(*pvargSrc, view);
  if (FAILED(hr)) return hr;
  if (pvarDest == pvargSrc && view.vt == pvargSrc->vt) return S_OK;
  VARIANT copy;
  if (FAILED(hr = DeepCopy(view, copy))) return hr;
  return Replace(*pvarDest, copy);
}
