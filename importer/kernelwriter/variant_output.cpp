#include "kernelwriter/variant_output.h"

#include <cstddef>
#include <span>

#include "kernel/variant_vectors.h"
#include "platform/com_error.h"

namespace ov {

void DoublesToVariant(VARIANT* out, const double values[], int n) {
  // No array can be made for a negative count: the same answer as a failed
  // array creation.
  if (n < 0 || (n > 0 && !values)) throw ComError(E_POINTER);
  DoublesToVariant(std::span<const double>(values, static_cast<std::size_t>(n)), out);
}

}  // namespace ov
