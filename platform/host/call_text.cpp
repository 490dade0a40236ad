/*
 * Turns COM call arguments into readable text and numbers: VARIANTs, whether scalars, arrays or
 * by-reference, are unwrapped to a SAFEARRAY or a scalar and rendered as numbers, quoted strings,
 * object descriptions or bracketed lists. ReadDoubles and ReadLongs read a numeric array argument
 * into a vector, raising E_INVALIDARG through ComError for anything not numeric, and WriteDoubles
 * hands a vector back as a zero-based VT_R8 array. Array elements are visited through locked
 * SAFEARRAY data that is unlocked again even when a visit throws.
 */
#include "call_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host_item.h"
#include "platform/com_error.h"
#include "platform/guid.h"

namespace ov::host {

namespace {

// The array a VARIANT holds, by value or by reference (also through a
// by-reference VARIANT); null when it holds none.
SAFEARRAY* ArrayOf(const VARIANT& value, VARTYPE& elementType) {
  // Only one level of by-reference VARIANT is followed; a null inner pointer counts as no array.
  const VARIANT* v = &value;
  if (v->vt == (VT_BYREF | VT_VARIANT)) {
    if (!v->pvarVal) return nullptr;
    v = v->pvarVal;
  }
  if (!(v->vt & VT_ARRAY)) return nullptr;
  elementType = static_cast<VARTYPE>(v->vt & VT_TYPEMASK);
  return (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
}

std::size_t ElementCount(const SAFEARRAY& array) {
  // The product of every dimension's element count: a 2 by 3 array gives 6, an array with no
  // dimensions gives 0.
  std::size_t count = array.cDims ? 1 : 0;
  for (USHORT d = 0; d < array.cDims; ++d) count *= array.rgsabound[d].cElements;
  return count;
}

// Visits each element of an array as a pointer to its storage.
template <class F>
void ForEachElement(SAFEARRAY* array, VARTYPE elementType, F&& visit) {
  void* data = nullptr;
  RaiseIfFailed(SafeArrayAccessData(array, &data));
  const std::size_t count = ElementCount(*array);
  // The data stays locked while visiting, and the catch unlocks it before rethrowing so a failed
  // conversion leaves no lock behind.
  try {
    for (std::size_t i = 0; i < count; ++i)
      visit(static_cast<const char*>(data) + i * array->cbElements, elementType);
  } catch (...) {
    SafeArrayUnaccessData(array);
    throw;
  }
  SafeArrayUnaccessData(array);
}

bool ScalarNumber(const VARIANT& v, double& out) {
  const VARIANT& value = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? *v.pvarVal : v;
  switch (value.vt) {
    case VT_R8: out = value.dblVal; return true;
    case VT_R4: out = value.fltVal; return true;
    case VT_I4: out = value.lVal; return true;
    case VT_I2: out = value.iVal; return true;
    case VT_BOOL: out = value.boolVal ? 1.0 : 0.0; return true;
    // A by-reference number with a null pointer sets out to 0 but reports false, so callers treat
    // it as no number.
    case VT_BYREF | VT_R8: out = value.pdblVal ? *value.pdblVal : 0.0; return value.pdblVal != nullptr;
    case VT_BYREF | VT_I4: out = value.plVal ? *value.plVal : 0.0; return value.plVal != nullptr;
    default: return false;
  }
}

double ElementNumber(const char* element, VARTYPE type) {
  double value = 0;
  switch (type) {
    case VT_R8: return *reinterpret_cast<const double*>(element);
    case VT_R4: return *reinterpret_cast<const float*>(element);
    case VT_I4: return *reinterpret_cast<const LONG*>(element);
    case VT_I2: return *reinterpret_cast<const SHORT*>(element);
    // Any nonzero VARIANT_BOOL, VARIANT_TRUE being -1, counts as 1.
    case VT_BOOL: return *reinterpret_cast<const VARIANT_BOOL*>(element) ? 1.0 : 0.0;
    case VT_VARIANT:
      if (ScalarNumber(*reinterpret_cast<const VARIANT*>(element), value)) return value;
      // A VARIANT element that holds no scalar number, such as a nested array or a string, falls
      // through to E_INVALIDARG.
      [[fallthrough]];
    default: throw ComError(E_INVALIDARG);
  }
}

std::string ElementText(const char* element, VARTYPE type) {
  switch (type) {
    case VT_BSTR: return QuotedText(BstrUtf8(*reinterpret_cast<const BSTR*>(element)));
    case VT_DISPATCH:
    case VT_UNKNOWN: return ObjectText(*reinterpret_cast<IUnknown* const*>(element));
    case VT_VARIANT: return VariantText(*reinterpret_cast<const VARIANT*>(element));
    case VT_R8:
    case VT_R4:
    case VT_I4:
    case VT_I2:
    case VT_BOOL: return NumberText(ElementNumber(element, type));
    default: return "?";
  }
}

}  // namespace

std::string NumberText(double value) {
  if (std::isnan(value)) return "nan";
  // Negative zero compares equal to zero, so it prints as "0" too.
  if (value == 0) return "0";  // no "-0"
  char buffer[64];
  // Without a format, to_chars gives the shortest text that reads back to the same double, so 2.5
  // gives "2.5".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string QuotedText(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c;
    }
  }
  return quoted + '"';
}

