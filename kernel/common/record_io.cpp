// Record values through IOVPersist.
#include "kernel/record_io.h"

#include "platform/com_error.h"
#include "platform/oleauto.h"

namespace ov {

namespace {

// A VARIANT owned by the scope.
struct ScopedVariant {
  VARIANT v;
  ScopedVariant() { VariantInit(&v); }
  ~ScopedVariant() { VariantClear(&v); }
  ScopedVariant(const ScopedVariant&) = delete;
  ScopedVariant& operator=(const ScopedVariant&) = delete;
};

// Reads one value into a VARIANT prepared as `prepared` with a zero payload.
void ReadValue(IOVPersist& persist, VARTYPE prepared, ScopedVariant& value) {
  value.v.vt = prepared;
  RaiseIfFailed(persist.Read(nullptr, &value.v));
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
  ScopedVariant value;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(items.size()));
  if (!array) throw ComError(E_POINTER);
  value.v.vt = VT_ARRAY | VT_UNKNOWN;
  value.v.parray = array;
  for (LONG i = 0; i < static_cast<LONG>(items.size()); ++i)
    RaiseIfFailed(SafeArrayPutElement(array, &i, items[static_cast<std::size_t>(i)]));
  RaiseIfFailed(persist_.Write(nullptr, value.v));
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
  ScopedVariant value;
  value.v.vt = VT_BSTR;
  value.v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!value.v.bstrVal) throw ComError(E_OUTOFMEMORY);
  RaiseIfFailed(persist_.Write(nullptr, value.v));
}

LONG RecordReader::Schema() {
  LONG schema = 0;
  RaiseIfFailed(persist_.GetSchema(&schema));
  return schema;
}

ComPtr<IUnknown> RecordReader::Reference() {
  ScopedVariant value;
  ReadValue(persist_, VT_UNKNOWN, value);
  if (!IsObject(value.v.vt)) throw ComError(E_FAIL);
  return ComPtr<IUnknown>(value.v.punkVal);
}

std::vector<ComPtr<IUnknown>> RecordReader::List() { return ReadList(false); }

std::vector<ComPtr<IUnknown>> RecordReader::ListWithNulls() { return ReadList(true); }

std::vector<ComPtr<IUnknown>> RecordReader::ReadList(bool nullsAllowed) {
  ScopedVariant value;
  ReadValue(persist_, VT_EMPTY, value);
  const VARTYPE vt = value.v.vt;
  if ((vt & VT_ARRAY) == 0 || !IsObject(static_cast<VARTYPE>(vt & ~VT_ARRAY))) throw ComError(E_FAIL);
  std::vector<ComPtr<IUnknown>> items;
  SAFEARRAY* array = value.v.parray;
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
  ScopedVariant value;
  ReadValue(persist_, VT_I4, value);
  if (value.v.vt != VT_I4) throw ComError(E_FAIL);
  return value.v.lVal;
}

double RecordReader::Real() {
  ScopedVariant value;
  ReadValue(persist_, VT_R8, value);
  if (value.v.vt != VT_R8) throw ComError(E_FAIL);
  return value.v.dblVal;
}

std::u16string RecordReader::String() {
  ScopedVariant value;
  ReadValue(persist_, VT_BSTR, value);
  if (value.v.vt != VT_BSTR) throw ComError(E_FAIL);
  const BSTR text = value.v.bstrVal;
  return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

}  // namespace ov
