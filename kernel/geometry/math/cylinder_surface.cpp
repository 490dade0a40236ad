/*
 * Evaluates a cylinder at (u, v), reusing RadialAt's radial and tangential directions as the
 * normal and the u direction.
 */
#include "cylinder_surface.h"

namespace ov::geometry {

CylinderSample EvaluateCylinder(const CylinderSurface& cylinder, double u, double v) {
  const RadialDirections c = RadialAt(cylinder.frame, u);
  const GeoVector3 point =
      Add3(cylinder.basePoint, Add3(Scale3(c.radial, cylinder.radius), Scale3(cylinder.frame.axis, v)));
  return {point, c.radial, c.tangential};
}

}  // namespace ov::geometry
