#pragma once
// The hyperbola by focus, directrix and eccentricity, the math behind
// OVGeoHyperbola2 and OVGeoHyperbola3.
//
// Shorthand: F the focus, D the foot of the perpendicular from F on the
// directrix, V the unit directrix direction, N the unit normal of the
// directrix pointing towards F, d = (F - D) . N the focus's distance from the
// directrix, e the eccentricity. A parameter t is a position along the
// directrix; the curve point there is
//   P(t) = D + t V + k N,
// where the offset k solves (e^2 - 1) k^2 + 2 d k - (t^2 + d^2) = 0, the points
// whose distance to F is e times their distance to the directrix, taking the
// branch that surrounds the focus. In 2D, N is computed at each evaluation
// from F, D and V; in 3D it is the stored frame's y direction.
#include "kernel/geo_frame.h"
#include "kernel/geo_vector.h"

namespace ov::geometry {

struct Hyperbola2Data {
  GeoVector2 focus;
  GeoVector2 directrixPoint;
  GeoVector2 directrixVector;
  // A new hyperbola is not usable before it is set or loaded.
  double eccentricity = 0.0;
};

struct Hyperbola3Data {
  GeoFrame3 frame;  // axis V x N (the plane normal), xDirection V, yDirection N
  GeoVector3 focus;
  GeoVector3 directrixPoint;
  double eccentricity = 0.0;
};

// The hyperbola of a focus, any point and direction of the directrix and an
// eccentricity (the caller checks e > 1): V is normalised, D moved to the foot
// of the perpendicular from F and, in 3D, the frame built from V and N.
Hyperbola2Data Hyperbola2FromFocus(const GeoVector2& focus, const GeoVector2& directrixPoint,
                                   const GeoVector2& directrixVector, double eccentricity);
Hyperbola3Data Hyperbola3FromFocus(const GeoVector3& focus, const GeoVector3& directrixPoint,
                                   const GeoVector3& directrixVector, double eccentricity);

// The offset k of the curve point at t from the directrix. Degenerate data (e
// at most 1, a focus within the tolerance of the directrix), which only records
// loaded with such values carry, take fallbacks that keep k finite where
// possible and never below 1e-6, except on the regular branch.
double HyperbolaOffset(double t, double d, double e);

GeoVector2 HyperbolaPoint(const Hyperbola2Data& h, double t);
GeoVector3 HyperbolaPoint(const Hyperbola3Data& h, double t);

// t = (p - D) . V: exact for points of the curve; any other point gets the
// parameter of the curve point with the same foot on the directrix.
double HyperbolaParamOfPoint(const Hyperbola2Data& h, const GeoVector2& p);
double HyperbolaParamOfPoint(const Hyperbola3Data& h, const GeoVector3& p);

}  // namespace ov::geometry
