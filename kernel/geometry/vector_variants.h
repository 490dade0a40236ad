#pragma once
// Point and vector properties of the dual interfaces (Origin, Direction,
// Center ...) as VARIANT arrays of 3 or 2 doubles, on top of the conversions
// of variant_vectors.h. Failures are raised as ComError.
#include "kernel/geo_vector.h"
#include "kernel/variant_vectors.h"

namespace ov::geometry {

inline GeoVector3 VariantToVector3(const VARIANT& value) {
  double xyz[3];
  VariantToDoubles(value, xyz);
  return {xyz[0], xyz[1], xyz[2]};
}

inline GeoVector2 VariantToVector2(const VARIANT& value) {
  double xy[2];
  VariantToDoubles(value, xy);
  return {xy[0], xy[1]};
}

inline void VectorToVariant(const GeoVector3& v, VARIANT* result) {
  const double xyz[] = {v.x, v.y, v.z};
  DoublesToVariant(xyz, result);
}

inline void VectorToVariant(const GeoVector2& v, VARIANT* result) {
  const double xy[] = {v.x, v.y};
  DoublesToVariant(xy, result);
}

}  // namespace ov::geometry
