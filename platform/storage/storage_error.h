#pragma once
// The method boundary of the storage objects: ComBoundary, with running out
// of memory answered as the storage result for it.
#include <utility>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {

template <class F>
HRESULT StorageBoundary(F&& body) noexcept {
  return ComBoundary(std::forward<F>(body), STG_E_INSUFFICIENTMEMORY);
}

}  // namespace ov::stg
