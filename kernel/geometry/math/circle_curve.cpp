#include "circle_curve.h"

#include <cmath>

#include "axis_placement.h"
#include "kernel/geo_constants.h"

namespace ov::geometry {

CircleSample3 EvaluateCircle(const Circle3& circle, double t) {
  const double c = std::cos(t), s = std::sin(t);
  const GeoFrame3& f = circle.frame;
  const GeoVector3 radial = Add3(Scale3(f.xDirection, c), Scale3(f.yDirection, s));
  return {Add3(circle.centre, Scale3(radial, circle.radius)),
          Add3(Scale3(f.xDirection, -s), Scale3(f.yDirection, c))};
}

CircleSample2 EvaluateCircle(const Circle2& circle, double t) {
  const double c = std::cos(t), s = std::sin(t);
  return {{circle.centre.x + circle.radius * c, circle.centre.y + circle.radius * s}, {-s, c}};
}

// Every point of a circle smaller than the coordinate tolerance (a micro
// part's rim) lies within it of the axis, and of a wider one turned so, within
// it in each coordinate: each is told by its angle all the same (taken as on
// the axis, a rim's arcs were all trimmed from 0 to 0). See OnAxisWithin.
double ProjectOntoCircle(const Circle3& circle, const GeoVector3& p) {
  const GeoVector3 offset = Sub3(p, circle.centre);
  const GeoVector3 inPlane = Sub3(offset, ProjectOnto3(offset, circle.frame.axis));
  return AngleAboutAxis(circle.frame, inPlane, OnAxisWithin(circle.radius));
}

double ProjectOntoCircle(const Circle2& circle, const GeoVector2& p) {
  return AngleAboutCentre(Sub2(p, circle.centre), OnAxisWithin(circle.radius));
}

GeoBox3 CircleExtents(const Circle3& circle) {
  double half[3];
  for (int i = 0; i < 3; ++i) {
    const GeoVector3 e = UnitAxis3(i);
    const GeoVector3 u = Sub3(e, ProjectOnto3(e, circle.frame.axis));
    if (NearlyZero(u.x) && NearlyZero(u.y) && NearlyZero(u.z)) {
      half[i] = 0.0;  // the world axis is the circle's axis: the circle is flat across it
      continue;
    }
    const GeoVector3 n = Normalized3(u);
    const double along[3] = {n.x, n.y, n.z};
    half[i] = std::fabs(circle.radius * along[i]);
  }
  const GeoVector3 h{half[0], half[1], half[2]};
  return GeoBox3::FromPoints(Sub3(circle.centre, h), Add3(circle.centre, h));
}

double CircleLengthBetween(double radius, double t0, double t1) {
  return t0 < t1 ? radius * (t1 - t0) : radius * (t1 + kTwoPi - t0);
}

}  // namespace ov::geometry
