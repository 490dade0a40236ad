#include "axis_placement.h"

#include <cmath>

namespace ov::geometry {

namespace {

// Of a circle no wider than the coordinate tolerance, a point lies on the
// axis only this near it, as a share of the radius.
constexpr double kOnSmallAxisShare = 1e-9;

// The angles are those of AngleInFrame and AngleOfVector2 off the axis, to
// the last bit; only the test for the axis differs.
double AngleOffAxis(const GeoFrame3& frame, const GeoVector3& offset) {
  const double angle =
      std::atan2(Dot3(Cross3(frame.xDirection, offset), frame.axis), Dot3(frame.xDirection, offset));
  return angle < 0.0 ? angle + kTwoPi : angle;
}

}  // namespace

void PlaceOnAxisAt(GeoVector3& point, GeoFrame3& frame, double value) {
  point = Scale3(frame.axis, value);
  OrthonormalizeFrame(frame, false);
}

RadialDirections RadialAt(const GeoFrame3& frame, double u) {
  const double c = std::cos(u), s = std::sin(u);
  return {Add3(Scale3(frame.xDirection, c), Scale3(frame.yDirection, s)),
          Add3(Scale3(frame.xDirection, -s), Scale3(frame.yDirection, c))};
}

double OnAxisWithin(double radius) {
  const double r = std::abs(radius);
  return r <= kCoordinateTolerance ? kOnSmallAxisShare * r : kCoordinateTolerance;
}

double AngleAboutAxis(const GeoFrame3& frame, const GeoVector3& offset, double within) {
  return Length3(offset) > within ? AngleOffAxis(frame, offset) : 0.0;
}

double AngleAboutCentre(const GeoVector2& offset, double within) {
  if (!(Length2(offset) > within)) return 0.0;
  const GeoVector2 r{1.0, 0.0};
  const double angle = std::atan2(r.x * offset.y - r.y * offset.x, Dot2(r, offset));
  return angle < 0.0 ? angle + kTwoPi : angle;
}

AxialParams ProjectAboutAxis(const GeoVector3& point, const GeoFrame3& frame, const GeoVector3& p, double within) {
  const GeoVector3 d = Sub3(p, point);
  const GeoVector3 along = ProjectOnto3(d, frame.axis);
  const GeoVector3 offAxis = Sub3(d, along);
  AxialParams params;
  params.v = Dot3(frame.axis, along);
  params.onAxis = !(Length3(offAxis) > within);
  params.u = params.onAxis ? 0.0 : AngleOffAxis(frame, offAxis);
  return params;
}

}  // namespace ov::geometry
