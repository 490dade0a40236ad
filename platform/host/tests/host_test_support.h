#pragma once
// What the host's tests share: arrays as the add-in hands them over,
// calls by raw slot number, and a host with a part ready to build in.
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cad_host.h"
#include "platform/guid.h"
#include "platform/owned_values.h"

namespace ov::host::test {

// Calls slot n of an interface through its vtable, as the add-in does.
template <class... Args>
HRESULT CallSlot(void* object, int slot, Args... args) {
  using Fn = HRESULT (*)(void*, Args...);
  void** vtable = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(vtable[slot])(object, args...);
}

// A VARIANT holding a VT_ARRAY of doubles or of 32-bit integers.
class Array {
 public:
  static Array Doubles(std::initializer_list<double> values) { return Array(VT_R8, values); }
  static Array Longs(std::initializer_list<double> values) { return Array(VT_I4, values); }
  static Array Doubles(const std::vector<double>& values) { return Array(VT_R8, values); }
  static Array Longs(const std::vector<double>& values) { return Array(VT_I4, values); }
  ~Array() { VariantClear(&value_); }
  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;
  Array(Array&& other) noexcept : value_(other.value_) { VariantInit(&other.value_); }
  operator VARIANT() const { return value_; }

 private:
  Array(VARTYPE type, std::initializer_list<double> values) : Array(type, std::vector<double>(values)) {}
  Array(VARTYPE type, const std::vector<double>& values) {
    VariantInit(&value_);
    SAFEARRAY* array = SafeArrayCreateVector(type, 0, static_cast<ULONG>(values.size()));
    LONG i = 0;
    for (double v : values) {
      if (type == VT_R8) {
        SafeArrayPutElement(array, &i, &v);
      } else {
        LONG n = static_cast<LONG>(v);
        SafeArrayPutElement(array, &i, &n);
      }
      ++i;
    }
    value_.vt = static_cast<VARTYPE>(VT_ARRAY | type);
    value_.parray = array;
  }
  VARIANT value_;
};

// A host that keeps saved documents in memory, with one part and its body.
struct PartFixture : ::testing::Test {
  PartFixture() {
    EXPECT_EQ(host.Application()->CreatePartDocument(part.Put()), S_OK);
    EXPECT_EQ(part->GetPartBody(body.Put()), S_OK);
  }
  Document& document() { return *host.session().active; }
  Body& bodyData() { return *document().body; }

  CadHost host{{.saveFolder = "", .writeFiles = false}};
  ComPtr<HostPartDocument> part;
  ComPtr<HostBody> body;
};

}  // namespace ov::host::test
