// VariantChangeType: the source is read through any VT_BYREF and the result
// built aside, so the destination changes only on success and may be the
// source itself.
#include "number.h"
#include "platform/oleauto.h"
#include "variant_ops.h"

namespace {

using namespace ov::oleaut;

HRESULT Convert(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out);

bool IsTarget(VARTYPE vt) { return !(vt & VT_BYREF) && IsVariantType(vt); }

// VT_UNKNOWN and VT_DISPATCH become each other by QueryInterface; VT_EMPTY
// becomes a null interface.
HRESULT ToInterface(const VARIANT& value, VARTYPE vt, VARIANT& out) {
  if (value.vt != VT_EMPTY && value.vt != VT_UNKNOWN && value.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  void* found = nullptr;
  if (value.vt != VT_EMPTY && value.punkVal) {
    HRESULT hr = value.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &found);
    if (hr == E_NOINTERFACE) return DISP_E_TYPEMISMATCH;
    if (FAILED(hr)) return hr;
  }
  out.vt = vt;
  if (vt == VT_DISPATCH) out.pdispVal = static_cast<IDispatch*>(found);
  else out.punkVal = static_cast<IUnknown*>(found);
  return S_OK;
}

// An object converts to a value through its value property (DISPID_VALUE).
// The property's own value is converted with VARIANT_NOVALUEPROP, so an
// object whose value is an object cannot send us round in circles.
HRESULT FromValueProperty(IDispatch* object, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
  if ((flags & VARIANT_NOVALUEPROP) || !object) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr =
      object->Invoke(DISPID_VALUE, GUID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  // Whatever the object's reason, it has no value that converts.
  if (SUCCEEDED(hr)) hr = Convert(value, lcid, flags | VARIANT_NOVALUEPROP, vt, out);
  else hr = DISP_E_TYPEMISMATCH;
  VariantClear(&value);
  return hr;
}

// An error code converts only to and from a 4-byte signed integer.
HRESULT ErrorCode(const VARIANT& value, VARTYPE vt, VARIANT& out) {
  if (vt == VT_ERROR && value.vt == VT_I4) {
    out.vt = VT_ERROR;
    out.scode = value.lVal;
    return S_OK;
  }
  if (vt == VT_I4 && value.vt == VT_ERROR) {
    out.vt = VT_I4;
    out.lVal = value.scode;
    return S_OK;
  }
  return DISP_E_TYPEMISMATCH;
}

HRESULT ToText(const VARIANT& value, USHORT flags, VARIANT& out) {
  std::u16string text;
  if (value.vt == VT_BOOL && (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))) {
    text = value.boolVal ? u"True" : u"False";
  } else if (value.vt != VT_EMPTY) {
    Number number;
    HRESULT hr = ReadNumber(value, number);
    if (FAILED(hr)) return hr;
    text = FormatNumber(number);
  }
  BSTR made = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!made) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  out.bstrVal = made;
  return S_OK;
}

HRESULT ReadText(BSTR text, VARTYPE vt, Number& number) {
  std::u16string_view view(text ? text : u"", SysStringLen(text));
  if (vt == VT_BOOL && ParseBooleanWord(view, number)) return S_OK;
  return ParseNumber(view, number);
}

HRESULT ToNumber(const VARIANT& value, VARTYPE vt, VARIANT& out) {
  Number number;
  HRESULT hr = value.vt == VT_BSTR ? ReadText(value.bstrVal, vt, number) : ReadNumber(value, number);
  if (FAILED(hr)) return hr;
  return WriteNumber(number, vt, out);
}

// Writes into out, which the caller has initialised, only on success.
HRESULT Convert(const VARIANT& src, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
  VARIANT value;
  HRESULT hr = Dereference(src, value);
  if (FAILED(hr)) return hr;
  if (vt == VT_EMPTY) return S_OK;
  if (value.vt == vt) return DeepCopy(value, out);
  // An array converts only to its own type, which was handled above.
  if ((value.vt | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  if (vt == VT_NULL) {
    if (value.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if (value.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return ToInterface(value, vt, out);
  if (value.vt == VT_DISPATCH) return FromValueProperty(value.pdispVal, lcid, flags, vt, out);
  if (vt == VT_ERROR || value.vt == VT_ERROR) return ErrorCode(value, vt, out);
  if (vt == VT_BSTR) return ToText(value, flags, out);
  return ToNumber(value, vt, out);
}

}  // namespace

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!IsVariantType(pvarSrc->vt) || !IsTarget(vt)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvarSrc && pvarSrc->vt == vt) return S_OK;
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = Convert(*pvarSrc, lcid, wFlags, vt, result);
  if (FAILED(hr)) return hr;
  return Replace(*pvargDest, result);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
