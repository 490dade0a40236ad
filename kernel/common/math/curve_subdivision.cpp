// Adaptive chord subdivision. Written as a loop over an explicit stack of
// pending right halves instead of recursion: the depth limit then bounds a
// fixed array, and no evaluator, however it behaves, can grow the call stack.
#include "kernel/curve_subdivision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "kernel/point_ops.h"

namespace ov {

namespace {

using namespace point_ops;

// The deviation of midpoint Pm from the chord Pa..Pb (off, the part of
// A = Pa - Pm square to it) as deep a bend would have at the chord's middle:
// a bend of even curvature leaves a chord by 4 f (1 - f) of its deepest at
// the share f along it.
template <class Point>
double SkewGauged(const Point& a, const Point& chord, double off) {
  const double squared = Dot(chord, chord);
  if (!(squared > 0.0)) return off;
  const double f = -Dot(a, chord) / squared;
  const double weight = 4.0 * f * (1.0 - f);
  if (!(weight < 1.0)) return off;  // an even span (or not a number) as it was
  return off / std::max(weight, kSkewedMidpointWeight);
}

// Whether the span Pa..Pb with midpoint Pm is to be split.
template <class Point>
bool ShouldSplit(const Point& pa, const Point& pm, const Point& pb, const ChordLimits& limits, double cosineLimit,
                 bool gaugeSkew) {
  const Point a = Sub(pa, pm);
  const Point b = Sub(pb, pm);
  const double la = Length(a);
  const double lb = Length(b);
  if (la < limits.shortSpan && lb < limits.shortSpan) return false;
  // A midpoint on one end leaves the cosine undefined (0/0); such a span is
  // not split by the turn, and its deviation below is 0.
  const double lengths = la * lb;
  if (lengths != 0.0 && Dot(a, b) / lengths > cosineLimit) return true;
  const Point chord = Sub(pb, pa);
  const double off = Length(Sub(a, ProjectOnto(a, chord)));
  return (gaugeSkew ? SkewGauged(a, chord, off) : off) > limits.deviation;
}

template <class Point>
double SizeOfSpan(const Point& a, const Point& m, const Point& b) {
  return std::max({Length(Sub(a, m)), Length(Sub(b, m)), Length(Sub(b, a))});
}

// One subdivision's state: its limits (set from the first span's midpoint
// unless given) and the records it has appended, shared by all its spans.
template <class Point, class Curve>
class Subdivider {
 public:
  Subdivider(SegmentListOf<ChordRecord<Point>>& list, Curve curve, const SubdivisionTolerances& tol)
      : list_(list), curve_(curve), tol_(tol) {}

  void SetLimits(const ChordLimits& limits) { limits_ = limits; }

  // Subdivides one span; later counts the spans still to come after it, each
  // of which will be one record at least.
  void Span(const Point& pa, const Point& pb, double ta, double tb, std::uint32_t later) {
    struct Pending {
      Point pa, pb;
      double ta, tb;
      int depth;
    };
    // At most one right half waits per level below the current span.
    std::array<Pending, kMaxSubdivisionDepth> pending;
    std::size_t waiting = 0;
    Pending span{pa, pb, ta, tb, 0};
    for (;;) {
      // This span, those waiting and those appended are each one record at least.
      const bool mayGrow = !limits_ || appended_ + waiting + later + 1 < limits_->records;
      if (span.depth < kMaxSubdivisionDepth && mayGrow) {
        const double m = (span.ta + span.tb) / 2.0;
        const Point pm = curve_(m);
        if (!limits_) limits_ = ChordLimitsFor(tol_, SpanSize(span.pa, pm, span.pb));
        if (ShouldSplit(span.pa, pm, span.pb, *limits_, tol_.cosineLimit, tol_.gaugeSkewedMidpoint)) {
          pending[waiting++] = {pm, span.pb, m, span.tb, span.depth + 1};
          span = {span.pa, pm, span.ta, m, span.depth + 1};
          continue;
        }
      }
      list_.Append({span.pa, span.pb, span.ta, span.tb});
      ++appended_;
      if (waiting == 0) return;
      span = pending[--waiting];
    }
  }

