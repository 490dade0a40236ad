// Chord-based projection, length and parameter-at-length. One template per
// query serves both dimensions; the exported functions only pick the point type.
#include "kernel/chord_queries.h"

#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "kernel/point_ops.h"

namespace ov {

namespace {

using namespace point_ops;

// Candidates farther than this never give a parameter.
constexpr double kFarthestCandidate = 10000.0;

template <class Point>
ChordFoot<Point> ClosestPointOnChord(const ChordRecord<Point>& chord, const Point& p) {
  ChordFoot<Point> foot{chord.p0};
  if (!Same(chord.p0, chord.p1)) {
    const Point w = Sub(chord.p1, chord.p0);
    const double length = Length(w);
    const Point u = Normalized(w);
    const double s = Dot(u, Sub(p, chord.p0));
    const Point x = Add(chord.p0, Scale(u, s));
    // A foot within the tolerance of an end is that end, inside the chord or
    // not (the projection then leaves the place to the vertex); any other
    // foot beyond an end is clamped to it.
    if (Same(x, chord.p0)) {
      foot.point = chord.p0;
    } else if (Same(x, chord.p1)) {
      foot.point = chord.p1, foot.fraction = 1.0;
    } else if (s < 0.0) {
      foot.point = chord.p0;
    } else if (s > length) {
      foot.point = chord.p1, foot.fraction = 1.0;
    } else {
      foot.point = x, foot.fraction = s / length;
    }
  }
  foot.distance = Length(Sub(foot.point, p));
  foot.param = (1.0 - foot.fraction) * chord.t0 + foot.fraction * chord.t1;
  return foot;
}

template <class Point>
bool SameSide(const Point& p, const ChordRecord<Point>& previous, const Point& vertex, const Point& nextEnd) {
  const Point toP = Sub(p, vertex);
  const double c = Dot(Sub(previous.p0, vertex), toP);
  const double d = Dot(Sub(nextEnd, vertex), toP);
  return (c > 0.0 && d > 0.0) || (c == 0.0 && d == 0.0) || (c < 0.0 && d < 0.0);
}

// Keeps the last of the nearest candidates seen so far.
struct BestCandidate {
  double distance = kFarthestCandidate;
  std::optional<double> param;

