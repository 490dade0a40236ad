/*
 * Builds the COM variants the transfer hands to the host. MakeArray creates a zero-based SAFEARRAY
 * vector, fills it through a callback while its data is locked, and only then sets it into the
 * caller's OwnedVariant. MakeDispatches fills such an array with object pointers, and MakePoint
 * passes three doubles through DoublesToVariant.
 */
#include "host_values.h"

#include <cstring>

#include "kernel/variant_vectors.h"
#include "platform/com_error.h"

namespace ov::transfer {

namespace {

// A new vector array of count elements of vt, handed to out once filled by fill.
template <class Fill>
void MakeArray(VARTYPE vt, std::size_t count, OwnedVariant& out, Fill&& fill) {
  SAFEARRAY* array = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(count));
  if (!array) throw ComError(E_OUTOFMEMORY);
  void* data = nullptr;
  // If the data cannot be locked, the new array is destroyed before throwing, so out is never
  // touched.
  if (FAILED(SafeArrayAccessData(array, &data))) {
    SafeArrayDestroy(array);
    throw ComError(E_OUTOFMEMORY);
  }
  fill(data);
  SafeArrayUnaccessData(array);
  VARIANT* target = out.Put();
  target->vt = static_cast<VARTYPE>(VT_ARRAY | vt);
  target->parray = array;
}

}  // namespace

void MakeDispatches(std::span<IDispatch* const> objects, OwnedVariant& out) {
  MakeArray(VT_DISPATCH, objects.size(), out, [&](void* data) {
    auto* slots = static_cast<IDispatch**>(data);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      // Each non-null object gets a reference that the array holds, and null entries stay null.
      slots[i] = objects[i];
      if (slots[i]) slots[i]->AddRef();
    }
  });
}

void MakePoint(const GeoVector3& point, OwnedVariant& out) {
  // The coordinates go in x, y, z order.
  const double values[3] = {point.x, point.y, point.z};
  DoublesToVariant(values, out.Put());
}

}  // namespace ov::transfer
