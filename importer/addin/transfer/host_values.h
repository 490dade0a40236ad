#pragma once
// The values the transfer hands to the host beyond plain arrays and names
// (kernel/variant_vectors.h, platform/owned_values.h): objects and points.
#include <span>

#include "kernel/geo_vector.h"
#include "kernel/variant_vectors.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"

namespace ov::transfer {

// VT_ARRAY|VT_DISPATCH with the objects (null entries stay null), each counted by the array.
void MakeDispatches(std::span<IDispatch* const> objects, OwnedVariant& out);
// A point or vector: three doubles.
void MakePoint(const GeoVector3& point, OwnedVariant& out);

}  // namespace ov::transfer