std::string ObjectText(IUnknown* object) {
  if (!object) return "none";
  if (const HostItem* item = HostObjectOf<HostItem>(object)) return item->Describe();
  return "object";
}

std::string VariantText(const VARIANT& value) {
  VARTYPE elementType = VT_EMPTY;
  if (SAFEARRAY* array = ArrayOf(value, elementType)) {
    std::string text = "[";
    bool first = true;
    // Each element is rendered by its own type, and VARIANT elements recurse, so an R8 array of 1
    // and 2.5 gives "[1,2.5]" and nested arrays give nested brackets.
    ForEachElement(array, elementType, [&](const char* element, VARTYPE type) {
      if (!first) text += ',';
      first = false;
      text += ElementText(element, type);
    });
    return text + "]";
  }
  const VARIANT& v = (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal) ? *value.pvarVal : value;
  double number = 0;
  if (ScalarNumber(v, number)) return NumberText(number);
  switch (v.vt) {
    case VT_EMPTY: return "empty";
    case VT_NULL: return "null";
    case VT_BSTR: return QuotedText(BstrUtf8(v.bstrVal));
    case VT_DISPATCH:
    case VT_UNKNOWN: return ObjectText(v.punkVal);
    default: return "vt" + std::to_string(v.vt);
  }
}

std::vector<double> ReadDoubles(const VARIANT& value) {
  VARTYPE elementType = VT_EMPTY;
  SAFEARRAY* array = ArrayOf(value, elementType);
  if (!array) throw ComError(E_INVALIDARG);
  std::vector<double> numbers;
  numbers.reserve(ElementCount(*array));
  ForEachElement(array, elementType,
                 [&](const char* element, VARTYPE type) { numbers.push_back(ElementNumber(element, type)); });
  return numbers;
}

std::vector<LONG> ReadLongs(const VARIANT& value) {
  std::vector<LONG> numbers;
  for (double d : ReadDoubles(value)) {
    // NaN fails both comparisons and is refused; values in range are truncated toward zero, so 2.9
    // gives 2 and -2.9 gives -2.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw ComError(E_INVALIDARG);
    numbers.push_back(static_cast<LONG>(d));
  }
  return numbers;
}

void WriteDoubles(std::span<const double> values, VARIANT* out) {
  Deref(out);
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  if (!array) throw ComError(E_OUTOFMEMORY);
  void* data = nullptr;
  // The new array is destroyed before throwing, so a failed lock leaves nothing allocated and out
  // unset.
  if (HRESULT hr = SafeArrayAccessData(array, &data); FAILED(hr)) {
    SafeArrayDestroy(array);
    throw ComError(hr);
  }
  std::copy(values.begin(), values.end(), static_cast<double*>(data));
  SafeArrayUnaccessData(array);
  out->vt = VT_ARRAY | VT_R8;
  out->parray = array;
}

}  // namespace ov::host