 private:
  SegmentListOf<ChordRecord<Point>>& list_;
  Curve curve_;
  const SubdivisionTolerances& tol_;
  std::optional<ChordLimits> limits_;
  std::uint32_t appended_ = 0;
};

template <class Point, class Curve>
void SubdivideSpan(SegmentListOf<ChordRecord<Point>>& list, Curve curve, const Point& pa, const Point& pb, double ta,
                   double tb, const SubdivisionTolerances& tol) {
  Subdivider<Point, Curve>(list, curve, tol).Span(pa, pb, ta, tb, 0);
}

// The curve's size for its limits when it starts from many spans: the
// farthest of their ends from the first (at least half the ends' diameter).
template <class Point>
double SizeOfEnds(const std::vector<Point>& points) {
  double size = 0.0;
  for (const Point& p : points) size = std::max(size, Length(Sub(p, points.front())));
  return size;
}

template <class Point, class Curve>
void SubdivideFrom(SegmentListOf<ChordRecord<Point>>& list, Curve curve, std::span<const double> starts,
                   const SubdivisionTolerances& tol) {
  if (starts.size() < 2) return;
  std::vector<Point> points;
  points.reserve(starts.size());
  for (double t : starts) points.push_back(curve(t));
  Subdivider<Point, Curve> subdivider(list, curve, tol);
  subdivider.SetLimits(ChordLimitsFor(tol, SizeOfEnds(points)));
  const std::size_t spans = starts.size() - 1;
  for (std::size_t i = 0; i < spans; ++i) {
    const auto later = static_cast<std::uint32_t>(std::min<std::size_t>(spans - 1 - i, UINT32_MAX));
    subdivider.Span(points[i], points[i + 1], starts[i], starts[i + 1], later);
  }
}

template <class Point, class Curve>
void SubdivideRange(bool reverse, SegmentListOf<ChordRecord<Point>>& list, Curve curve, double t0, double t1,
                    const SubdivisionTolerances& tol) {
  const double ta = reverse ? t1 : t0;
  const double tb = reverse ? t0 : t1;
  const Point pa = curve(ta);  // the span's start is evaluated first
  const Point pb = curve(tb);
  SubdivideSpan(list, curve, pa, pb, ta, tb, tol);
}

}  // namespace

// Comparisons are written so that a NaN size, extent or tolerance leaves the
// caller's tolerance in place.
ChordLimits ChordLimitsFor(const SubdivisionTolerances& tolerances, double size) {
  const bool sized = size > 0.0 && std::isfinite(size);
  double extent = sized ? size : 0.0;
  const bool budgeted = tolerances.extent.has_value();
  if (budgeted && *tolerances.extent > 0.0 && std::isfinite(*tolerances.extent)) extent = *tolerances.extent;
  ChordLimits limits{tolerances.deviation, tolerances.shortSpan,
                     budgeted ? kFewestChords + kChordsPerExtent : kMaxSubdivisionRecords};
  if (!(extent > 0.0)) return limits;
  if (kExtentDeviationFraction * extent > limits.deviation) limits.deviation = kExtentDeviationFraction * extent;
  if (kExtentShortSpanFraction * extent > limits.shortSpan) limits.shortSpan = kExtentShortSpanFraction * extent;
  if (!budgeted) return limits;
  const double share = sized ? std::min(1.0, size / extent) : 1.0;
  limits.records = std::min(kMaxSubdivisionRecords,
                            kFewestChords + static_cast<std::uint32_t>(kChordsPerExtent * share));
  return limits;
}

double SpanSize(const GeoVector3& a, const GeoVector3& m, const GeoVector3& b) { return SizeOfSpan(a, m, b); }
double SpanSize(const GeoVector2& a, const GeoVector2& m, const GeoVector2& b) { return SizeOfSpan(a, m, b); }

void SubdivideSpan3(SegmentList3& list, CurvePoint3 curve, const GeoVector3& pa, const GeoVector3& pb, double ta,
                    double tb, const SubdivisionTolerances& tolerances) {
  SubdivideSpan(list, curve, pa, pb, ta, tb, tolerances);
}

void SubdivideRange3(bool reverse, SegmentList3& list, CurvePoint3 curve, double t0, double t1,
                     const SubdivisionTolerances& tolerances) {
  SubdivideRange(reverse, list, curve, t0, t1, tolerances);
}

void SubdivideCurve2(SegmentList2& list, CurvePoint2 curve, const GeoVector2& pa, const GeoVector2& pb, double ta,
                     double tb, const SubdivisionTolerances& tolerances) {
  SubdivideSpan(list, curve, pa, pb, ta, tb, tolerances);
}

void SubdivideRange2(bool reverse, SegmentList2& list, CurvePoint2 curve, double t0, double t1,
                     const SubdivisionTolerances& tolerances) {
  SubdivideRange(reverse, list, curve, t0, t1, tolerances);
}

void SubdivideFrom3(SegmentList3& list, CurvePoint3 curve, std::span<const double> starts,
                    const SubdivisionTolerances& tolerances) {
  SubdivideFrom(list, curve, starts, tolerances);
}

void SubdivideFrom2(SegmentList2& list, CurvePoint2 curve, std::span<const double> starts,
                    const SubdivisionTolerances& tolerances) {
  SubdivideFrom(list, curve, starts, tolerances);
}

}  // namespace ov
