#pragma once
// The placement a writer holds: a 3x3 matrix stored column by column
// (element (r, c) at r + 3c) followed by a translation; it maps x to M x + t.
#include "kernel/geo_vector.h"

namespace ov {

struct GeoMatrix3 {
  double m[9] = {};
};

struct GeoTransform3 {
  GeoMatrix3 matrix{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
  GeoVector3 translation;
};

static_assert(sizeof(GeoTransform3) == 12 * sizeof(double));

// M p + t.
constexpr GeoVector3 Xform3Apply(const GeoTransform3& transform, const GeoVector3& p) {
  const double* m = transform.matrix.m;
  return {m[0] * p.x + m[3] * p.y + m[6] * p.z + transform.translation.x,
          m[1] * p.x + m[4] * p.y + m[7] * p.z + transform.translation.y,
          m[2] * p.x + m[5] * p.y + m[8] * p.z + transform.translation.z};
}

}  // namespace ov
