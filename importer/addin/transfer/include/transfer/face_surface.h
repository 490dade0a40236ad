#pragma once
// The host surface of a kernel face, and the map that takes the kernel
// surface's (u, v) to the host surface's.
#include "kernel/dm_eval.h"
#include "platform/com_ptr.h"
#include "platform/host.h"
#include "writer/geo_transform.h"

namespace ov {

struct FaceSurface {
  ComPtr<HostSurface> surface;  // none for a kind the host is not given
  GeoTransform2 map;            // identity unless computed
  bool map_computed = false;
  bool map_applies_to_2d = false;
  bool bspline = false;
};

// Planes, cones and cylinders become host surfaces with a computed map;
// B-spline surfaces keep the identity map; other kinds get no surface.
FaceSurface MakeFaceSurface(HostBody& body, DMSurfaceEval& surface);

// The host's (u, v) of the kernel points at (0, 0), (1, 0) and (0, 1) give the
// map's translation and columns.
GeoTransform2 ParameterMap(HostSurface& host, DMSurfaceEval& surface);

}  // namespace ov
