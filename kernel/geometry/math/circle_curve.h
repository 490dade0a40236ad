#pragma once
// The full circle, in space and in a surface's parameter plane. Plain value
// code: no COM, nothing allocates.
//
//   M  centre, r radius, X and Y the directions of the frame (3D only)
//   t  the angle in radians over [0, 2 pi], from X towards Y (from the u axis in 2D)
//   P(t) = M + r (cos t X + sin t Y),   T(t) = -sin t X + cos t Y (unit tangent)
#include "kernel/geo_box.h"
#include "kernel/geo_frame.h"

namespace ov::geometry {

struct Circle3 {
  GeoFrame3 frame;  // axis (0, 0, 1), X (1, 0, 0), Y (0, 1, 0)
  GeoVector3 centre;
  double radius = 1.0;  // kept as given, whatever its sign
};

struct Circle2 {
  GeoVector2 centre;
  double radius = 1.0;
};

struct CircleSample3 {
  GeoVector3 point;
  GeoVector3 tangent;
};
struct CircleSample2 {
  GeoVector2 point;
  GeoVector2 tangent;
};

// The core evaluators: P(t) and T(t).
CircleSample3 EvaluateCircle(const Circle3& circle, double t);
CircleSample2 EvaluateCircle(const Circle2& circle, double t);

// The parameter of the circle point closest to p, in [0, 2 pi): the angle of
// p's offset from M in the circle's plane, 0 for a point on the axis (3D) or
// at the centre (2D): within the coordinate tolerance of it by distance, or a
// billionth of the radius of a circle smaller than that (OnAxisWithin).
double ProjectOntoCircle(const Circle3& circle, const GeoVector3& p);
double ProjectOntoCircle(const Circle2& circle, const GeoVector2& p);

// The exact box of the 3D circle: along each world axis it reaches
// r sqrt(1 - a_i^2) either side of M, a being the unit axis.
GeoBox3 CircleExtents(const Circle3& circle);

// Arc length walking forwards (increasing t) from t0 to t1, wrapping once
// through 2 pi when t1 is not past t0, so equal parameters give the whole
// circumference.
double CircleLengthBetween(double radius, double t0, double t1);

// The parameter reached by walking length along the circle from start; not
// wrapped into [0, 2 pi].
inline double CircleParamAtLength(double radius, double start, double length) { return start + length / radius; }

}  // namespace ov::geometry
