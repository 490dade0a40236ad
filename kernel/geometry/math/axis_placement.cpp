#include "axis_placement.h"

#include <cmath>

namespace ov::geometry {

void PlaceOnAxisAt(GeoVector3& point, GeoFrame3& frame, double value) {
  point = Scale3(frame.axis, value);
  OrthonormalizeFrame(frame, false);
}

RadialDirections RadialAt(const GeoFrame3& frame, double u) {
  const double c = std::cos(u), s = std::sin(u);
  return {Add3(Scale3(frame.xDirection, c), Scale3(frame.yDirection, s)),
          Add3(Scale3(frame.xDirection, -s), Scale3(frame.yDirection, c))};
}

AxialParams ProjectAboutAxis(const GeoVector3& point, const GeoFrame3& frame, const GeoVector3& p) {
  const GeoVector3 d = Sub3(p, point);
  const GeoVector3 along = ProjectOnto3(d, frame.axis);
  AxialParams params;
  params.v = Dot3(frame.axis, along);
  params.onAxis = Equal3(d, along);
  params.u = AngleInFrame(frame, Sub3(d, along));
  return params;
}

}  // namespace ov::geometry
