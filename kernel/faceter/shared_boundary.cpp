#include "shared_boundary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <utility>

#include "kernel/boundary_discretisation.h"
#include "kernel/geo_box.h"
#include "kernel/curve_eval_points.h"
#include "kernel/curve_subdivision.h"
#include "kernel/segment_list.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace ov::faceter {

namespace {

// Gauss-Newton steps taken to find a point on the coedge's curve.
constexpr int kLocateSteps = 40;
// Points tried along the curve when the first guess leads nowhere near.
constexpr int kLocateProbes = 64;  // asked in one batch: at most 64 (span_order.h)
// Spans between the points whose box gives an edge's extent.
constexpr int kExtentSpans = 4;
// A chord is judged at its middle, and the surface may leave it a little
// farther elsewhere: a coedge without an edge is laid within this fraction
// of the border tolerance.
constexpr double kBorderMargin = 0.75;
// Even spans a coedge without an edge is looked at, and subdivided from
// unless it is straight.
constexpr int kStartSpans = 8;

template <class I>
ComPtr<I> QueryOrNull(IUnknown* object) {
  ComPtr<I> result;
  if (object && FAILED(object->QueryInterface(IidOf<I>(), result.PutVoid()))) result.Reset();
  return result;
}

std::vector<ComPtr<DMCoedgeTopology>> CoedgesOf(DMLoopTopology& loop) {
  std::vector<ComPtr<DMCoedgeTopology>> coedges;
  ComPtr<DMCoedgeEnum> enumerator;
  if (FAILED(loop.EnumCoedges(enumerator.Put())) || !enumerator) return coedges;
  coedges.reserve(8);  // most loops have a few coedges: one block, not three
  for (;;) {
    IUnknown* raw = nullptr;
    ULONG fetched = 0;
    if (enumerator->Next(1, &raw, &fetched) != S_OK || fetched != 1 || !raw) {
      if (raw) raw->Release();
      break;
    }
    const auto item = ComPtr<IUnknown>::Attach(raw);
    ComPtr<DMCoedgeTopology> coedge;
    RaiseIfFailed(item->QueryInterface(IidOf<DMCoedgeTopology>(), coedge.PutVoid()));
    coedges.push_back(std::move(coedge));
  }
  return coedges;
}

bool VertexPoint(DMVertexTopology* vertex, GeoVector3& point) {
  double xyz[3];
  if (!vertex || FAILED(vertex->GetPoint(xyz))) return false;
  point = {xyz[0], xyz[1], xyz[2]};
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

// The coedge's (u, v) curve carried onto the surface.
class CurveOnSurface {
 public:
  CurveOnSurface(DMCurve2Eval& curve, DMSurfaceEval& surface, SampleWork& work)
      : curve_(curve), batch_(curve), surface_(surface), range_(ParamRangeOf(curve)), work_(work) {}

  // A parameter's (u, v) on the curve and its point on the surface.
  struct Located {
    double s;
    GeoVector2 uv;
    GeoVector3 point;
  };

  double First() const { return range_.first; }
  double Last() const { return range_.second; }
  GeoVector3 At(double s) const { return Evaluate(s).point; }
  Located Evaluate(double s) const {
    ++work_.evaluations;
    const GeoVector2 uv = curve_(s);
    return {s, uv, SurfacePointAt(surface_, uv)};
  }
  // The same, taken from `known` where s is its parameter to the bit:
  // counted as work all the same, so that the bound on a face's work stays
  // where it was.
  Located EvaluateOr(double s, const Located& known) const {
    if (std::bit_cast<std::uint64_t>(s) != std::bit_cast<std::uint64_t>(known.s)) return Evaluate(s);
    ++work_.evaluations;
    return known;
  }

  // The parameter whose surface point is nearest q: Gauss-Newton from the
  // guess, and from the nearest of evenly spread probes when that ends far
  // from q. Only (u, v) follows from it; the point itself stays q. The
  // parameter comes with its (u, v) and surface point.
  Located Locate(const GeoVector3& q, double guess, double closeEnough) const {
    const Located first = Refine(q, guess);
    const double distance = Length3(Sub3(first.point, q));
    if (distance <= closeEnough) return first;
    double probe = First();
    double nearest = Length3(Sub3(At(probe), q));
    // The probes after the first in one batch (of at most 64: an evaluator
    // orders a larger one in a block of its own).
    std::array<double, kLocateProbes> probes;
    for (int k = 1; k <= kLocateProbes; ++k) probes[k - 1] = First() + (Last() - First()) * k / kLocateProbes;
    std::array<GeoVector3, kLocateProbes> points;
    AtAll(probes, points);
    for (int k = 1; k <= kLocateProbes; ++k) {
      const double d = Length3(Sub3(points[k - 1], q));
      if (d < nearest) nearest = d, probe = probes[k - 1];
    }
    const Located second = Refine(q, probe);
    return Length3(Sub3(second.point, q)) < distance ? second : first;
  }

 private:
  double Clamp(double s) const { return std::clamp(s, std::min(First(), Last()), std::max(First(), Last())); }

  Located Refine(const GeoVector3& q, double guess) const {
    const double span = std::abs(Last() - First());
    if (!(span > 0.0)) return Evaluate(Clamp(guess));
    const double h = 1e-7 * span;
    // The guess and the two points either side of it that the first step
    // asks for, in one batch.
    const double first = Clamp(guess);
    const std::array<double, 3> start = {first, Clamp(first + h), Clamp(first - h)};
    std::array<GeoVector2, 3> startUV;
    std::array<GeoVector3, 3> startPoints;
    AtAll(start, startPoints, &startUV);
    Located at{first, startUV[0], startPoints[0]};
    for (int step = 0; step < kLocateSteps; ++step) {
      const std::array<double, 2> around = {Clamp(at.s + h), Clamp(at.s - h)};
      std::array<GeoVector3, 2> ends;
      if (step == 0)
        ends = {startPoints[1], startPoints[2]};
      else
        AtAll(around, ends);
      const double ahead = around[0], behind = around[1];
      const GeoVector3 tangent = Scale3(Sub3(ends[0], ends[1]), 1.0 / (ahead - behind));
      const double tt = Dot3(tangent, tangent);
      if (!(tt > 0.0)) break;
      const Located moved = Evaluate(Clamp(at.s - Dot3(Sub3(at.point, q), tangent) / tt));
      if (!(Length3(Sub3(moved.point, q)) < Length3(Sub3(at.point, q)))) break;
      const bool settled = std::abs(moved.s - at.s) <= 1e-15 * span;
      at = moved;
      if (settled) break;
    }
    return at;
  }

  // At for each parameter, in one call to the curve and one to the surface
  // (each evaluator answers a point of a batch as it answers it alone):
  // counted as that many evaluations; their (u, v) too, when asked.
  template <std::size_t N>
  void AtAll(const std::array<double, N>& s, std::array<GeoVector3, N>& points,
             std::array<GeoVector2, N>* uvs = nullptr) const {
    work_.evaluations += N;
    double uv[2 * N], xyz[3 * N];
    RaiseIfFailed(batch_.ParamsToPoints(static_cast<ULONG>(N), s.data(), uv));
    RaiseIfFailed(surface_.ParamsToPoints(static_cast<ULONG>(N), uv, xyz));
    for (std::size_t i = 0; i < N; ++i) points[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
    if (uvs)
      for (std::size_t i = 0; i < N; ++i) (*uvs)[i] = {uv[2 * i], uv[2 * i + 1]};
  }

  Curve2EvalPoints curve_;
  DMCurve2Eval& batch_;  // the same curve, asked several points at once
  DMSurfaceEval& surface_;
  std::pair<double, double> range_;
  SampleWork& work_;
};

// The samples of an edge from its start to its end: the chords' ends by the
// shared turning limit, the vertices' points at the two ends.
struct EdgeSamples {
  std::vector<double> t;
  std::vector<GeoVector3> points;
};

// The room of a loop's edges, taken over from one coedge to the next.
struct EdgeRoom {
  EdgeSamples samples;
  SegmentList3 chords;
};

// The diagonal of the box of the edge's points at its ends and at a few
// points between.
double ExtentOf(const Curve3EvalPoints& points, double t0, double t1) {
  GeoBox3 box;
  for (int k = 0; k <= kExtentSpans; ++k) box.Extend(points(t0 + (t1 - t0) * k / kExtentSpans));
  const double extent = Length3(Sub3(box.Max(), box.Min()));
  return std::isfinite(extent) ? extent : 0.0;
}

// The farthest a vertex may have been moved along an edge from its curve's
// end, as a share of the edge's extent.
constexpr double kMovedAlong = 0.5;

// A vertex joins the ends of edges that met within the knit gap, so its
// point may lie a little way along an edge from where the edge's curve
// ends, past the first samples after it: those samples lie behind the
// vertex and would fold the boundary back on itself there. A sample is
// behind an end's vertex when the vertex lies nearer the next sample than
// the sample itself does, or, no farther from the curve's own end than the
// vertex was moved, when the vertex lies on from it towards the next sample
// (a vertex moved past several samples, as where the knit gap spans a good
// part of a small circle). A vertex moved farther than a quarter of the
// edge's extent is no point along it near its end (the gap spans the whole
// circle): only the first test holds there.
void DropSamplesPassed(EdgeSamples& samples, const GeoVector3& curveStart, const GeoVector3& curveEnd,
                       double extent) {
  const auto along = [&](const GeoVector3& vertex, const GeoVector3& curveAt) {
    const double moved = Length3(Sub3(vertex, curveAt));
    return moved <= kMovedAlong * extent ? moved : 0.0;
  };
  const double startMoved = along(samples.points.front(), curveStart);
  const double endMoved = along(samples.points.back(), curveEnd);
  auto passed = [&](std::size_t sample, std::size_t next, const GeoVector3& vertex, const GeoVector3& curveAt,
                    double moved) {
    const GeoVector3& p = samples.points[sample];
    const GeoVector3& q = samples.points[next];
    if (Length3(Sub3(vertex, q)) < Length3(Sub3(p, q))) return true;
    return Length3(Sub3(p, curveAt)) <= moved && Dot3(Sub3(vertex, p), Sub3(q, p)) > 0.0;
  };
  auto erase = [&](std::size_t k) {
    samples.points.erase(samples.points.begin() + static_cast<std::ptrdiff_t>(k));
    samples.t.erase(samples.t.begin() + static_cast<std::ptrdiff_t>(k));
  };
  while (samples.points.size() > 2 && passed(1, 2, samples.points.front(), curveStart, startMoved)) erase(1);
  while (samples.points.size() > 2) {
    const std::size_t last = samples.points.size() - 1;
    if (!passed(last - 1, last - 2, samples.points.back(), curveEnd, endMoved)) break;
    erase(last - 1);
  }
}

// The samples go into room.samples, which is to be empty.
bool SampleEdge(DMEdgeTopology& edge, const LoopDivision& division, EdgeRoom& room, ComPtr<DMCurve3Eval>& curve,
                SampleWork& work) {
  EdgeSamples& samples = room.samples;
  curve = QueryOrNull<DMCurve3Eval>(&edge);
  if (!curve) return false;
  double t0 = 0.0, t1 = 0.0;
  if (FAILED(curve->GetParamRange(&t0, &t1)) || !std::isfinite(t0) || !std::isfinite(t1)) return false;
  Curve3EvalPoints points(*curve.get());
  // The edge's own size sets its chords, so that faces of any size that
  // share it lay it alike; never coarser than the border tolerance, nor
  // than the face's narrow width allows.
  const double own = kSharedEdgeDeviation * ExtentOf(points, t0, t1);
  const double border = division.border;
  const double tolerance = std::min(own > 0.0 ? std::min(border, own) : border, division.mostDeviation);
  work.loosest = std::max(work.loosest, tolerance);
  const double floor = own > 0.0 ? kSharedLengthFloor * own : kLengthFloor;
  SegmentList3& chords = room.chords;
  chords.Reset();
  // A neighbour that lays this edge more finely has its points put into
  // these chords only within the border tolerance: a chord across the joint
  // of two pieces of unequal length must keep to it too, not at its
  // midpoint alone.
  SubdivisionTolerances how{tolerance, kSharedTurningLimit, floor};
  how.gaugeSkewedMidpoint = true;
  SubdivideRange3(false, chords, points, t0, t1, how);
  if (chords.Count() == 0) return false;
  samples.t.reserve(samples.t.size() + chords.Count() + 1);
  samples.points.reserve(samples.points.size() + chords.Count() + 1);
  samples.t.push_back(chords.Front().t0);
  samples.points.push_back(chords.Front().p0);
  for (const ChordRecord3& chord : chords.Records()) {
    samples.t.push_back(chord.t1);
    samples.points.push_back(chord.p1);
  }
  const GeoVector3 curveStart = samples.points.front(), curveEnd = samples.points.back();
  ComPtr<DMVertexTopology> start, end;
  GeoVector3 p;
  if (SUCCEEDED(edge.GetStartVertex(start.Put())) && VertexPoint(start.get(), p)) samples.points.front() = p;
  if (SUCCEEDED(edge.GetEndVertex(end.Put())) && VertexPoint(end.get(), p)) samples.points.back() = p;
  DropSamplesPassed(samples, curveStart, curveEnd, own / kSharedEdgeDeviation);
  return true;
}

// Whether the coedge runs against its edge: its curve's ends and a point a
// quarter of the way along are compared with the edge's either way round (a
// closed edge has the same ends both ways; the quarter point tells).
bool RunsAgainst(DMCurve3Eval& edgeCurve, const EdgeSamples& samples, const GeoVector3& start,
                 const GeoVector3& quarter, const GeoVector3& end) {
  const double t0 = samples.t.front(), t1 = samples.t.back();
  const Curve3EvalPoints edgeAt(edgeCurve);
  const double forward = Length3(Sub3(start, samples.points.front())) + Length3(Sub3(end, samples.points.back())) +
                         Length3(Sub3(quarter, edgeAt(t0 + (t1 - t0) / 4.0)));
  const double backward = Length3(Sub3(start, samples.points.back())) + Length3(Sub3(end, samples.points.front())) +
                          Length3(Sub3(quarter, edgeAt(t1 - (t1 - t0) / 4.0)));
  return backward < forward;
}

double DistanceToSegment(const GeoVector3& p, const GeoVector3& a, const GeoVector3& b) {
  const GeoVector3 d = Sub3(b, a);
  const double dd = Dot3(d, d);
  const double t = dd > 0.0 ? std::clamp(Dot3(Sub3(p, a), d) / dd, 0.0, 1.0) : 0.0;
  return Length3(Sub3(p, Add3(a, Scale3(d, t))));
}

double SpreadOf(const std::vector<GeoVector3>& points) {
  double spread = 0.0;
  for (const GeoVector3& p : points) spread = std::max(spread, Length3(Sub3(p, points.front())));
  return spread;
}

// Where the coedge's first point lies on its curve: the curve's start, or,
// where the vertex there was moved along the edge (its ends gathered within
// the knit gap with a corner a little way along it), the parameter nearest
// the vertex. The point keeps the vertex's place; its (u, v) taken from the
// curve's start would stand off it by as far as the vertex moved, and no
// triangle beside it could come within the tolerance of the surface.
CurveOnSurface::Located StartOnCurve(const CurveOnSurface& along, const CurveOnSurface::Located& first,
                                     const GeoVector3& vertex, double closeEnough) {
  if (!(Length3(Sub3(along.EvaluateOr(along.First(), first).point, vertex)) > closeEnough)) return first;
  return along.Locate(vertex, along.First(), closeEnough);
}

// Appends the coedge's points along its edge, its end left to the next coedge;
// stops where the face's work goes past its bound.
bool AppendAlongEdge(BoundaryLoop& out, DMCoedgeTopology& coedge, const CurveOnSurface& along,
                     const LoopDivision& division, SampleWork& work, EdgeRoom& room) {
  ComPtr<DMEdgeTopology> edge;
  if (FAILED(coedge.GetEdge(edge.Put())) || !edge) return false;
  EdgeSamples& samples = room.samples;
  samples.t.clear();
  samples.points.clear();
  ComPtr<DMCurve3Eval> edgeCurve;
  if (!SampleEdge(*edge.get(), division, room, edgeCurve, work)) return false;
  // The curve's points at its start, its end and a quarter along, which the
  // extent's points below meet again.
  const CurveOnSurface::Located first = along.Evaluate(along.First());
  const CurveOnSurface::Located end = along.Evaluate(along.Last());
  const CurveOnSurface::Located quarter = along.Evaluate(along.First() + (along.Last() - along.First()) / 4.0);
  if (RunsAgainst(*edgeCurve.get(), samples, first.point, quarter.point, end.point)) {
    std::reverse(samples.t.begin(), samples.t.end());
    std::reverse(samples.points.begin(), samples.points.end());
  }
  const std::size_t last = samples.points.size() - 1;
  const double closeEnough = 1e-9 * SpreadOf(samples.points) + 1e-12;
  const double tFirst = samples.t.front(), tSpan = samples.t.back() - tFirst;
  // How far an edge's point may lie from the coedge's curve on the surface:
  // never farther than that curve's whole extent (or the tolerance).
  GeoBox3 reach;
  for (int k = 0; k <= kExtentSpans; ++k) {
    const double s = along.First() + (along.Last() - along.First()) * k / kExtentSpans;
    reach.Extend(along.EvaluateOr(s, k == 0 ? first : k == 1 ? quarter : end).point);
  }
  const double farthest = std::max(Length3(Sub3(reach.Max(), reach.Min())), division.border);
  const auto onSurface = [&](const GeoVector3& point, const GeoVector3& q) {
    return Length3(Sub3(point, q)) <= farthest;
  };
  if (!onSurface(along.EvaluateOr(along.First(), first).point, samples.points.front())) work.offSurface = true;
  out.push_back({StartOnCurve(along, first, samples.points.front(), closeEnough).uv, samples.points.front()});
  work.points += last;
  for (std::size_t k = 1; k < last && !work.Exceeded(); ++k) {
    const double fraction = tSpan != 0.0 ? (samples.t[k] - tFirst) / tSpan : double(k) / double(last);
    const double guess = along.First() + (along.Last() - along.First()) * fraction;
    const CurveOnSurface::Located located = along.Locate(samples.points[k], guess, closeEnough);
    if (!onSurface(along.EvaluateOr(located.s, located).point, samples.points[k])) work.offSurface = true;
    out.push_back({located.uv, samples.points[k]});
  }
  return true;
}

// A coedge known only by its (u, v) curve: its own subdivision on the
// surface, from a few even spans when the points between them leave the
// straight chord, so that no bend of the surface along the curve can hide
// between the points of one span's first test.
void AppendAlongCurve(BoundaryLoop& out, DMCurve2Eval& curve, DMSurfaceEval& surface, const SurfacePeriods& periods,
                      const LoopDivision& division, SampleWork& work) {
  SurfaceSubdivision how;
  how.surface = &surface;
  how.curve = &curve;
  how.periodic = periods.u.period != 0.0;
  how.periods = periods;
  how.tolerances = {std::min(kBorderMargin * division.border, division.mostDeviation), kSharedTurningLimit,
                    kLengthFloor};
  work.loosest = std::max(work.loosest, how.tolerances.deviation);
  const auto [first, last] = ParamRangeOf(curve);
  const Curve2EvalPoints along(curve);
  std::vector<SpanEnd> ends;
  for (int k = 0; k <= kStartSpans; ++k) {
    const double t = first + (last - first) * k / kStartSpans;
    const GeoVector2 uv = along(t);
    ends.push_back({uv, SurfacePointAt(surface, uv), t});
  }
  const bool straight = std::all_of(ends.begin(), ends.end(), [&](const SpanEnd& e) {
    return DistanceToSegment(e.point, ends.front().point, ends.back().point) <= how.tolerances.deviation;
  });
  if (straight) ends = {ends.front(), ends.back()};
  SegmentList2 chords;
  for (std::size_t k = 1; k < ends.size(); ++k) SubdivideCurveOnSurface(chords, how, ends[k - 1], ends[k]);
  for (const ChordRecord2& chord : chords.Records()) out.push_back({chord.p0, SurfacePointAt(surface, chord.p0)});
}

bool SamePoint(const BoundaryPoint& a, const BoundaryPoint& b) {
  return Equal2(a.uv, b.uv) && Length3(Sub3(a.xyz, b.xyz)) == 0.0;
}

// In place: of a run of points that repeat the one kept before, the first
// stays.
void DropRepeats(BoundaryLoop& loop) {
  loop.erase(std::unique(loop.begin(), loop.end(), SamePoint), loop.end());
  while (loop.size() > 1 && SamePoint(loop.back(), loop.front())) loop.pop_back();
}

// The seam: the chain is made continuous in (u, v) as the faceter's own loops
// are; the points in space do not move.
void Unwrap(BoundaryLoop& loop, DMSurfaceEval& surface) {
  if (loop.size() < 2) return;
  SegmentList2 chords;
  for (std::size_t k = 0; k < loop.size(); ++k) chords.Append({loop[k].uv, loop[(k + 1) % loop.size()].uv});
  UnwrapPeriodicLoop(chords, surface, kLengthFloor);
  for (std::size_t k = 0; k < loop.size(); ++k) loop[k].uv = chords[static_cast<std::uint32_t>(k)].p0;
}

}  // namespace

BoundaryLoop SampleSharedLoop(DMLoopTopology& loop, DMSurfaceEval& surface, const LoopDivision& division,
                              SampleWork& work) {
  BoundaryLoop points;
  const std::vector<ComPtr<DMCoedgeTopology>> coedges = CoedgesOf(loop);
  if (coedges.empty()) return points;
  const SurfacePeriods periods = ReadSurfacePeriods(surface);
  points.reserve(coedges.size());  // a straight coedge lays one point
  EdgeRoom room;
  for (const ComPtr<DMCoedgeTopology>& coedge : coedges) {
    ComPtr<DMCurve2Eval> curve;
    RaiseIfFailed(coedge->QueryInterface(IidOf<DMCurve2Eval>(), curve.PutVoid()));
    const CurveOnSurface along(*curve.get(), surface, work);
    if (!AppendAlongEdge(points, *coedge.get(), along, division, work, room))
      AppendAlongCurve(points, *curve.get(), surface, periods, division, work);
    if (work.Exceeded()) return {};
  }
  DropRepeats(points);
  Unwrap(points, surface);
  return points;
}

double TwiceSignedArea(const BoundaryLoop& loop) {
  double sum = 0.0;
  for (std::size_t k = 0; k < loop.size(); ++k) {
    const GeoVector2& a = loop[k].uv;
    const GeoVector2& b = loop[(k + 1) % loop.size()].uv;
    sum += a.x * b.y - a.y * b.x;
  }
  return sum;
}

}  // namespace ov::faceter
