// Record values through IOVPersist.
#include "kernel/record_io.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <limits>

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

// One array of object pointers, lent to the writes of lists as the VARIANT of
// Reference lends its pointer: the pointers are copied in without a reference
// of their own and cleared after the write, and the array keeps its room for
// the next list (a save writes a list for every entity). A list written while
// the array is lent (by another thread, or a write that saves another object
// inside) gets an array of its own. One for the process, not one per thread:
// the servers are loaded and unloaded at run time, and the thread-local
// storage of an unloaded module is left to the thread's end.
class LentList {
 public:
  LentList() = default;
  LentList(const LentList&) = delete;
  LentList& operator=(const LentList&) = delete;
  ~LentList() { Destroy(); }

  // The array holding items, or null when it is lent already or cannot grow.
  SAFEARRAY* Lend(std::span<IUnknown* const> items) {
    if (lent_.test_and_set(std::memory_order_acquire)) return nullptr;
    if (!array_ || items.size() > capacity_) {
      const std::size_t capacity = std::max<std::size_t>(items.size(), 16);
      SAFEARRAY* grown = capacity > std::numeric_limits<ULONG>::max()
                             ? nullptr
                             : SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(capacity));
      if (!grown) {
        lent_.clear(std::memory_order_release);
        return nullptr;
      }
      Destroy();
      array_ = grown;
      capacity_ = capacity;
    }
    array_->rgsabound[0].cElements = static_cast<ULONG>(items.size());
    std::copy(items.begin(), items.end(), static_cast<IUnknown**>(array_->pvData));
    return array_;
  }

  void Return() {
    auto** data = static_cast<IUnknown**>(array_->pvData);
    std::fill(data, data + array_->rgsabound[0].cElements, nullptr);
    array_->rgsabound[0].cElements = 0;
    lent_.clear(std::memory_order_release);
  }

 private:
  void Destroy() {
    if (!array_) return;
    array_->rgsabound[0].cElements = 0;  // it holds no references
    SafeArrayDestroy(array_);
    array_ = nullptr;
  }

  SAFEARRAY* array_ = nullptr;
  std::size_t capacity_ = 0;
  std::atomic_flag lent_ = ATOMIC_FLAG_INIT;
};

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
  static LentList lent;
  if (SAFEARRAY* array = lent.Lend(items)) {
    struct Returned {
      LentList& lent;
      ~Returned() { lent.Return(); }
    } returned{lent};
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_UNKNOWN;
    value.parray = array;
    RaiseIfFailed(persist_.Write(nullptr, value));
    return;
  }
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
