#pragma once
// Boundary discretisation: a face's trimming loop becomes a closed chain of
// (u, v) chords whose image on the surface stays within the border tolerance
// of the trimming curves, continuous across the surface's periodic seam. The
// same span subdivision samples the grid sampler's iso lines.
//
// Shorthand: uvA, uvB are a span's ends in parameter space, PA, PB their
// surface points, tA, tB the curve parameters there; M is the span's midpoint.
// The chords written here always have t0 = t1 = 0: the curve parameters are
// not kept.
//
// Every failing surface, curve or host call is raised as ComError with its
// HRESULT; the chords appended until then stay in the list.
#include "kernel/curve_subdivision.h"
#include "kernel/dm_eval.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"
#include "kernel/topology_interfaces.h"

namespace ov {


// The constants of a loop's discretisation.
inline constexpr double kTurningLimit = -0.98;  // split while the cosine at the midpoint is above it
inline constexpr double kLengthFloor = 1e-7;    // a span with both halves shorter is never split
inline constexpr double kSeamGap = 5e-5;        // a loop whose every gap is within it is left as it is
// The length floor is a length in metres: a curve smaller than it (a pin's
// circle on a part a tenth of a millimetre across) would never be split and
// stay one chord. Where a caller asks, the floor is held to at most this
// share of the curve's (or the loop's) own size; anything larger than a
// thousand floors keeps the floor as given.
inline constexpr double kFloorShareOfSize = 1e-3;

// The floor held to at most share times size when share is above 0 and size
// is a finite positive number; else the floor as given.
double FloorForSize(double floor, double size, double share);

// Halvings of a starting span after which a span is kept whole, without its
// midpoint being evaluated. An evaluator that jumps (or a span whose midpoint
// parameter meets an end in floating point while the straight (u, v) chord
// still deviates) would otherwise be split for ever.
inline constexpr int kMaxSpanDepth = kMaxSubdivisionDepth;
// Nor is a span split once its starting span's chords would outnumber its
// limit: the tolerances and the chord count follow the size of the starting
// span's surface image against the extent (ChordLimitsFor in
// curve_subdivision.h), so that a tolerance of 0 (or one far below the
// evaluators' own precision) cannot ask for a number of chords that grows
// without end. The chain still runs whole from the starting span's first end
// to its last. A loop's extent is the box of its coedges' ends on the surface.

// One direction's period; period 0 means the direction does not repeat.
struct SurfacePeriod {
  double period = 0.0;
  double start = 0.0;  // where a period starts
};

struct SurfacePeriods {
  SurfacePeriod u;
  SurfacePeriod v;
};

// One end of a span.
struct SpanEnd {
  GeoVector2 uv;
  GeoVector3 point;  // the surface point at uv
  double t = 0.0;    // the curve parameter at uv
};

// What a span subdivision judges by.
struct SurfaceSubdivision {
  DMSurfaceEval* surface = nullptr;  // required
  DMCurve2Eval* curve = nullptr;     // null: the span is the straight (u, v) segment
  // The seam correction of a span runs only with this set; loops set it when
  // the u period is not 0 (a v period alone does not).
  bool periodic = false;
  SurfacePeriods periods;
  SubdivisionTolerances tolerances{0.0, kTurningLimit, kLengthFloor};  // deviation, turning limit, length floor
  // Above 0: the length floor is held to at most this share of the starting
  // span's size (FloorForSize).
  double floorShareOfSize = 0.0;
};

// ---- Surface queries --------------------------------------------------------

// The surface point at uv (ParamsToPoints with a count of 1).
GeoVector3 SurfacePointAt(DMSurfaceEval& surface, const GeoVector2& uv);

// The surface's periods from DMSurfaceEval::GetPeriodicity; when the surface
// answers E_NOTIMPL, from the host's parameterisation record instead.
SurfacePeriods ReadSurfacePeriods(DMSurfaceEval& surface);

// ---- Discretisation -----------------------------------------------------------

// Appends the loop's chords, coedge by coedge in the loop's order, made
// continuous across the seam; each coedge's chords follow its size against
// the loop's extent. A loop whose coedges cannot be enumerated appends
// nothing. With floorShare above 0 the length floor is held to that share of
// the loop's size (the box of its coedges' ends and midpoints on the surface).
void DiscretizeLoop(SegmentList2& polyline, DMLoopTopology& loop, DMSurfaceEval& surface, double borderTolerance,
                    double turningLimit, double lengthFloor, double floorShare = 0.0);

// Appends one coedge's chords, from the first to the last parameter its curve
// reports. how.curve is ignored: the coedge's curve is used.
void DiscretizeCoedge(SegmentList2& polyline, DMCurve2Eval& curve, const SurfaceSubdivision& how);

// Subdivides the span from a to b and appends its chords in order from a to b.
void SubdivideCurveOnSurface(SegmentList2& polyline, const SurfaceSubdivision& how, const SpanEnd& a, const SpanEnd& b);

// Closes the jumps of a loop's chain across the seam: every record after a
// jump of one period (within tolerance) is shifted by that period, so the
// chain may run past the period box. The first record never moves.
void UnwrapPeriodicLoop(SegmentList2& polyline, DMSurfaceEval& surface, double tolerance);

}  // namespace ov
