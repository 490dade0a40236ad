#pragma once
// The boundary of a method of an open storage or stream: body runs inside the
// storage boundary with the file locked and the object checked live
// (STG_E_REVERTED when it is not).
#include "open_element.h"
#include "storage_error.h"

namespace ov::stg {

template <class F>
HRESULT Guarded(const Opened& opened, F&& body) {
  return StorageBoundary([&] {
    const auto lock = opened.LockLive();
    body();
  });
}

}  // namespace ov::stg
