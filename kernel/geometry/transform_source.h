#pragma once
// IOVTransformable::Transform's call on its source. The source is asked for
// IOVTransformSource instead of being called blindly through its method table,
// so a foreign object is refused instead of being run.
#include <span>

#include "kernel/geometry_interfaces.h"

namespace ov::geometry {

// coordinates holds the current values and receives the transformed ones;
// raises E_POINTER for a null source, the query's or the source's failure
// otherwise (coordinates then unchanged).
void TransformBySource(IUnknown* source, std::span<double> coordinates);

}  // namespace ov::geometry
