/*
 * Builds an ellipse from its axes, evaluates points and derivatives, and maps a point back to its
 * parameter. Lengths are measured by handing EllipsePoint to the chord queries over the fixed
 * range [kEllipseFirst, kEllipseLast]. Every function reads the same frame, whose yDirection
 * EllipseFromAxes derives as axis x X.
 */
#include "ellipse_curve.h"

#include <cmath>

#include "kernel/chord_queries.h"

namespace ov::geometry {

EllipseData EllipseFromAxes(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& majorAxis,
                            double minorMajorRatio) {
  EllipseData e;
  e.centre = centre;
  e.majorRadius = Length3(majorAxis);
  e.minorRadius = e.majorRadius * minorMajorRatio;
  e.frame.axis = Normalized3(axis);
  e.frame.xDirection = Normalized3(majorAxis);
  // This is unit length only when the normalised axis and major direction are perpendicular.
  e.frame.yDirection = Cross3(e.frame.axis, e.frame.xDirection);
  return e;
}

double EllipseRatio(const EllipseData& e) { return e.majorRadius != 0.0 ? e.minorRadius / e.majorRadius : 0.0; }

GeoVector3 EllipsePoint(const EllipseData& e, double t) {
  return Add3(e.centre, Add3(Scale3(e.frame.xDirection, e.majorRadius * std::cos(t)),
                             Scale3(e.frame.yDirection, e.minorRadius * std::sin(t))));
}

GeoVector3 EllipseDerivative(const EllipseData& e, double t) {
  return Add3(Scale3(e.frame.xDirection, -e.majorRadius * std::sin(t)),
              Scale3(e.frame.yDirection, e.minorRadius * std::cos(t)));
}

double EllipseParamOfPoint(const EllipseData& e, const GeoVector3& p) {
  const GeoVector3 d = Sub3(p, e.centre);
  // Removes the part along the normal, so a point off the plane is first projected into it.
  const GeoVector3 inPlane = Sub3(d, ProjectOnto3(d, e.frame.axis));
  if (NearlyZero(inPlane.x) && NearlyZero(inPlane.y) && NearlyZero(inPlane.z)) return 0.0;
  const double hx = Dot3(e.frame.xDirection, inPlane);
  const double hy = Dot3(e.frame.yDirection, inPlane);
  // Scaling hy by a / b maps the ellipse onto the circle of radius a, where the angle is t. For
  // example, with a = 2 and b = 1, the point (0, 1) becomes (0, 2), which gives pi/2.
  const double stretch = e.minorRadius != 0.0 ? e.majorRadius / e.minorRadius : 0.0;
  return AngleInFrame(e.frame, Add3(Scale3(e.frame.xDirection, hx), Scale3(e.frame.yDirection, stretch * hy)));
}

double EllipseLengthBetween(const EllipseData& e, double t0, double t1) {
  auto curve = [&e](double t) { return EllipsePoint(e, t); };
  return LengthBetweenByChords(curve, kEllipseFirst, kEllipseLast, t0, t1);
}

double EllipseParamAtLength(const EllipseData& e, double start, double length) {
  auto curve = [&e](double t) { return EllipsePoint(e, t); };
  return ParamAtLengthByChords(curve, kEllipseFirst, kEllipseLast, start, length);
}

}  // namespace ov::geometry
