#pragma once
// GeoVectors in the packed double arrays that the custom setters take and the
// D&M methods fill: vector i of a 3D array starts at 3 i, of a 2D array at 2 i.
#include <cstddef>

#include "kernel/geo_vector.h"

namespace ov {

inline GeoVector3 LoadVector3(const double* array, std::size_t i = 0) {
  const double* a = array + 3 * i;
  return {a[0], a[1], a[2]};
}

inline void StoreVector3(double* array, std::size_t i, const GeoVector3& v) {
  double* a = array + 3 * i;
  a[0] = v.x, a[1] = v.y, a[2] = v.z;
}

inline GeoVector2 LoadVector2(const double* array, std::size_t i = 0) {
  const double* a = array + 2 * i;
  return {a[0], a[1]};
}

inline void StoreVector2(double* array, std::size_t i, const GeoVector2& v) {
  double* a = array + 2 * i;
  a[0] = v.x, a[1] = v.y;
}

}  // namespace ov
