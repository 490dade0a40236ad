#pragma once
// The full ellipse in space, the math behind OVGeoEllipse3:
//   P(t)  = centre + a cos t X + b sin t Y,   t in [0, 2 pi],
//   P'(t) = -a sin t X + b cos t Y,
// with a the major radius, b the minor radius, X the unit major direction,
// Y = axis x X and the axis the unit normal of the ellipse's plane. The curve
// is closed and starts and ends at centre + a X.
#include "kernel/geo_frame.h"
#include "kernel/geo_vector.h"

namespace ov::geometry {

struct EllipseData {
  GeoFrame3 frame;  // axis: plane normal, xDirection: X, yDirection: Y
  GeoVector3 centre;
  // A new ellipse has no size; it is not usable before it is set or loaded.
  double majorRadius = 0.0;
  double minorRadius = 0.0;
};

inline constexpr double kEllipseFirst = 0.0;
inline constexpr double kEllipseLast = kTwoPi;

// The ellipse of a centre, a plane normal, a major axis (its length is a) and
// the ratio b / a. The major axis is normalised but not made perpendicular to
// the normal: callers give one in the ellipse's plane.
EllipseData EllipseFromAxes(const GeoVector3& centre, const GeoVector3& axis, const GeoVector3& majorAxis,
                            double minorMajorRatio);

// b / a; 0 for an ellipse without size.
double EllipseRatio(const EllipseData& e);

GeoVector3 EllipsePoint(const EllipseData& e, double t);
GeoVector3 EllipseDerivative(const EllipseData& e, double t);

// The parameter of p: the angle of p's part in the ellipse's plane after the
// minor direction is stretched by a / b. Exact for points on the ellipse; for
// any other point it is the ellipse point on the same stretched ray, not the
// closest one. A point on the axis gets 0. A flat ellipse (b = 0) has no
// stretch to apply and answers the end of its major axis on p's side.
double EllipseParamOfPoint(const EllipseData& e, const GeoVector3& p);

// Lengths measured on the chain of chords of the whole ellipse (subdivided
// forward with the chord-query tolerances); parameters are clamped to
// [0, 2 pi], and the parameter walk answers 2 pi when the ellipse ends first.
double EllipseLengthBetween(const EllipseData& e, double t0, double t1);
double EllipseParamAtLength(const EllipseData& e, double start, double length);

}  // namespace ov::geometry
