#pragma once
// The change counter every geometry object carries (IOVChangeCount). Only the
// property setters of the dual interfaces move it, after storing their value;
// a setter that fails leaves it alone.
#include <atomic>
#include <cstdint>

#include "kernel/geometry_interfaces.h"
#include "platform/com_error.h"
#include "platform/dispatch.h"

namespace ov::geometry {

class ChangeCountBase : public NoTypeInfoDispatch<IOVChangeCount> {
 public:
  HRESULT STDMETHODCALLTYPE GetChangeCount(LONG* count) override {
    return ComBoundary([&] { Deref(count) = count_; });
  }
  HRESULT STDMETHODCALLTYPE SetChangeCount(LONG count) override {
    count_ = count;
    return S_OK;
  }

  // The object's reference count (ComObject), beside the counter in room the
  // layout pads anyway between two interface pointers.
  std::atomic<ULONG>& ReferenceCount() { return refs_; }

  LONG changeCount() const { return count_; }
  void setChangeCount(LONG count) { count_ = count; }

 protected:
  // Runs a property setter's store and counts the change once it succeeded.
  template <class Store>
  HRESULT PutProperty(Store&& store) {
    return ComBoundary([&] {
      store();
      // The counter wraps like the 32-bit integer it is saved as.
      count_ = static_cast<LONG>(static_cast<std::uint32_t>(count_) + 1u);
    });
  }

 private:
  LONG count_ = 0;
  std::atomic<ULONG> refs_{0};
};

}  // namespace ov::geometry
