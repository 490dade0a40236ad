/*
 * Queries the source for IOVTransformSource and lets it transform a staged copy, which is copied
 * back only when that call succeeds, so a failure leaves the caller's values unchanged.
 */
#include "transform_source.h"

#include <vector>

#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace ov::geometry {

void TransformBySource(IUnknown* source, std::span<double> coordinates) {
  ComPtr<IOVTransformSource> transform;
  RaiseIfFailed(Deref(source).QueryInterface(transform.Put()));
  std::vector<double> staged(coordinates.begin(), coordinates.end());
  RaiseIfFailed(transform->TransformCoordinates(static_cast<ULONG>(staged.size()), staged.data()));
  std::copy(staged.begin(), staged.end(), coordinates.begin());
}

}  // namespace ov::geometry
