#pragma once
// The arguments of the writer's host calls: names as BSTRs and arrays as
// VARIANTs holding SAFEARRAYs, each owned for the length of a call, and the
// check that raises a failing host call.
#include <cstdint>
#include <span>
#include <string_view>

#include "kernelwriter/kernel_calls.h"
#include "platform/oleauto.h"

namespace ov {

// A failing host call raises its HRESULT with the interface called.
template <class I>
HRESULT CheckHost(HRESULT hr) {
  return CheckCall(hr, IidOf<I>());
}

// A BSTR of a name, freed at the end of its scope. E_OUTOFMEMORY when the
// name cannot become one.
class HostString {
 public:
  explicit HostString(std::string_view text);
  HostString(const HostString&) = delete;
  HostString& operator=(const HostString&) = delete;
  ~HostString();
  BSTR get() const { return text_; }

 private:
  BSTR text_ = nullptr;
};

// A VARIANT cleared at the end of its scope.
class HostVariant {
 public:
  HostVariant();
  HostVariant(const HostVariant&) = delete;
  HostVariant& operator=(const HostVariant&) = delete;
  ~HostVariant();
  VARIANT& get() { return value_; }
  VARIANT* operator&() { return &value_; }

 private:
  VARIANT value_;
};

// VT_ARRAY | VT_R8, lower bound 0.
void MakeDoubleArray(HostVariant& out, std::span<const double> values);
// VT_ARRAY | VT_I4, lower bound 0.
void MakeIntArray(HostVariant& out, std::span<const std::int32_t> values);

}  // namespace ov
