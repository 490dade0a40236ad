/*
 * Keeps a record as a list of self-owning VARIANT values and replays them in order: Write appends,
 * Read copies out the value at a cursor that only Rewind resets. Every one of the four calls first
 * passes through Tick, so FailAfterCalls can make exactly one later call fail. LoadHalfEdge writes
 * a ten-value record by hand and hands it to a half-edge's Load.
 */
#include "fake_persist.h"

#include <gtest/gtest.h>

namespace ov::topology::testing {

Value Value::Integer(LONG n) {
  Value value;
  value.v_.vt = VT_I4;
  value.v_.lVal = n;
  return value;
}

Value Value::Real(double d) {
  Value value;
  value.v_.vt = VT_R8;
  value.v_.dblVal = d;
  return value;
}

Value Value::Object(IUnknown* object) {
  Value value;
  value.v_.vt = VT_UNKNOWN;
  value.v_.punkVal = object;
  // The Value takes its own reference, which VariantClear in the destructor releases.
  if (object) object->AddRef();
  return value;
}

Value Value::Objects(const std::vector<IUnknown*>& objects) {
  Value value;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(objects.size()));
  // SafeArrayPutElement adds a reference to each object, so the array owns them; an empty list
  // gives an array of zero elements.
  for (LONG i = 0; i < static_cast<LONG>(objects.size()); ++i) SafeArrayPutElement(array, &i, objects[i]);
  value.v_.vt = VT_ARRAY | VT_UNKNOWN;
  value.v_.parray = array;
  return value;
}

std::vector<IUnknown*> Value::ObjectList() const {
  std::vector<IUnknown*> objects;
  if (v_.vt != (VT_ARRAY | VT_UNKNOWN) || !v_.parray) return objects;
  // Starting at 0 and -1 means a failed bound query leaves the loop empty.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(v_.parray, 1, &lower);
  SafeArrayGetUBound(v_.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    IUnknown* object = nullptr;
    SafeArrayGetElement(v_.parray, &i, &object);
    objects.push_back(object);
    // SafeArrayGetElement added a reference; releasing it leaves borrowed pointers that stay valid
    // only while this Value lives.
    if (object) object->Release();  // the array still holds it
  }
  return objects;
}

HRESULT FakePersist::Tick() {
  if (failAfter_ < 0) return S_OK;
  // FailAfterCalls(2, hr): the first two calls answer S_OK, the third answers hr, and every call
  // after that answers S_OK again.
  return failAfter_-- == 0 ? failure_ : S_OK;
}

HRESULT FakePersist::Write(BSTR, VARIANT Data) {
  if (HRESULT hr = Tick(); FAILED(hr)) return hr;
  values.emplace_back(Data);
  return S_OK;
}

HRESULT FakePersist::SetSchema(LONG Schema) {
  if (HRESULT hr = Tick(); FAILED(hr)) return hr;
  schema = Schema;
  return S_OK;
}

HRESULT FakePersist::Read(BSTR, VARIANT* Data) {
  if (HRESULT hr = Tick(); FAILED(hr)) return hr;
  if (!Data) return E_POINTER;
  VariantClear(Data);
  // Reading past the end leaves Data empty and does not move the cursor.
  if (next_ >= values.size()) return E_FAIL;
  return VariantCopy(Data, &values[next_++].get());
}

HRESULT FakePersist::GetSchema(LONG* Schema) {
  if (HRESULT hr = Tick(); FAILED(hr)) return hr;
  if (!Schema) return E_POINTER;
  *Schema = schema;
  return S_OK;
}

void LoadHalfEdge(IUnknown* target, IUnknown* mate, IUnknown* edge, IUnknown* next, LONG sense) {
  auto persist = ComObject<FakePersist>::Create();
  persist->schema = 2;
  persist->values = {Value::Object(nullptr), Value::Object(mate),   Value::Object(edge), Value::Object(nullptr),
                     Value::Object(next),    Value::Integer(sense), Value::Real(0),      Value::Real(1),
                     Value::Object(nullptr), Value::Objects({})};
  ComPtr<IOVPersistObject> record;
  // An ASSERT failure returns only from this helper, so the calling test keeps running.
  ASSERT_EQ(target->QueryInterface(IID_IOVPersistObject, record.PutVoid()), S_OK);
  ASSERT_EQ(record->Load(persist.get()), S_OK);
}

}  // namespace ov::topology::testing
