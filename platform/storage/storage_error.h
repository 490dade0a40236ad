#pragma once
// The method boundary of the storage objects: ComBoundary, with running out
// of memory answered as the storage result for it.
#include <new>
#include <stdexcept>
#include <type_traits>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {

template <class F>
HRESULT StorageBoundary(F&& body) noexcept {
  return ComBoundary([&]() -> HRESULT {
    try {
      if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        body();
        return S_OK;
      } else {
        return body();
      }
    } catch (const std::bad_alloc&) {
      throw ComError(STG_E_INSUFFICIENTMEMORY);
    } catch (const std::length_error&) {
      throw ComError(STG_E_INSUFFICIENTMEMORY);
    }
  });
}

}  // namespace ov::stg
