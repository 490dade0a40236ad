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
#include <cmath>
#include <cstddef>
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

// The work of finding a face's edge points on its (u, v) curves, in surface
// points evaluated, against a bound that grows with the points found: a
// sound face finds each point from its first guess in a few steps, where a
// face whose curves disagree with its edges (a damaged file) searches the
// whole curve for every one. Shared by the face's loops.
struct SampleWork {
  // Evaluations a point may take on average, and those any face may take.
  static constexpr std::size_t kPerPoint = 48;
  static constexpr std::size_t kBase = 1 << 15;

  std::size_t evaluations = 0;
  std::size_t points = 0;
  // The largest deviation from its edge any chord was let keep within.
  double loosest = 0.0;
  // An edge's point lay off the face's surface by more than the coedge's
  // whole extent on it: the edge is not the face's (a damaged file), and the
  // loop cannot be laid on the surface.
  bool offSurface = false;
  bool Exceeded() const { return offSurface || evaluations > kBase + kPerPoint * points; }
};

// What a face's loops are laid to: chords within the border tolerance (and
// the edge's own share of its size), and within mostDeviation of their edge
// whatever the edge's size (a share of the face's narrow width, face_width.h).
struct LoopDivision {
  double border = 0.0;
  double mostDeviation = HUGE_VAL;
};

// The loop's points coedge by coedge in the loop's order, each coedge from
// its start (inclusive) to its end (the next coedge's start), made
// continuous across the surface's seam; points that repeat the one before
// in (u, v) and in space are dropped. A loop whose coedges cannot be
// enumerated is empty, and so is one whose work goes past its bound (then
// work.Exceeded()): the face is to be meshed another way. Failing calls
// raise ComError.
BoundaryLoop SampleSharedLoop(DMLoopTopology& loop, DMSurfaceEval& surface, const LoopDivision& division,
                              SampleWork& work);

// Twice the signed (u, v) area the loop runs round: above 0 counter-clockwise.
double TwiceSignedArea(const BoundaryLoop& loop);

}  // namespace ov::faceter
