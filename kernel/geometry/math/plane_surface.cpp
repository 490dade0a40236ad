#include "plane_surface.h"

#include <algorithm>
#include <cmath>

namespace ov::geometry {

namespace {

// The part of N off the world z axis, and its length.
struct Horizontal {
  GeoVector3 h;
  double length;
};
Horizontal HorizontalPart(const GeoVector3& normal) {
  const GeoVector3 h{normal.x, normal.y, 0.0};
  return {h, Length3(h)};
}

}  // namespace

GeoVector3 PlanePoint(const PlaneSurface& plane, double u, double v) {
  return Add3(plane.origin, Add3(Scale3(plane.frame.xDirection, u), Scale3(plane.frame.yDirection, v)));
}

GeoVector2 ProjectOntoPlane(const PlaneSurface& plane, const GeoVector3& p) {
  const GeoFrame3& f = plane.frame;
  const GeoVector3 d = Sub3(p, plane.origin);
  const GeoVector3 inPlane = Sub3(d, ProjectOnto3(d, f.axis));
  const GeoVector3 alongX = ProjectOnto3(inPlane, f.xDirection);
  return {Dot3(f.xDirection, alongX), Dot3(Sub3(inPlane, alongX), f.yDirection)};
}

double NormalAzimuth(const GeoVector3& normal) {
  if (NearlyZero(normal.x) && NearlyZero(normal.y)) return 0.0;
  const double angle = std::atan2(normal.y, normal.x);
  return angle < 0.0 ? angle + kTwoPi : angle;
}

double NormalPolarAngle(const GeoVector3& normal) {
  // A loaded normal may be a rounding longer than unit; that is still along z.
  const double offZ = std::sqrt(std::max(0.0, 1.0 - normal.z * normal.z));
  return std::atan2(offZ, normal.z);
}

void SetNormalAzimuth(PlaneSurface& plane, double azimuth) {
  GeoVector3& n = plane.frame.axis;
  const double r = HorizontalPart(n).length;
  n = {r * std::cos(azimuth), r * std::sin(azimuth), n.z};
  OrthonormalizeFrame(plane.frame, false);
}

void SetNormalPolarAngle(PlaneSurface& plane, double polar) {
  GeoVector3& n = plane.frame.axis;
  auto [h, r] = HorizontalPart(n);
  if (NearlyZero(r)) {
    // A normal along z has no azimuth to keep: tilt it towards world x.
    h = UnitAxis3(0);
    r = 1.0;
  }
  n = Add3(Scale3(h, std::fabs(std::sin(polar)) / r), Scale3(UnitAxis3(2), std::cos(polar)));
  OrthonormalizeFrame(plane.frame, false);
}

}  // namespace ov::geometry
