#pragma once
// The unbounded plane. Plain value code, no COM.
//
//   O  origin, the point at (u, v) = (0, 0)
//   N  the unit normal (the frame's axis), X and Y the in-plane directions
//   S(u, v) = O + u X + v Y, u and v unbounded
#include "kernel/geo_frame.h"

namespace ov::geometry {

struct PlaneSurface {
  GeoVector3 origin;
  GeoFrame3 frame;  // N (0, 0, 1), X (1, 0, 0), Y (0, 1, 0)
};

// The core evaluator; the derivatives are X and Y everywhere.
GeoVector3 PlanePoint(const PlaneSurface& plane, double u, double v);

// The (u, v) of the orthogonal projection of p, in closed form.
GeoVector2 ProjectOntoPlane(const PlaneSurface& plane, const GeoVector3& p);

// ---- The normal as two world angles ------------------------------------------
// Azimuth: the angle of (N.x, N.y) about the world z axis from the world x
// axis, in [0, 2 pi); 0 for a normal along z. Polar angle: the angle of N from
// the world z axis, in [0, pi].
double NormalAzimuth(const GeoVector3& normal);
double NormalPolarAngle(const GeoVector3& normal);

// Turn N to the azimuth (keeping its length off z and its z) or to the polar
// angle (keeping its azimuth), then give the plane the default frame of the
// new normal. The origin stays.
void SetNormalAzimuth(PlaneSurface& plane, double azimuth);
void SetNormalPolarAngle(PlaneSurface& plane, double polar);

}  // namespace ov::geometry
