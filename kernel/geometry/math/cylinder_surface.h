#pragma once
// The infinite circular cylinder. Plain value code, no COM.
//
//   B  base point on the axis (v = 0 there), A the unit axis, X and Y the frame
//   c(u) = cos u X + sin u Y, the unit direction away from the axis at angle u
//   S(u, v) = B + r c(u) + v A; u is periodic (2 pi), v unbounded
#include "axis_placement.h"

namespace ov::geometry {

struct CylinderSurface {
  GeoVector3 basePoint{0.0, 0.0, 1.0};  // not the origin
  GeoFrame3 frame;
  double radius = 1.0;
};

// One evaluation: the point, c(u) (the unit normal) and c(u + pi/2) (the unit
// u direction; dS/du = r c(u + pi/2), dS/dv = A).
struct CylinderSample {
  GeoVector3 point;
  GeoVector3 normal;
  GeoVector3 uDirection;
};

// The core evaluator.
CylinderSample EvaluateCylinder(const CylinderSurface& cylinder, double u, double v);

// The exact orthogonal projection: the axial (u, v) of p (ProjectAboutAxis),
// on the axis as near it as on the axis of a circle of the cylinder's radius.
inline AxialParams ProjectOntoCylinder(const CylinderSurface& cylinder, const GeoVector3& p) {
  return ProjectAboutAxis(cylinder.basePoint, cylinder.frame, p, OnAxisWithin(cylinder.radius));
}

}  // namespace ov::geometry
