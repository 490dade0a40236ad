#pragma once
// Adaptive subdivision of a parametric curve into a chain of chords. The curve
// is seen only through a callable that answers the point at a parameter, so the
// same code serves every curve class, the topology's edges and the faceter.
//
// A span (ta, Pa) to (tb, Pb) is judged at its midpoint m = (ta + tb) / 2,
// Pm = curve(m), with the half-chords A = Pa - Pm and B = Pb - Pm:
//   - both |A| and |B| below the short-span tolerance: a leaf;
//   - else cos(A, B) above the cosine limit: split at m;
//   - else the part of A perpendicular to Pb - Pa longer than the deviation
//     tolerance (with gaugeSkewedMidpoint, that part scaled up where Pm lies
//     off the chord's middle): split at m; otherwise a leaf.
// Left halves come before right halves, so the records come out in chain order
// from the span's start to its end. A straight piece is one record; a closed
// curve handed over its whole range is always split at least once (A = B).
// A span whose midpoint coincides with one end has no defined cosine and
// becomes a leaf.
//
// Splitting also stops after kMaxSubdivisionDepth halvings; a span at the
// limit becomes one chord without its midpoint being evaluated. Without it, a
// discontinuous evaluator keeps splitting the span around its jump until the
// midpoint meets an end in floating point, which for a step at parameter 0
// takes 537 halvings. The limit bounds the depth (the pending spans live in a
// fixed array, not on the call stack), not the count: an evaluator that jumps
// everywhere can still fill 2^depth records.
//
// Every evaluation is one call of the callable. Anything it throws (the COM
// adapters throw ComError with the evaluator's HRESULT) ends the subdivision
// at once; the records appended until then stay in the list.
#include <cstdint>
#include <optional>
#include <span>

#include "kernel/function_ref.h"
#include "kernel/geo_vector.h"
#include "kernel/segment_list.h"

namespace ov {

using CurvePoint3 = FunctionRef<GeoVector3(double)>;
using CurvePoint2 = FunctionRef<GeoVector2(double)>;

struct SubdivisionTolerances {
  double deviation;    // largest distance of a span's midpoint from its chord
  double cosineLimit;  // a span is split while the cosine at its midpoint is above this
  double shortSpan;    // a span with both half-chords shorter than this is never split
  // Given by a drawing, which must stay bounded whatever a file holds: the
  // size of the model the curve belongs to (the diagonal of its box), or 0
  // when it is not known, and the curve's own size stands in for it then.
  // The curve's chords are then budgeted by its share of the model (below).
  // Left out by the answers owed a curve's own accuracy (its length, the
  // parameter of a point), which only the record bound limits.
  std::optional<double> extent = std::nullopt;
  // Judge a span whose midpoint lies off the middle of its chord (the
  // curve's speed changes along it, as across the joint of two pieces of
  // unequal length) by the deviation a bend as deep would have at the
  // chord's middle: the midpoint's over 4 f (1 - f), f its share along the
  // chord (at least kSkewedMidpointWeight). The midpoint alone then
  // understates the chord's distance from its curve, which a caller whose
  // chords must stay within the tolerance everywhere (faces that meet
  // along them) cannot take. An even span is judged as it always was.
  bool gaugeSkewedMidpoint = false;
};

// The least weight 4 f (1 - f) a skewed midpoint's deviation is divided by
// (f about 7% of the way along its chord).
inline constexpr double kSkewedMidpointWeight = 0.25;

// With an extent given, the chords a curve gets follow its size against it, never
// the absolute tolerances alone: the deviation and short-span tolerances are
// raised to at least these fractions of the extent, and one curve gets at
// most kFewestChords plus kChordsPerExtent for every extent of its size (a
// curve larger than the extent counts as large as it). A model far larger
// than its tolerances, or a curve far larger than its model, then costs no
// more chords than a curve the model's size would; the work of a file is
// bounded by the curves it holds. Without one the tolerances are raised to the
// same fractions of the curve's own size, and only kMaxSubdivisionRecords
// bounds its chords.
inline constexpr double kExtentDeviationFraction = 1e-6;
inline constexpr double kExtentShortSpanFraction = 1e-9;
inline constexpr std::uint32_t kFewestChords = 64;
inline constexpr std::uint32_t kChordsPerExtent = 4096;

// What the subdivision of one curve works to.
struct ChordLimits {
  double deviation;
  double shortSpan;
  std::uint32_t records;  // at most this many chords (never above kMaxSubdivisionRecords)
};

// The limits for a curve whose starting span measures size (the largest
// distance among its two ends and its midpoint). A size or extent that is
// not a finite positive number leaves the tolerances as given, with the
// fewest chords plus one extent's when an extent was given.
ChordLimits ChordLimitsFor(const SubdivisionTolerances& tolerances, double size);

// The size ChordLimitsFor takes: the largest distance among the span's two
// ends and its midpoint.
double SpanSize(const GeoVector3& a, const GeoVector3& m, const GeoVector3& b);
double SpanSize(const GeoVector2& a, const GeoVector2& m, const GeoVector2& b);

// The tolerances the geometry classes use for their chord-based queries.
inline constexpr SubdivisionTolerances kChordQueryTolerances{0.001, -0.98, 1e-6};

// Halvings of the starting span after which a span is no longer split. 2^-32 of
// the starting span is far finer than any tolerance a caller asks for.
inline constexpr int kMaxSubdivisionDepth = 32;

// Records one subdivision appends at most, whatever the limits (a curve
// with more starting spans gets one record per span); once it has
// as many as its limits allow (counting the spans still waiting), spans are
// taken as they are. The bound is there for a curve that swings at every
// scale, which the depth limit alone would let run to 2^32 evaluations.
inline constexpr std::uint32_t kMaxSubdivisionRecords = 1u << 18;

// Subdivides the span from (ta, pa) to (tb, pb) and appends its records to list.
void SubdivideSpan3(SegmentList3& list, CurvePoint3 curve, const GeoVector3& pa, const GeoVector3& pb, double ta,
                    double tb, const SubdivisionTolerances& tolerances);

// Evaluates the curve at both ends (the span's start first) and subdivides
// the span between them. With reverse set the span runs from t1 to t0, so every
// record has t0 > t1 when t0 < t1 was given.
void SubdivideRange3(bool reverse, SegmentList3& list, CurvePoint3 curve, double t0, double t1,
                     const SubdivisionTolerances& tolerances);

// The 2D form of SubdivideSpan3: the caller evaluates the two ends itself.
void SubdivideCurve2(SegmentList2& list, CurvePoint2 curve, const GeoVector2& pa, const GeoVector2& pb, double ta,
                     double tb, const SubdivisionTolerances& tolerances);

// SubdivideRange3 in 2D, for callers that have only the range.
void SubdivideRange2(bool reverse, SegmentList2& list, CurvePoint2 curve, double t0, double t1,
                     const SubdivisionTolerances& tolerances);

// Subdivides forward from the spans between consecutive parameters of starts
// (ascending): a curve made of pieces, started from each piece, cannot hide
// a turn between the few points a single starting span is judged by. Each
// start is evaluated once, in order; the limits come from the farthest start
// point from the first; records run from starts.front() to starts.back().
// Fewer than two starts subdivide nothing.
void SubdivideFrom3(SegmentList3& list, CurvePoint3 curve, std::span<const double> starts,
                    const SubdivisionTolerances& tolerances);
void SubdivideFrom2(SegmentList2& list, CurvePoint2 curve, std::span<const double> starts,
                    const SubdivisionTolerances& tolerances);

}  // namespace ov
