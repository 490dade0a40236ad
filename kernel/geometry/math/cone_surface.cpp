/*
 * Evaluates points and unit normals on a cone. EvaluateCone reads the stored slope rather than the
 * half angle, so SetConeHalfAngle keeps the two in step.
 */
#include "cone_surface.h"

namespace ov::geometry {

void SetConeHalfAngle(ConeSurface& cone, double halfAngle) {
  cone.halfAngle = halfAngle;
  cone.slope = std::sin(halfAngle) / std::cos(halfAngle);
}

ConeSample EvaluateCone(const ConeSurface& cone, double u, double v) {
  const GeoVector3& axis = cone.frame.axis;
  const GeoVector3 c = RadialAt(cone.frame, u).radial;
  const GeoVector3 point = Add3(cone.basePoint, Add3(Scale3(c, cone.radius + v * cone.slope), Scale3(axis, v)));
  // Because c is perpendicular to the axis, |c - sA| is sqrt(1 + s^2), and dividing by it makes
  // the normal unit length.
  const GeoVector3 normal = DivScalar3(Sub3(c, Scale3(axis, cone.slope)), std::sqrt(1.0 + cone.slope * cone.slope));
  return {point, normal};
}

}  // namespace ov::geometry
