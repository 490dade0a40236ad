/*
 * Builds focus-directrix hyperbolas in 2D and 3D and evaluates them. Each factory normalises V and
 * slides D to the foot of the perpendicular from F. Each point is then D + t V + k N, with k taken
 * from HyperbolaOffset. In 3D, N is stored as the frame's y direction; in 2D, DirectrixNormal
 * recomputes it on every call.
 */
#include "hyperbola_curve.h"

#include <algorithm>
#include <cmath>

#include "kernel/point_ops.h"

namespace ov::geometry {

namespace {

// Serves both as the floor on returned offsets and as the tolerance for a vanishing 2d,
// discriminant or root gap.
constexpr double kMinOffset = 1e-6;

// The part of F - D perpendicular to V, as a unit vector: N.
GeoVector2 DirectrixNormal(const Hyperbola2Data& h) {
  const GeoVector2 fd = Sub2(h.focus, h.directrixPoint);
  return point_ops::Normalized(Sub2(fd, Scale2(h.directrixVector, Dot2(fd, h.directrixVector))));
}

}  // namespace

Hyperbola2Data Hyperbola2FromFocus(const GeoVector2& focus, const GeoVector2& directrixPoint,
                                   const GeoVector2& directrixVector, double eccentricity) {
  Hyperbola2Data h{focus, directrixPoint, point_ops::Normalized(directrixVector), eccentricity};
  const double along = Dot2(Sub2(focus, directrixPoint), h.directrixVector);
  // Moving D along V by (F - D) . V puts it directly under the focus, so t = 0 is there.
  h.directrixPoint = Add2(directrixPoint, Scale2(h.directrixVector, along));
  return h;
}

Hyperbola3Data Hyperbola3FromFocus(const GeoVector3& focus, const GeoVector3& directrixPoint,
                                   const GeoVector3& directrixVector, double eccentricity) {
  Hyperbola3Data h;
  h.focus = focus;
  h.eccentricity = eccentricity;
  const GeoVector3 v = Normalized3(directrixVector);
  const GeoVector3 fd = Sub3(focus, directrixPoint);
  const double along = Dot3(fd, v);
  const GeoVector3 n = Normalized3(Sub3(fd, Scale3(v, along)));
  h.frame.xDirection = v;
  h.frame.yDirection = n;
  h.frame.axis = Normalized3(Cross3(v, n));
  h.directrixPoint = Add3(directrixPoint, Scale3(v, along));
  return h;
}

double HyperbolaOffset(double t, double d, double e) {
  const double a = e * e - 1.0;
  const double c = -(t * t + d * d);
  if (a == 0.0) {
    // A parabola: the quadratic is linear in k.
    if (std::fabs(2.0 * d) < kMinOffset) return std::max(2.0 * d, kMinOffset);
    return std::max((t * t + d * d) / (2.0 * d), kMinOffset);
  }
  // The quarter discriminant: the roots are m ± q, with m = -d / a and q = sqrt(q2) / a.
  const double q2 = d * d - a * c;
  // Clearly negative means there is no real root, so the floored d stands in.
  if (q2 < -kMinOffset) return std::max(d, kMinOffset);
  const double q = std::sqrt(std::fabs(q2)) / a;
  const double m = -d / a;
  if (std::fabs(q) < kMinOffset) return std::max(m, kMinOffset);
  // Takes the larger root. For e = 2, d = 1, t = 0: a = 3 and q2 = 4, giving roots 1/3 and -1, so
  // k = 1/3.
  return std::max(m - q, m + q);
}

GeoVector2 HyperbolaPoint(const Hyperbola2Data& h, double t) {
  const GeoVector2 n = DirectrixNormal(h);
  // d is the focus's signed distance from the directrix, measured along N.
  const double d = Dot2(Sub2(h.focus, h.directrixPoint), n);
  const double k = HyperbolaOffset(t, d, h.eccentricity);
  return Add2(h.directrixPoint, Add2(Scale2(h.directrixVector, t), Scale2(n, k)));
}

GeoVector3 HyperbolaPoint(const Hyperbola3Data& h, double t) {
  const GeoVector3& n = h.frame.yDirection;
  const double d = Dot3(Sub3(h.focus, h.directrixPoint), n);
  const double k = HyperbolaOffset(t, d, h.eccentricity);
  return Add3(h.directrixPoint, Add3(Scale3(h.frame.xDirection, t), Scale3(n, k)));
}

double HyperbolaParamOfPoint(const Hyperbola2Data& h, const GeoVector2& p) {
  // Only the component along V counts; any offset along N is dropped.
  return Dot2(Sub2(p, h.directrixPoint), h.directrixVector);
}

double HyperbolaParamOfPoint(const Hyperbola3Data& h, const GeoVector3& p) {
  return Dot3(Sub3(p, h.directrixPoint), h.frame.xDirection);
}

}  // namespace ov::geometry
