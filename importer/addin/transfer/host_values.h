#pragma once
// The values the transfer hands to the host: arrays and points as VARIANTs
// holding SAFEARRAYs, names as BSTRs, each owned for the time of one call.
#include <memory>
#include <span>
#include <string_view>

#include "kernel/geo_vector.h"
#include "platform/oleauto.h"

namespace ov::transfer {

// A VARIANT cleared when it goes.
class OwnedVariant {
 public:
  OwnedVariant() { VariantInit(&value_); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  ~OwnedVariant() { VariantClear(&value_); }

  // The VARIANT to fill; whatever it held is cleared first.
  VARIANT* Put() {
    VariantClear(&value_);
    return &value_;
  }
  // By value into a call, which does not take ownership.
  const VARIANT& get() const { return value_; }

 private:
  VARIANT value_;
};

// VT_ARRAY|VT_R8 with the values (lower bound 0).
void MakeDoubles(std::span<const double> values, OwnedVariant& out);
// VT_ARRAY|VT_I4 with the values (lower bound 0).
void MakeLongs(std::span<const LONG> values, OwnedVariant& out);
// VT_ARRAY|VT_DISPATCH with the objects (null entries stay null), each counted by the array.
void MakeDispatches(std::span<IDispatch* const> objects, OwnedVariant& out);
// A point or vector: three doubles.
void MakePoint(const GeoVector3& point, OwnedVariant& out);

struct BstrFree {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<OLECHAR, BstrFree>;

// An ASCII name as a BSTR; E_OUTOFMEMORY when it cannot be made.
OwnedBstr MakeBstr(std::string_view text);

}  // namespace ov::transfer