  void Offer(double candidateDistance, double candidateParam) {
    if (candidateDistance <= distance) distance = candidateDistance, param = candidateParam;
  }
};

template <class Record, class Point>
std::optional<double> ProjectOntoChain(const SegmentListOf<Record>& chain, const Point& p) {
  BestCandidate best;
  SegmentIteratorOf<Record> walk(chain);
  ChainVertex<Record> v;
  while (walk.Next(v)) {
    if (v.next) {
      const ChordFoot<Point> foot = ClosestPointOnChord(*v.next, p);
      if (!Same(foot.point, v.next->p0) && !Same(foot.point, v.next->p1)) best.Offer(foot.distance, foot.param);
    }
    // A vertex competes when p is on it, at the ends of an open chain, and at
    // corners whose two neighbours lie on the same side of the plane through
    // it perpendicular to p - vertex, where the chords' feet can miss it.
    if (Same(p, v.point) || !v.previous || !v.next || SameSide(p, *v.previous, v.point, v.next->p1)) {
      best.Offer(Length(Sub(v.point, p)), v.param);
    }
  }
  return best.param;
}

// The parameters the chain starts from: the range's ends, the breaks inside
// it (once each, in ascending order; any others are passed over) and
// kStartChordsPerPiece evenly spaced starts across every piece between.
std::vector<double> ChainStarts(double first, double last, std::span<const double> breaks) {
  std::vector<double> ends{first};
  for (double b : breaks)
    if (b > ends.back() && b < last) ends.push_back(b);
  ends.push_back(last);
  std::vector<double> starts{first};
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    const double step = (ends[i + 1] - ends[i]) / kStartChordsPerPiece;
    for (int k = 1; k < kStartChordsPerPiece; ++k) starts.push_back(ends[i] + k * step);
    starts.push_back(ends[i + 1]);
  }
  return starts;
}

// The whole range subdivided forward from its starts, each evaluated once in
// ascending order. A range that is not ascending (or has a NaN end) is
// subdivided as one span, as the records still say what the curve holds.
template <class Point, class Curve>
SegmentListOf<ChordRecord<Point>> ForwardChain(Curve curve, double first, double last,
                                               const SubdivisionTolerances& tol, std::span<const double> breaks) {
  SegmentListOf<ChordRecord<Point>> chain;
  if (!(first < last)) {
    if constexpr (std::is_same_v<Point, GeoVector3>) {
      SubdivideRange3(false, chain, curve, first, last, tol);
    } else {
      SubdivideRange2(false, chain, curve, first, last, tol);
    }
    return chain;
  }
  const std::vector<double> starts = ChainStarts(first, last, breaks);
  if constexpr (std::is_same_v<Point, GeoVector3>) {
    SubdivideFrom3(chain, curve, starts, tol);
  } else {
    SubdivideFrom2(chain, curve, starts, tol);
  }
  return chain;
}

template <class Point, class Curve>
void ProjectPoints(Curve curve, const CurveEnds<Point>& ends, std::span<const double> points, std::span<double> params,
                   const SubdivisionTolerances& tol, std::span<const double> breaks) {
  // One chain serves every point of the call; it is built only when a point
  // misses both end shortcuts, so a call that needs none evaluates nothing.
  std::optional<SegmentListOf<ChordRecord<Point>>> chain;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Point p = Load<Point>(points.data(), i);
    if (Same(p, ends.start)) {
      params[i] = ends.first;
    } else if (Same(p, ends.end)) {
      params[i] = ends.last;
    } else {
      if (!chain) chain = ForwardChain<Point>(curve, ends.first, ends.last, tol, breaks);
      if (const std::optional<double> t = ProjectOntoChain(*chain, p)) params[i] = *t;
    }
  }
}

double Clamp(double t, double first, double last) {
  if (t < first) t = first;
  if (t > last) t = last;
  return t;
}

// The point at parameter t on the chord, by linear interpolation.
template <class Record>
auto Interpolate(const Record& r, double t) {
  return Along(r.p0, r.p1, (t - r.t0) / (r.t1 - r.t0));
}

template <class Record>
double LengthBetweenOnChain(const SegmentListOf<Record>& chain, double ta, double tb) {
  const std::span<const Record> records = chain.Records();
  std::size_t i = 0;
  while (i < records.size() && !(records[i].t1 > ta)) ++i;
  if (i == records.size()) return 0.0;
  const Record& first = records[i];
  const auto q = Interpolate(first, ta);
  if (first.t1 > tb) return Length(Sub(Interpolate(first, tb), q));
  double sum = Length(Sub(first.p1, q));
  for (++i; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.t1 > tb) return sum + Length(Sub(Interpolate(r, tb), r.p0));
    sum += Length(Sub(r.p1, r.p0));
  }
  return sum;
}

template <class Record>
double ParamAtLengthOnChain(const SegmentListOf<Record>& chain, double start, double length, double last) {
  const std::span<const Record> records = chain.Records();
  std::size_t i = 0;
  while (i < records.size() && !(records[i].t1 > start)) ++i;
  if (i == records.size()) return last;
  const Record& first = records[i];
  const double c = Length(Sub(first.p1, first.p0));
  const double q = Length(Sub(Interpolate(first, start), first.p0));
  if (c - q > length) return first.t0 + ((q + length) / c) * (first.t1 - first.t0);
  double walked = c - q;
  for (++i; i < records.size(); ++i) {
    const Record& r = records[i];
    const double chord = Length(Sub(r.p1, r.p0));
    if (walked + chord > length) return r.t0 + ((length - walked) / chord) * (r.t1 - r.t0);
    walked += chord;
  }
  return last;
}

}  // namespace

