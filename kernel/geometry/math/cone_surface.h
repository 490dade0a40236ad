#pragma once
// The infinite circular cone. Plain value code, no COM.
//
//   B  base point on the axis, where the radius is r (v = 0 there)
//   A  the unit axis, pointing the way the cone widens; X and Y the frame
//   s  the slope tan(half angle), kept beside the half angle
//   c(u) = cos u X + sin u Y
//   S(u, v) = B + (r + v s) c(u) + v A; u is periodic (2 pi), v unbounded
#include <cmath>

#include "axis_placement.h"

namespace ov::geometry {

struct ConeSurface {
  GeoVector3 basePoint{0.0, 0.0, 1.0};  // not the origin
  GeoFrame3 frame;
  double radius = 1.0;
  double halfAngle = 45.0;  // radians, as stored: not 45 degrees
  double slope = std::tan(45.0);
};

// Sets the half angle and the slope that goes with it.
void SetConeHalfAngle(ConeSurface& cone, double halfAngle);

// One evaluation: the point and the unit normal (c(u) - s A) / sqrt(1 + s^2),
// which points away from the axis where r + v s is positive and does not
// depend on v.
struct ConeSample {
  GeoVector3 point;
  GeoVector3 normal;
};

// The core evaluator.
ConeSample EvaluateCone(const ConeSurface& cone, double u, double v);

// The axial (u, v) of p. v is the axial coordinate of p itself, not of the
// closest point on the cone's slanted surface. On the axis within the
// coordinate tolerance by distance, whatever the radius: the cone's circles
// shrink to nothing at its apex, which has to stay on the axis.
inline AxialParams ProjectOntoCone(const ConeSurface& cone, const GeoVector3& p) {
  return ProjectAboutAxis(cone.basePoint, cone.frame, p, kCoordinateTolerance);
}

}  // namespace ov::geometry
