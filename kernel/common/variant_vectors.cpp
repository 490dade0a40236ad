/*
 * Converts between VARIANT safe arrays and spans of numbers. VariantToDoubles reads a
 * one-dimensional array of doubles, floats or variants into the span. DoublesToVariant and
 * LongsToVariant build zero-based vectors of VT_R8 or VT_I4. Failures are thrown as ComError.
 */
#include "kernel/variant_vectors.h"

#include <vector>

#include "platform/com_error.h"

namespace ov {

namespace {

// The array of a VARIANT, checked to be one-dimensional and to hold elemType, so
// that element access never writes more bytes than the target holds.
SAFEARRAY* CheckedArray(SAFEARRAY* array, VARTYPE elemType) {
  VARTYPE actual = VT_EMPTY;
  if (!array || SafeArrayGetDim(array) != 1 || FAILED(SafeArrayGetVartype(array, &actual)) || actual != elemType)
    throw ComError(E_POINTER);
  return array;
}

template <class T>
double ReadPlain(SAFEARRAY* array, LONG index) {
  T element{};
  RaiseIfFailed(SafeArrayGetElement(array, &index, &element));
  return static_cast<double>(element);
}

double ReadVariant(SAFEARRAY* array, LONG index, bool acceptIntegers) {
  VARIANT element;
  // Initialised so that SafeArrayGetElement can copy into it, and so that VariantClear is valid
  // afterwards.
  VariantInit(&element);
  RaiseIfFailed(SafeArrayGetElement(array, &index, &element));
  double value = 0;
  bool accepted = true;
  switch (element.vt) {
    case VT_R8: value = element.dblVal; break;
    case VT_R4: value = element.fltVal; break;
    // Integers are accepted only from by-reference arrays (see VariantToDoubles); otherwise they
    // are refused.
    case VT_I4: accepted = acceptIntegers; value = element.lVal; break;
    case VT_I2: accepted = acceptIntegers; value = element.iVal; break;
    default: accepted = false;
  }
  // Cleared before the type check throws, so that a rejected element such as a string copy is
  // released.
  RaiseIfFailed(VariantClear(&element));
  if (!accepted) throw ComError(E_POINTER);
  return value;
}

}  // namespace

void VariantToDoubles(const VARIANT& value, std::span<double> out) {
  // Staged so that out is left untouched unless every element reads; a throw on element 3 leaves
  // all of out as it was.
  std::vector<double> staged(out.size());
  // Indices 0 to size-1 are read as they stand; an array without such an element makes
  // SafeArrayGetElement fail, and that failure is raised.
  for (LONG i = 0; i < static_cast<LONG>(out.size()); ++i) {
    switch (value.vt) {
      case VT_ARRAY | VT_R8: staged[i] = ReadPlain<double>(CheckedArray(value.parray, VT_R8), i); break;
      case VT_ARRAY | VT_R4: staged[i] = ReadPlain<float>(CheckedArray(value.parray, VT_R4), i); break;
      case VT_ARRAY | VT_VARIANT: staged[i] = ReadVariant(CheckedArray(value.parray, VT_VARIANT), i, false); break;
      case VT_ARRAY | VT_BYREF | VT_VARIANT:
        if (!value.pparray) throw ComError(E_POINTER);
        staged[i] = ReadVariant(CheckedArray(*value.pparray, VT_VARIANT), i, true);
        break;
      default: throw ComError(E_POINTER);
    }
  }
  std::copy(staged.begin(), staged.end(), out.begin());
}

namespace {

template <class T>
void VectorToVariant(VARTYPE vt, std::span<const T> values, VARIANT* result) {
  Deref(result);
  // A zero-based vector sized exactly to values.
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(values.size()));
  if (!array) throw ComError(E_POINTER);
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) {
    T element = values[static_cast<std::size_t>(i)];
    if (HRESULT hr = SafeArrayPutElement(array, &i, &element); FAILED(hr)) {
      // Destroyed before throwing, so that a failed put leaks no array.
      SafeArrayDestroy(array);
      throw ComError(hr);
    }
  }
  // result is set only once the array is complete; VariantInit overwrites it without releasing
  // what it held.
  VariantInit(result);
  result->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  result->parray = array;
}

}  // namespace

void DoublesToVariant(std::span<const double> values, VARIANT* result) {
  VectorToVariant(VT_R8, values, result);
}

void LongsToVariant(std::span<const LONG> values, VARIANT* result) { VectorToVariant(VT_I4, values, result); }

}  // namespace ov
