#pragma once
// The check that raises a failing host call of the writer. Its arguments are
// made with platform/owned_values.h and kernel/variant_vectors.h.
#include "kernel/variant_vectors.h"
#include "kernelwriter/kernel_calls.h"
#include "platform/owned_values.h"

namespace ov {

// A failing host call raises its HRESULT with the interface called.
template <class I>
HRESULT CheckHost(HRESULT hr) {
  return CheckCall(hr, IidOf<I>());
}

}  // namespace ov
