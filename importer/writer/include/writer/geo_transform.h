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

}  // namespace ov
