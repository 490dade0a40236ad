#include "kernel/geo_vector.h"

namespace ov {

double AngleOfVector2(const GeoVector2& v) {
  if (NearlyZero(v.x) && NearlyZero(v.y)) return 0.0;
  // Measured from r = (1, 0): the 2D cross product r x v and the dot product r.v.
  const GeoVector2 r{1.0, 0.0};
  const double s = r.x * v.y - r.y * v.x;
  const double c = Dot2(r, v);
  const double angle = std::atan2(s, c);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

}  // namespace ov
