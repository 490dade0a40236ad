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

// How far off an axis (a 2D circle's centre) a point still lies on it, for a
// circle of the given radius about it: the coordinate tolerance, measured by
// the point's distance (coordinate by coordinate it reaches out to 1.7 times
// the tolerance: every point of a rim a little wider than it, turned so, was
// taken for the axis); of a circle no wider than the tolerance, all of whose
// points lie within it of the axis, a billionth of the radius.
double OnAxisWithin(double radius);

// The angle of offset (in the frame's plane) about A from X towards Y, in
// [0, 2 pi); 0 when it is no longer than within (on the axis).
double AngleAboutAxis(const GeoFrame3& frame, const GeoVector3& offset, double within);
// The angle of a 2D offset from the u axis, in [0, 2 pi); 0 when it is no
// longer than within (at the centre).
double AngleAboutCentre(const GeoVector2& offset, double within);

// The (u, v) of point P about the axis: v = A . (P - B), u = the angle of the
// part of P - B off the axis, 0 when P lies on the axis, within that distance
// of it (onAxis then holds, as u says nothing there).
struct AxialParams {
  double u = 0.0;
  double v = 0.0;
  bool onAxis = false;
};
AxialParams ProjectAboutAxis(const GeoVector3& point, const GeoFrame3& frame, const GeoVector3& p, double within);

}  // namespace ov::geometry
