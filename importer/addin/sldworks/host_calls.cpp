// Host call arguments.
#include "host_calls.h"

#include <cstring>
#include <string>

#include "kernel/variant_vectors.h"
#include "platform/com_error.h"
#include "platform/guid.h"

namespace ov {

HostString::HostString(std::string_view text) {
  const std::u16string wide = Utf8ToUtf16(text);
  // The explicit length keeps any embedded null characters, and empty text gives a zero-length
  // string rather than null, so only a failed allocation gives null.
  text_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (!text_) throw ComError(E_OUTOFMEMORY);
}

HostString::~HostString() { SysFreeString(text_); }

HostVariant::HostVariant() { VariantInit(&value_); }
HostVariant::~HostVariant() { VariantClear(&value_); }

void MakeDoubleArray(HostVariant& out, std::span<const double> values) {
  // Releases whatever out held before it is overwritten.
  VariantClear(&out.get());
  DoublesToVariant(values, &out.get());
}

void MakeIntArray(HostVariant& out, std::span<const std::int32_t> values) {
  VariantClear(&out.get());
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
  if (!array) throw ComError(E_OUTOFMEMORY);
  if (!values.empty()) {
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
      // The array is destroyed here so that it does not outlive the throw.
      SafeArrayDestroy(array);
      throw ComError(E_OUTOFMEMORY);
    }
    std::memcpy(data, values.data(), values.size_bytes());
    SafeArrayUnaccessData(array);
  }
  // The type is set only after the copy has succeeded, so a throw leaves out cleared.
  out.get().vt = VT_ARRAY | VT_I4;
  out.get().parray = array;
}

}  // namespace ov
