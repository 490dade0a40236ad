// Record values through IOVPersist.
#include "kernel/record_io.h"

#include "platform/com_error.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

// Reads one value into a VARIANT prepared as `prepared` with a zero payload.
const VARIANT& ReadValue(IOVPersist& persist, VARTYPE prepared, OwnedVariant& owned) {
  VARIANT* value = owned.Put();
  value->vt = prepared;
  RaiseIfFailed(persist.Read(nullptr, value));
  return owned.get();
}

bool IsObject(VARTYPE vt) { return vt == VT_UNKNOWN || vt == VT_DISPATCH; }

}  // namespace

void RecordWriter::Schema(LONG schema) { RaiseIfFailed(persist_.SetSchema(schema)); }

void RecordWriter::Reference(IUnknown* object) {
  // The VARIANT lends the pointer for the call; it holds no reference of its own.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_UNKNOWN;
  value.punkVal = object;
  RaiseIfFailed(persist_.Write(nullptr, value));
}

void RecordWriter::List(std::span<IUnknown* const> items) {
  OwnedVariant owned;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(items.size()));
  if (!array) throw ComError(E_POINTER);
  VARIANT* value = owned.Put();
  value->vt = VT_ARRAY | VT_UNKNOWN;
  value->parray = array;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
    RaiseIfFailed(SafeArrayPutElement(array, &i, items[static_cast<std::size_t>(i)]));
  RaiseIfFailed(persist_.Write(nullptr, owned.get()));
}

void RecordWriter::Integer(LONG number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_I4;
  value.lVal = number;
  RaiseIfFailed(persist_.Write(nullptr, value));
}

void RecordWriter::Real(double number) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R8;
  value.dblVal = number;
  RaiseIfFailed(persist_.Write(nullptr, value));
}

void RecordWriter::String(std::u16string_view text) {
  OwnedVariant owned;
  VARIANT* value = owned.Put();
  value->bstrVal = BstrText(text).Detach();
  value->vt = VT_BSTR;
  RaiseIfFailed(persist_.Write(nullptr, owned.get()));
}

LONG RecordReader::Schema() {
  LONG schema = 0;
  RaiseIfFailed(persist_.GetSchema(&schema));
  return schema;
}

ComPtr<IUnknown> RecordReader::Reference() {
  OwnedVariant owned;
  const VARIANT& value = ReadValue(persist_, VT_UNKNOWN, owned);
  if (!IsObject(value.vt)) throw ComError(E_FAIL);
  return ComPtr<IUnknown>(value.punkVal);
}

std::vector<ComPtr<IUnknown>> RecordReader::List() { return ReadList(false); }

std::vector<ComPtr<IUnknown>> RecordReader::ListWithNulls() { return ReadList(true); }

std::vector<ComPtr<IUnknown>> RecordReader::ReadList(bool nullsAllowed) {
  OwnedVariant owned;
  const VARIANT& value = ReadValue(persist_, VT_EMPTY, owned);
  const VARTYPE vt = value.vt;
  if ((vt & VT_ARRAY) == 0 || !IsObject(static_cast<VARTYPE>(vt & ~VT_ARRAY))) throw ComError(E_FAIL);
  std::vector<ComPtr<IUnknown>> items;
  SAFEARRAY* array = value.parray;
  if (!array) return items;
  if (SafeArrayGetDim(array) != 1) throw ComError(E_FAIL);
  LONG lower = 0;
  LONG upper = -1;
  RaiseIfFailed(SafeArrayGetLBound(array, 1, &lower));
  RaiseIfFailed(SafeArrayGetUBound(array, 1, &upper));
  for (LONG i = lower; i <= upper; ++i) {
    ComPtr<IUnknown> element;
    RaiseIfFailed(SafeArrayGetElement(array, &i, element.PutVoid()));
    if (!element && !nullsAllowed) throw ComError(E_POINTER);
    items.push_back(std::move(element));
    if (i == upper) break;  // upper may be the largest LONG
  }
  return items;
}

LONG RecordReader::Integer() {
  OwnedVariant owned;
  const VARIANT& value = ReadValue(persist_, VT_I4, owned);
  if (value.vt != VT_I4) throw ComError(E_FAIL);
  return value.lVal;
}

double RecordReader::Real() {
  OwnedVariant owned;
  const VARIANT& value = ReadValue(persist_, VT_R8, owned);
  if (value.vt != VT_R8) throw ComError(E_FAIL);
  return value.dblVal;
}

std::u16string RecordReader::String() {
  OwnedVariant owned;
  const VARIANT& value = ReadValue(persist_, VT_BSTR, owned);
  if (value.vt != VT_BSTR) throw ComError(E_FAIL);
  return std::u16string(BstrChars(value.bstrVal));
}

}  // namespace ov
