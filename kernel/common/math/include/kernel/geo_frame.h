#pragma once
// Orthonormal right-handed frames and the angle and circle helpers that use them.
#include "kernel/geo_vector.h"

namespace ov {

// axis, xDirection, yDirection with yDirection = axis x xDirection. Stream
// records write the three vectors in this order. A new frame is the standard
// one, which OrthonormalizeFrame also makes from the axis (0, 0, 1).
struct GeoFrame3 {
  GeoVector3 axis{0.0, 0.0, 1.0};
  GeoVector3 xDirection{1.0, 0.0, 0.0};
  GeoVector3 yDirection{0.0, 1.0, 0.0};
};
static_assert(sizeof(GeoFrame3) == 9 * sizeof(double));

// Makes the frame orthonormal in place: normalises the axis, then either keeps
// the given x direction made perpendicular to the axis (useGivenX) or takes
// AnyPerpendicular(axis); y = axis x x. Degenerate input never produces NaN: a
// zero axis stays zero, and a given x that is zero or parallel to the axis is
// replaced by AnyPerpendicular(axis).
void OrthonormalizeFrame(GeoFrame3& frame, bool useGivenX);

// A unit vector perpendicular to a: (a.z, 0, -a.x) when |a.z| > tolerance, else
// (-a.y, a.x, 0), normalised. When that candidate is zero (a has no x and y
// and at most a tolerance of z), the x axis, which is perpendicular to it.
GeoVector3 AnyPerpendicular(const GeoVector3& a);

// The angle of v about the frame axis from xDirection towards yDirection, in
// [0, 2 pi); 0 for a vector within the tolerance of zero. v's component along
// the axis does not count.
double AngleInFrame(const GeoFrame3& frame, const GeoVector3& v);

// cos(t) xDirection + sin(t) yDirection.
GeoVector3 PointOnCircleInFrame(const GeoFrame3& frame, double t);

// centre + radius PointOnCircleInFrame(frame, t).
GeoVector3 CirclePointAt3(const GeoVector3& centre, const GeoFrame3& frame, double radius, double t);

}  // namespace ov
