#pragma once
// A face's loops laid out point by point so that two faces meeting at an edge
// put the same points there. Each coedge is sampled along its edge's own 3D
// curve, the same samples whichever face asks; its ends are the points of the
// edge's vertices, shared by every face round them. Each sample is then found
// on this face through the coedge's (u, v) curve, and keeps the edge's point
// as its place in space: the meshes of neighbouring faces meet along the
// same chords, point for point, with no crack and no T-junction.
//
// A coedge without an edge, or whose edge has no 3D curve to evaluate, is
// sampled along its own (u, v) curve instead.
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
#include "kernel/topology_interfaces.h"

namespace ov::faceter {

// A span of an edge is split while the cosine at its midpoint is above this:
// spans turn by about 7 degrees at most, a full circle takes 64 chords.
inline constexpr double kSharedTurningLimit = -0.998;
// An edge's chords lie within this fraction of its extent of it...
inline constexpr double kSharedEdgeDeviation = 1e-3;
// ...and a span shorter than this fraction of its deviation is not split:
// the edge's size, not a length in metres, bounds its chords.
inline constexpr double kSharedLengthFloor = 1e-3;

struct BoundaryPoint {
  GeoVector2 uv;
  GeoVector3 xyz;  // the edge's point, which uv reaches on the surface
};

// One closed chain, its last point joined back to its first (not repeated).
using BoundaryLoop = std::vector<BoundaryPoint>;

// The loop's points coedge by coedge in the loop's order, each coedge from
// its start (inclusive) to its end (the next coedge's start), made
// continuous across the surface's seam; points that repeat the one before
// in (u, v) and in space are dropped. A loop whose coedges cannot be
// enumerated is empty. Failing calls raise ComError.
BoundaryLoop SampleSharedLoop(DMLoopTopology& loop, DMSurfaceEval& surface, double borderTolerance);

// Twice the signed (u, v) area the loop runs round: above 0 counter-clockwise.
double TwiceSignedArea(const BoundaryLoop& loop);

}  // namespace ov::faceter
