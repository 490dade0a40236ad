#pragma once
// Faces built by the real topology and geometry servers, registered into the
// test's private registry: a face on the plane z = 0, where (u, v) = (x, y),
// bounded by straight (u, v) polygons, the first the outer boundary.
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geo_box.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::faceter::testing {

using Polygon = std::vector<GeoVector2>;

// Registers OVGeometry.so and OVSolid.so (beside the test program).
void RegisterTopologyServers();

// One loop per polygon, one half-edge per side with a 2D line over the
// side's length; the face's parameter box is box.
ComPtr<IOVFace> MakePlaneFace(const std::vector<Polygon>& loops, const GeoBox2& box);
// The same on the given surface.
ComPtr<IOVFace> MakeFaceOn(const ComPtr<DMSurfaceEval>& surface, const std::vector<Polygon>& loops,
                           const GeoBox2& box);

// The geometry server's non-rational B-spline surface of the given orders,
// poles (u index fastest) and full knot vectors.
ComPtr<DMSurfaceEval> MakeSplineSurface(int orderU, int orderV, int countU, int countV,
                                        const std::vector<GeoVector3>& poles, std::vector<double> knotsU,
                                        std::vector<double> knotsV);

}  // namespace ov::faceter::testing
