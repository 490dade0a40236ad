#pragma once
// The argument checks of the D&M batch methods (PointsToParams, ParamsToPoints,
// GetTangents ... and their surface twins), raised as ComError in the order a
// method makes them: an empty batch first, then the arrays it needs.
#include "platform/com_error.h"
#include "platform/wintypes.h"

namespace ov::geometry {

// Count 0 is refused by the methods that check their count.
inline void RefuseEmptyBatch(ULONG count) {
  if (count == 0) throw ComError(E_INVALIDARG);
}

// Refuses the first null array with E_POINTER.
template <class... Arrays>
void RequireArrays(const Arrays*... arrays) {
  (Deref(arrays), ...);
}

// For the methods that check no count: count 0 touches no array and succeeds
// whatever the arrays are; otherwise the arrays they use must be given.
template <class... Arrays>
void RequireArraysWhenUsed(ULONG count, const Arrays*... arrays) {
  if (count > 0) RequireArrays(arrays...);
}

// Writes value into the count entries of an optional output, when it is given.
template <class T>
void FillIfGiven(T* output, ULONG count, T value) {
  if (!output) return;
  for (ULONG i = 0; i < count; ++i) output[i] = value;
}

}  // namespace ov::geometry
