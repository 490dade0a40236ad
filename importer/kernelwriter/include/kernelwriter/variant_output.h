#pragma once
// The VARIANT arguments of the kernel writer's calls into the kernel.
#include "platform/oleauto.h"

namespace ov {

// Makes a VT_ARRAY | VT_R8 VARIANT (lower bound 0) holding values[0 .. n).
// The VARIANT's previous content is overwritten, not cleared: pass a new or
// cleared one. A null VARIANT, or a null array with n > 0, raises E_POINTER; a
// negative n raises E_INVALIDARG; on failure nothing is left allocated.
void DoublesToVariant(VARIANT* out, const double values[], int n);

}  // namespace ov
