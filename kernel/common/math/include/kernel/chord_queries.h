#pragma once
// Curve questions answered on a chain of chords instead of on the curve:
// which parameter belongs to a point, how long a piece of curve is, which
// parameter lies a given length along it. Each query subdivides the curve's
// whole range anew (once per call, shared by all points of a projection), so
// its accuracy is that of the subdivision; the answer on a chord is the
// linearly interpolated parameter.
//
// The curve is a callable giving the point at a parameter (see
// curve_subdivision.h); whatever it throws ends the query. A curve made of
// pieces names the parameters where they meet (breaks, ascending: a
// B-spline's knots; repeats and values out of order or outside the range are
// passed over); the chain
// starts from kStartChordsPerPiece chords on every piece, so that a piece
// turning through a full circle, or a curve whose middle lies on the chord
// between its ends, is never taken for straight. A curve without breaks is
// one piece. Point arrays are
// packed doubles as in the D&M interfaces (x, y, z or u, v per point).
#include <optional>
#include <span>

#include "kernel/curve_subdivision.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"

namespace ov {

inline constexpr int kStartChordsPerPiece = 4;

// ---- Chord primitives -----------------------------------------------------------

// The point of a chord closest to a point, its distance to it, its fraction
// along the chord (0 at P0, 1 at P1) and the parameter interpolated there. An
// answer within the coordinate tolerance of an end is snapped to that end.
template <class Point>
struct ChordFoot {
  Point point;
  double distance = 0.0;
  double fraction = 0.0;
  double param = 0.0;
};
using ChordFoot3 = ChordFoot<GeoVector3>;
using ChordFoot2 = ChordFoot<GeoVector2>;

ChordFoot3 ClosestPointOnSegment3(const ChordRecord3& chord, const GeoVector3& p);
ChordFoot2 ClosestPointOnSegment2(const ChordRecord2& chord, const GeoVector2& p);

// Whether the previous record's P0 and nextEnd lie on the same side of the
// plane (line in 2D) through vertex perpendicular to p - vertex; both on the
// plane counts as the same side.
bool SameSideTest3(const GeoVector3& p, const ChordRecord3& previous, const GeoVector3& vertex,
                   const GeoVector3& nextEnd);
bool SameSideTest2(const GeoVector2& p, const ChordRecord2& previous, const GeoVector2& vertex,
                   const GeoVector2& nextEnd);

// ---- Projection -------------------------------------------------------------------

// The parameter of the chain point closest to p, or nothing when every
// candidate is farther than 10000. Candidates, in walk order: at each vertex
// with a next chord, the foot on that chord (unless it is one of the chord's
// ends), then the vertex itself when p is on it, when it has no previous record
// or no next chord, or when SameSideTest holds; the last of equally near
// candidates wins. No end-point shortcut: that is the caller's.
std::optional<double> ProjectOntoChain3(const SegmentList3& chain, const GeoVector3& p);
std::optional<double> ProjectOntoChain2(const SegmentList2& chain, const GeoVector2& p);

// The curve's ends as the projection's shortcut knows them: a point equal to
// start (or else to end) within the coordinate tolerance gets first (last)
// without any subdivision. Which points these are is the curve class's choice
// (a B-spline gives its first and last poles).
template <class Point>
struct CurveEnds {
  Point start;
  Point end;
  double first = 0.0;
  double last = 0.0;
};
using CurveEnds3 = CurveEnds<GeoVector3>;
using CurveEnds2 = CurveEnds<GeoVector2>;

// For each point i of points (3 doubles each), params[i] = its end-point
// shortcut or its ProjectOntoChain3 answer over the chain of the whole range
// [first, last] (subdivided forward at most once per call, only when some
// point needs it). A point without an answer leaves params[i] as it was. On a
// throw, the parameters of the points before stay written.
// Precondition: points.size() == 3 * params.size().
void ProjectPointsByChords(CurvePoint3 curve, const CurveEnds3& ends, std::span<const double> points,
                           std::span<double> params, const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});
// The same in 2D (2 doubles per point). Precondition: points.size() == 2 * params.size().
void ProjectPointsByChords(CurvePoint2 curve, const CurveEnds2& ends, std::span<const double> points,
                           std::span<double> params, const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});

// ---- Length -----------------------------------------------------------------------

// The chain length between ta and tb, both first clamped to [first, last]
// (the callers refuse tb < ta themselves). 0 for ta = tb.
double LengthBetweenByChords(CurvePoint3 curve, double first, double last, double ta, double tb,
                             const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});
double LengthBetweenByChords(CurvePoint2 curve, double first, double last, double ta, double tb,
                             const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});

// The parameter reached by walking length along the chain from start (clamped
// to [first, last]); last when the chain ends first. Within a chord the
// parameter moves in proportion to the length walked on it.
double ParamAtLengthByChords(CurvePoint3 curve, double first, double last, double start, double length,
                             const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});
double ParamAtLengthByChords(CurvePoint2 curve, double first, double last, double start, double length,
                             const SubdivisionTolerances& tolerances = kChordQueryTolerances,
                           std::span<const double> breaks = {});

// The walks of the two length queries over a chain already built forward
// (t0 < t1 in every record), for callers that keep one; no clamping. The
// parameter walk answers last when the chain ends before the length does.
double LengthBetweenOnChain3(const SegmentList3& chain, double ta, double tb);
double LengthBetweenOnChain2(const SegmentList2& chain, double ta, double tb);
double ParamAtLengthOnChain3(const SegmentList3& chain, double start, double length, double last);
double ParamAtLengthOnChain2(const SegmentList2& chain, double start, double length, double last);

}  // namespace ov
