#pragma once
// A point on an axis with a frame about that axis: how the cylinder and the
// cone (and the sphere and torus) are placed, and how the plane's origin sits
// on its normal. Plain value code, no COM.
//
//   B  the point on the axis (base point, centre or origin)
//   A  the unit axis (the plane's normal), X and Y the frame's directions
//   u  the angle about A from X towards Y, v the signed distance along A from B
#include "kernel/geo_frame.h"

namespace ov::geometry {

// B . A: the signed distance of the plane through B normal to A from the world
// origin ("distance to origin").
inline double DistanceToOrigin(const GeoVector3& point, const GeoVector3& axis) { return Dot3(point, axis); }

// Slides B along A until DistanceToOrigin is value.
inline GeoVector3 SlideToDistance(const GeoVector3& point, const GeoVector3& axis, double value) {
  return Add3(point, Scale3(axis, value - DistanceToOrigin(point, axis)));
}

// Puts B at value A (on the axis line through the world origin) and resets the
// frame to the default one about the normalised axis.
void PlaceOnAxisAt(GeoVector3& point, GeoFrame3& frame, double value);

// cos u X + sin u Y and its quarter turn -sin u X + cos u Y.
struct RadialDirections {
  GeoVector3 radial;
  GeoVector3 tangential;
};
RadialDirections RadialAt(const GeoFrame3& frame, double u);

// The (u, v) of point P about the axis: v = A . (P - B), u = the angle of the
// part of P - B off the axis, 0 when P lies on the axis (onAxis then holds, as
// u says nothing there).
struct AxialParams {
  double u = 0.0;
  double v = 0.0;
  bool onAxis = false;
};
AxialParams ProjectAboutAxis(const GeoVector3& point, const GeoFrame3& frame, const GeoVector3& p);

}  // namespace ov::geometry
