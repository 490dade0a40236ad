#pragma once
// The host surface of a kernel face, and the map that takes the kernel
// surface's (u, v) to the host surface's.
#include <optional>

#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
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
  bool turned = false;  // facing the other way from the kernel surface
};

// Where a face's material lies: a point of the face, the face's normal there
// (into the material) and whether the face runs against its surface.
struct FaceMaterial {
  GeoVector3 point;
  GeoVector3 inward;
  bool reversed = false;
};

// Planes, cones and cylinders become host surfaces with a computed map;
// B-spline surfaces keep the identity map; other kinds get no surface. A host
// takes a face's outside from its surface's own normal (U x V of the host's
// parameters): given the face's material, the host surface is made to face
// away from it (a plane's normal, a revolution's axis or a B-spline's u turned
// round, the map following), and `turned` says so; without it the host
// surface faces as the kernel surface does.
FaceSurface MakeFaceSurface(HostBody& body, DMSurfaceEval& surface, const std::optional<FaceMaterial>& material = {});

// The host's (u, v) of the kernel points at (0, 0), (1, 0) and (0, 1) give the
// map's translation and columns.
GeoTransform2 ParameterMap(HostSurface& host, DMSurfaceEval& surface);

}  // namespace ov
