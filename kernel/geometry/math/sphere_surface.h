#pragma once
// The sphere as the kernel keeps it: a centre, a radius and a frame that only
// a loaded record sets. It is stored, compared and recognised by kind, never
// evaluated. Plain value code, no COM.
#include "kernel/geo_frame.h"
#include "surface_identity.h"

namespace ov::geometry {

struct SphereSurface {
  GeoFrame3 frame;
  GeoVector3 centre;
  double radius = 0.0;  // a new sphere has no size
};

// Centre, axis and radius: two spheres that differ only in their axes are
// not the same surface.
inline SurfaceIdentity IdentityOf(const SphereSurface& s) { return {s.centre, s.frame.axis, {s.radius, 0.0}}; }

}  // namespace ov::geometry
