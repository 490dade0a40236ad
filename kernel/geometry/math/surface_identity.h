#pragma once
// What makes two analytic surfaces of one kind the same surface: a point (the
// plane's origin, the base point of a cylinder or cone, the centre of a sphere
// or torus), the axis or normal, and up to two sizes (radii, half angle).
// Surface unification merges faces whose surfaces agree on all of it.
#include <array>

#include "kernel/geo_vector.h"

namespace ov::geometry {

struct SurfaceIdentity {
  GeoVector3 point;
  GeoVector3 axis;
  // Sizes a kind does not have stay 0 on both sides.
  std::array<double, 2> sizes{};
};

// Points and axes agree within the coordinate tolerance; sizes must be exactly
// equal, because a radius is a stored value, not a measured one. The x
// directions of the frames never count: two coplanar planes rotated against
// each other are one surface.
inline bool SameSurface(const SurfaceIdentity& a, const SurfaceIdentity& b) {
  return Equal3(a.point, b.point) && Equal3(a.axis, b.axis) && a.sizes == b.sizes;
}

}  // namespace ov::geometry
