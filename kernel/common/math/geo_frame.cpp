#include "kernel/geo_frame.h"

#include <cmath>

namespace ov {

namespace {

// After one Gram-Schmidt step on unit vectors, rounding leaves a residue of
// about 1e-16 when x was parallel to the axis. Normalising that residue would
// give a direction that is neither meaningful nor perpendicular; anything
// longer than this carries a real direction.
constexpr double kParallelResidue = 1e-12;

}  // namespace

void OrthonormalizeFrame(GeoFrame3& frame, bool useGivenX) {
  frame.axis = Normalized3(frame.axis);
  bool haveX = false;
  if (useGivenX) {
    GeoVector3 x = Normalized3(frame.xDirection);
    SubInPlace3(x, Scale3(frame.axis, Dot3(x, frame.axis)));
    if (Length3(x) > kParallelResidue) {
      frame.xDirection = Normalized3(x);
      haveX = true;
    }
  }
  if (!haveX) frame.xDirection = AnyPerpendicular(frame.axis);
  frame.yDirection = Cross3(frame.axis, frame.xDirection);
}

GeoVector3 AnyPerpendicular(const GeoVector3& a) {
  const GeoVector3 candidate =
      std::fabs(a.z) > kCoordinateTolerance ? GeoVector3{a.z, 0.0, -a.x} : GeoVector3{-a.y, a.x, 0.0};
  const double length = Length3(candidate);
  if (!(length > 0.0) || !std::isfinite(length)) return UnitAxis3(0);
  return DivScalar3(candidate, length);
}

double AngleInFrame(const GeoFrame3& frame, const GeoVector3& v) {
  if (NearlyZero(v.x) && NearlyZero(v.y) && NearlyZero(v.z)) return 0.0;
  const double s = Dot3(Cross3(frame.xDirection, v), frame.axis);
  const double c = Dot3(frame.xDirection, v);
  const double angle = std::atan2(s, c);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

GeoVector3 PointOnCircleInFrame(const GeoFrame3& frame, double t) {
  return Add3(Scale3(frame.xDirection, std::cos(t)), Scale3(frame.yDirection, std::sin(t)));
}

GeoVector3 CirclePointAt3(const GeoVector3& centre, const GeoFrame3& frame, double radius, double t) {
  return Add3(centre, Scale3(PointOnCircleInFrame(frame, t), radius));
}

}  // namespace ov
