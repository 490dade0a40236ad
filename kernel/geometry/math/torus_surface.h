#pragma once
// The torus as the kernel keeps it: a centre, the axis of its frame, the
// distance from the centre to the tube's centre circle (major radius) and the
// tube radius (minor radius). It is stored, compared and recognised by kind,
// never evaluated. Plain value code, no COM.
#include "kernel/geo_frame.h"
#include "surface_identity.h"

namespace ov::geometry {

struct TorusSurface {
  GeoFrame3 frame;
  GeoVector3 centre;
  double majorRadius = 0.0;  // a new torus has no size
  double minorRadius = 0.0;
};

inline SurfaceIdentity IdentityOf(const TorusSurface& t) {
  return {t.centre, t.frame.axis, {t.majorRadius, t.minorRadius}};
}

// How far the centre lies along the axis: centre . axis.
inline double OffsetAlongAxis(const TorusSurface& t) { return Dot3(t.centre, t.frame.axis); }

// Puts the centre at offset times the axis as stored, then rebuilds the frame
// from the axis alone (normalised, x = AnyPerpendicular(axis), y = axis x x):
// whatever x direction a record brought is dropped.
inline void MoveAlongAxis(TorusSurface& t, double offset) {
  t.centre = Scale3(t.frame.axis, offset);
  OrthonormalizeFrame(t.frame, false);
}

}  // namespace ov::geometry