ChordFoot3 ClosestPointOnSegment3(const ChordRecord3& chord, const GeoVector3& p) {
  return ClosestPointOnChord(chord, p);
}
ChordFoot2 ClosestPointOnSegment2(const ChordRecord2& chord, const GeoVector2& p) {
  return ClosestPointOnChord(chord, p);
}

bool SameSideTest3(const GeoVector3& p, const ChordRecord3& previous, const GeoVector3& vertex,
                   const GeoVector3& nextEnd) {
  return SameSide(p, previous, vertex, nextEnd);
}
bool SameSideTest2(const GeoVector2& p, const ChordRecord2& previous, const GeoVector2& vertex,
                   const GeoVector2& nextEnd) {
  return SameSide(p, previous, vertex, nextEnd);
}

std::optional<double> ProjectOntoChain3(const SegmentList3& chain, const GeoVector3& p) {
  return ProjectOntoChain(chain, p);
}
std::optional<double> ProjectOntoChain2(const SegmentList2& chain, const GeoVector2& p) {
  return ProjectOntoChain(chain, p);
}

void ProjectPointsByChords(CurvePoint3 curve, const CurveEnds3& ends, std::span<const double> points,
                           std::span<double> params, const SubdivisionTolerances& tolerances,
                           std::span<const double> breaks) {
  ProjectPoints(curve, ends, points, params, tolerances, breaks);
}
void ProjectPointsByChords(CurvePoint2 curve, const CurveEnds2& ends, std::span<const double> points,
                           std::span<double> params, const SubdivisionTolerances& tolerances,
                           std::span<const double> breaks) {
  ProjectPoints(curve, ends, points, params, tolerances, breaks);
}

double LengthBetweenOnChain3(const SegmentList3& chain, double ta, double tb) {
  return LengthBetweenOnChain(chain, ta, tb);
}
double LengthBetweenOnChain2(const SegmentList2& chain, double ta, double tb) {
  return LengthBetweenOnChain(chain, ta, tb);
}
double ParamAtLengthOnChain3(const SegmentList3& chain, double start, double length, double last) {
  return ParamAtLengthOnChain(chain, start, length, last);
}
double ParamAtLengthOnChain2(const SegmentList2& chain, double start, double length, double last) {
  return ParamAtLengthOnChain(chain, start, length, last);
}

double LengthBetweenByChords(CurvePoint3 curve, double first, double last, double ta, double tb,
                             const SubdivisionTolerances& tolerances, std::span<const double> breaks) {
  ta = Clamp(ta, first, last), tb = Clamp(tb, first, last);
  return LengthBetweenOnChain(ForwardChain<GeoVector3>(curve, first, last, tolerances, breaks), ta, tb);
}
double LengthBetweenByChords(CurvePoint2 curve, double first, double last, double ta, double tb,
                             const SubdivisionTolerances& tolerances, std::span<const double> breaks) {
  ta = Clamp(ta, first, last), tb = Clamp(tb, first, last);
  return LengthBetweenOnChain(ForwardChain<GeoVector2>(curve, first, last, tolerances, breaks), ta, tb);
}

double ParamAtLengthByChords(CurvePoint3 curve, double first, double last, double start, double length,
                             const SubdivisionTolerances& tolerances, std::span<const double> breaks) {
  start = Clamp(start, first, last);
  return ParamAtLengthOnChain(ForwardChain<GeoVector3>(curve, first, last, tolerances, breaks), start, length, last);
}
double ParamAtLengthByChords(CurvePoint2 curve, double first, double last, double start, double length,
                             const SubdivisionTolerances& tolerances, std::span<const double> breaks) {
  start = Clamp(start, first, last);
  return ParamAtLengthOnChain(ForwardChain<GeoVector2>(curve, first, last, tolerances, breaks), start, length, last);
}

}  // namespace ov
