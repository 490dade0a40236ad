#include "kernel/boundary_discretisation.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/curve_eval_points.h"
#include "kernel/geo_box.h"
#include "kernel/packed_vectors.h"
#include "kernel/host_surface_interfaces.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"

namespace ov {

namespace {

// Distance of P from the line through origin along direction (the length of
// P - origin less its part along direction); from origin itself when the
// direction is zero, as for a closed span.
double DistanceFromLine(const GeoVector3& p, const GeoVector3& origin, const GeoVector3& direction) {
  const GeoVector3 offset = Sub3(p, origin);
  return Length3(Sub3(offset, ProjectOnto3(offset, direction)));
}

GeoVector2 Midpoint2(const GeoVector2& a, const GeoVector2& b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }

// A coedge's starting span as the subdivision first judges it: its ends, its
// midpoint and the surface point under the middle of its straight (u, v)
// chord.
struct FirstSpan {
  SpanEnd a, m, b;
  GeoVector3 chord_middle;
};

// Room for n items: in place up to N (a loop's few coedges), on the heap
// beyond. A loop's curves, its spans and their points took three blocks a
// loop, and every face's loops are discretised a few times over.
template <class T, std::size_t N>
class LoopRoom {
 public:
  explicit LoopRoom(std::size_t n) : n_(n) {
    if (n > N) heap_.resize(n);
  }
  std::span<T> Items() { return n_ > N ? std::span<T>(heap_) : std::span<T>(in_place_.data(), n_); }

 private:
  std::array<T, N> in_place_{};
  std::vector<T> heap_;
  std::size_t n_;
};

// The coedges a loop holds in place.
constexpr std::size_t kLoopInPlace = 8;

// The recursion of SubdivideCurveOnSurface. The limits are fixed once the
// starting span's midpoint is known (ChordLimitsFor, by the surface images).
class SpanSubdivider {
 public:
  SpanSubdivider(SegmentList2& polyline, const SurfaceSubdivision& how)
      : polyline_(polyline),
        how_(how),
        surface_(Deref(how.surface)),
        limits_{how.tolerances.deviation, how.tolerances.shortSpan, kFewestChords},
        first_(polyline.Count()) {}

  void Run(const SpanEnd& a, const SpanEnd& b) {
    const SpanEnd m = Midpoint(a, b);
    SetLimits(SpanSize(a.point, m.point, b.point));
    Judge(a, m, b, 0, 0);
  }

  // Run with the starting span's points already evaluated.
  void Run(const FirstSpan& span) {
    SetLimits(SpanSize(span.a.point, span.m.point, span.b.point));
    if (MustSplit(span.a, span.m, span.b, &span.chord_middle)) {
      Halves(span.a, span.m, span.b, 1, 0);
    } else {
      Keep(span.a, span.b);
    }
  }

 private:
  void SetLimits(double size) {
    SubdivisionTolerances tolerances = how_.tolerances;
    tolerances.shortSpan = FloorForSize(tolerances.shortSpan, size, how_.floorShareOfSize);
    limits_ = ChordLimitsFor(tolerances, size);
  }

  SpanEnd Midpoint(const SpanEnd& a, const SpanEnd& b) const {
    SpanEnd m;
    m.t = (a.t + b.t) / 2.0;
    m.uv = how_.curve ? Curve2EvalPoints(*how_.curve)(m.t) : Midpoint2(a.uv, b.uv);
    m.point = SurfacePointAt(surface_, m.uv);
    return m;
  }

  // waiting counts the spans after this one still to be appended (the right
  // halves further up): each will be one chord at least, so a split that
  // would take the span's chords past its limit is not made. A
  // curve that turns or deviates at every scale (noise, or an evaluator that
  // jumps) would otherwise fill memory long before the depth limit.
  // middle: the span's midpoint when it is already known.
  void Span(const SpanEnd& a, const SpanEnd& b, int depth, std::uint32_t waiting, const SpanEnd* middle = nullptr) {
    if (depth >= kMaxSpanDepth || !MayGrow(waiting)) return Keep(a, b);
    Judge(a, middle ? *middle : Midpoint(a, b), b, depth, waiting);
  }

  void Judge(const SpanEnd& a, const SpanEnd& m, const SpanEnd& b, int depth, std::uint32_t waiting) {
    if (MustSplit(a, m, b)) {
      Halves(a, m, b, depth + 1, waiting);
    } else {
      Keep(a, b);
    }
  }

  // The two halves a-m and m-b of a split span, at depth. Each looks at its
  // midpoint first unless it is too deep (or the chords run out, which only
  // the first half's recursion tells): the two midpoints are asked together,
  // one call to the curve and one to the surface (each answers a point of a
  // batch as it answers it alone). Where either call fails, each half asks
  // its own as it comes, and meets the failure where it always did.
  void Halves(const SpanEnd& a, const SpanEnd& m, const SpanEnd& b, int depth, std::uint32_t waiting) {
    SpanEnd middles[2];
    const bool known = depth < kMaxSpanDepth && MayGrow(waiting + 1) && Midpoints(a, m, b, middles);
    Span(a, m, depth, waiting + 1, known ? &middles[0] : nullptr);
    Span(m, b, depth, waiting, known ? &middles[1] : nullptr);
  }

  // Midpoint of a-m and of m-b, in one call each to the curve and the
  // surface; false where either fails.
  bool Midpoints(const SpanEnd& a, const SpanEnd& m, const SpanEnd& b, SpanEnd (&middles)[2]) const {
    middles[0].t = (a.t + m.t) / 2.0;
    middles[1].t = (m.t + b.t) / 2.0;
    if (how_.curve) {
      const double t[2] = {middles[0].t, middles[1].t};
      double uv[4] = {};
      if (FAILED(how_.curve->ParamsToPoints(2, t, uv))) return false;
      middles[0].uv = {uv[0], uv[1]};
      middles[1].uv = {uv[2], uv[3]};
    } else {
      middles[0].uv = Midpoint2(a.uv, m.uv);
      middles[1].uv = Midpoint2(m.uv, b.uv);
    }
    const double uv[4] = {middles[0].uv.x, middles[0].uv.y, middles[1].uv.x, middles[1].uv.y};
    double xyz[6] = {};
    if (FAILED(surface_.ParamsToPoints(2, uv, xyz))) return false;
    middles[0].point = {xyz[0], xyz[1], xyz[2]};
    middles[1].point = {xyz[3], xyz[4], xyz[5]};
    return true;
  }

  bool MayGrow(std::uint32_t waiting) const {
    return polyline_.Count() - first_ + waiting + 1 < limits_.records;
  }

  // chord_middle: the surface point under the middle of the straight (u, v)
  // chord from a to b when it is known, else null.
  bool MustSplit(const SpanEnd& a, const SpanEnd& m, const SpanEnd& b,
                 const GeoVector3* chord_middle = nullptr) const {
    const SubdivisionTolerances& tol = how_.tolerances;
    const GeoVector3 toA = Sub3(a.point, m.point);
    const GeoVector3 toB = Sub3(b.point, m.point);
    const double lengthA = Length3(toA);
    const double lengthB = Length3(toB);
    if (lengthA < limits_.shortSpan && lengthB < limits_.shortSpan) return false;
    // A midpoint on one end has no cosine; it goes on to the deviation tests.
    const double lengths = lengthA * lengthB;
    if (lengths > 0.0 && Dot3(toA, toB) / lengths > tol.cosineLimit) return true;
    const GeoVector3 chord = Sub3(b.point, a.point);
    if (DistanceFromLine(m.point, a.point, chord) > limits_.deviation) return true;
    if (!how_.curve) return false;
    // The straight (u, v) chord between the ends must stay near the surface
    // chord too, or the mesh built on it would leave the tolerance.
    const GeoVector3 middle = chord_middle ? *chord_middle : SurfacePointAt(surface_, Midpoint2(a.uv, b.uv));
    if (!(DistanceFromLine(middle, a.point, chord) > limits_.deviation)) return false;
    return !PassesAcrossSeam(a, b, chord);
  }

  bool StraightChordDeviates(const GeoVector2& uvA, const GeoVector2& uvB, const GeoVector3& pa,
                             const GeoVector3& chord) const {
    const GeoVector3 pl = SurfacePointAt(surface_, Midpoint2(uvA, uvB));
    return DistanceFromLine(pl, pa, chord) > limits_.deviation;
  }

  // A span that ends on the other side of the seam runs its straight chord
  // the long way round; shifted by one period it may run the short way.
  bool PassesAcrossSeam(const SpanEnd& a, const SpanEnd& b, const GeoVector3& chord) const {
    if (!how_.periodic) return false;
    GeoVector2 shifted = a.uv;
    if (how_.periods.u.period != 0.0)
      shifted.x += how_.periods.u.period;
    else if (how_.periods.v.period != 0.0)
      shifted.y += how_.periods.v.period;
    return !StraightChordDeviates(shifted, b.uv, a.point, chord);
  }

  void Keep(const SpanEnd& a, const SpanEnd& b) { polyline_.Append({a.uv, b.uv, 0.0, 0.0}); }

  SegmentList2& polyline_;
  const SurfaceSubdivision& how_;
  DMSurfaceEval& surface_;
  ChordLimits limits_;
  std::uint32_t first_;  // the records before this span's
};

SurfacePeriods PeriodsFromHost(DMSurfaceEval& surface) {
  ComPtr<HostSurfaceSource> source;
  RaiseIfFailed(surface.QueryInterface(IID_HostSurfaceSource, source.PutVoid()));
  ComPtr<HostSurfaceParameterization> parameterization;
  RaiseIfFailed(Deref(source.get()).GetParameterization(parameterization.Put()));
  HostParamRanges ranges;
  RaiseIfFailed(Deref(parameterization.get()).GetParamRanges(&ranges));
  SurfacePeriods periods;
  if (IsPeriodicHostParamKind(ranges.uKind)) periods.u = {ranges.uHigh - ranges.uLow, ranges.uLow};
  if (IsPeriodicHostParamKind(ranges.vKind)) periods.v = {ranges.vHigh - ranges.vLow, ranges.vLow};
  return periods;
}

// The gap between each record's P0 and the P1 before it, the first record
// closing on the last.
bool LoopIsClosed(const SegmentList2& polyline) {
  const auto records = polyline.Records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& before = records[i == 0 ? records.size() - 1 : i - 1];
    if (!(Distance2(records[i].p0, before.p1) <= kSeamGap)) return false;
  }
  return true;
}

// The shift that closes a jump d of one period in one coordinate, or 0.
double PeriodShift(double d, double period, double tolerance) {
  if (!(period > 0.0) || !(std::abs(std::abs(d) - period) < tolerance)) return 0.0;
  return d > 0.0 ? -period : period;
}

// The diagonal of the box of the loop's coedge ends on the surface: the size
// its chords are measured against. 0 for a loop of one closed coedge, whose
// own size then stands in.
double LoopExtent(std::span<const FirstSpan> spans) {
  GeoBox3 box;
  for (const FirstSpan& span : spans) {
    box.Extend(span.a.point);
    box.Extend(span.b.point);
  }
  return box.IsEmpty() ? 0.0 : Length3(Sub3(box.Max(), box.Min()));
}

// The starting spans of the curves, their points asked for in one
// ParamsToPoints call a curve and one for the surface. A NURBS object asked
// point by point keeps an evaluator from its third call on, and the loop
// passes of an import, asking each curve and surface a point at a time,
// left one behind on nearly every object of the model; a batch answers each
// point as a call of its own would, to the bit. The point under the middle
// of each straight (u, v) chord is asked with the others though a span that
// splits at once never needs it: a curve's starting span on a plane-like
// surface nearly always asks for it.
// Into spans, one a curve.
void FirstSpansOf(std::span<const ComPtr<DMCurve2Eval>> curves, DMSurfaceEval& surface, std::span<FirstSpan> spans) {
  // Four (u, v) a curve, then their four points: one block for both.
  LoopRoom<double, 20 * kLoopInPlace> room(20 * curves.size());
  const std::span<double> block = room.Items();
  const std::span<double> uv = block.first(8 * curves.size());
  const std::span<double> points = block.subspan(8 * curves.size());
  for (std::size_t i = 0; i < curves.size(); ++i) {
    DMCurve2Eval& curve = Deref(curves[i].get());
    const auto [t0, t1] = ParamRangeOf(curve);
    const double params[3] = {t0, t1, (t0 + t1) / 2.0};
    GeoVector2 at[3];
    RaiseIfFailed(curve.ParamsToPoints(3, params, &at[0].x));
    FirstSpan& span = spans[i];
    span.a = {at[0], {}, params[0]};
    span.b = {at[1], {}, params[1]};
    span.m = {at[2], {}, params[2]};
    const GeoVector2 asked[4] = {span.a.uv, span.b.uv, span.m.uv, Midpoint2(span.a.uv, span.b.uv)};
    for (std::size_t k = 0; k < 4; ++k) StoreVector2(uv.data(), 4 * i + k, asked[k]);
  }
  if (spans.empty()) return;
  RaiseIfFailed(surface.ParamsToPoints(static_cast<ULONG>(4 * spans.size()), uv.data(), points.data()));
  for (std::size_t i = 0; i < spans.size(); ++i) {
    spans[i].a.point = LoadVector3(points.data(), 4 * i);
    spans[i].b.point = LoadVector3(points.data(), 4 * i + 1);
    spans[i].m.point = LoadVector3(points.data(), 4 * i + 2);
    spans[i].chord_middle = LoadVector3(points.data(), 4 * i + 3);
  }
}

// The diagonal of the box of the coedges' ends and midpoints on the surface:
// unlike LoopExtent, a loop of one closed coedge has the size of its curve.
double LoopSize(std::span<const FirstSpan> spans) {
  GeoBox3 box;
  for (const FirstSpan& span : spans)
    for (const GeoVector3& p : {span.a.point, span.m.point, span.b.point}) box.Extend(p);
  return box.IsEmpty() ? 0.0 : Length3(Sub3(box.Max(), box.Min()));
}

void DiscretizeFirstSpan(SegmentList2& polyline, DMCurve2Eval& curve, const SurfaceSubdivision& how,
                         const FirstSpan& span) {
  SurfaceSubdivision onCurve = how;
  onCurve.curve = &curve;
  SpanSubdivider(polyline, onCurve).Run(span);
}

}  // namespace

double FloorForSize(double floor, double size, double share) {
  if (!(share > 0.0) || !std::isfinite(size) || !(size > 0.0)) return floor;
  return std::min(floor, share * size);
}

GeoVector3 SurfacePointAt(DMSurfaceEval& surface, const GeoVector2& uv) {
  const double in[2] = {uv.x, uv.y};
  double out[3] = {};
  RaiseIfFailed(surface.ParamsToPoints(1, in, out));
  return {out[0], out[1], out[2]};
}

SurfacePeriods ReadSurfacePeriods(DMSurfaceEval& surface) {
  double u[2] = {};
  double v[2] = {};
  LONG uFlag = 0;
  LONG vFlag = 0;
  const HRESULT hr = surface.GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr);
  if (hr == E_NOTIMPL) return PeriodsFromHost(surface);
  RaiseIfFailed(hr);
  return {{u[0], u[1]}, {v[0], v[1]}};
}

void DiscretizeLoop(SegmentList2& polyline, DMLoopTopology& loop, DMSurfaceEval& surface, double borderTolerance,
                    double turningLimit, double lengthFloor, double floorShare) {
  ComPtr<DMCoedgeEnum> coedges;
  if (FAILED(loop.EnumCoedges(coedges.Put())) || !coedges) return;

  SurfaceSubdivision how;
  how.surface = &surface;
  how.periods = ReadSurfacePeriods(surface);
  how.periodic = how.periods.u.period != 0.0;
  how.tolerances = {borderTolerance, turningLimit, lengthFloor};

  // The curves in place while a few, all in a vector once more.
  std::array<ComPtr<DMCurve2Eval>, kLoopInPlace> few;
  std::vector<ComPtr<DMCurve2Eval>> many;
  std::size_t count = 0;
  for (;;) {
    ComPtr<IUnknown> coedge;
    ULONG fetched = 0;
    if (coedges->Next(1, coedge.Put(), &fetched) != S_OK) break;
    ComPtr<DMCurve2Eval> curve;
    RaiseIfFailed(Deref(coedge.get()).QueryInterface(IID_DMCurve2Eval, curve.PutVoid()));
    if (count == kLoopInPlace) many.assign(std::make_move_iterator(few.begin()), std::make_move_iterator(few.end()));
    if (count < kLoopInPlace)
      few[count] = std::move(curve);
    else
      many.push_back(std::move(curve));
    ++count;
  }
  const std::span<const ComPtr<DMCurve2Eval>> held =
      count > kLoopInPlace ? std::span<const ComPtr<DMCurve2Eval>>(many) : std::span(few).first(count);
  LoopRoom<FirstSpan, kLoopInPlace> spanRoom(count);
  const std::span<const FirstSpan> spans = spanRoom.Items();
  FirstSpansOf(held, surface, spanRoom.Items());
  how.tolerances.extent = LoopExtent(spans);
  how.tolerances.shortSpan = FloorForSize(lengthFloor, LoopSize(spans), floorShare);
  // The loop is unwrapped on its own: into the list itself when that holds
  // nothing yet (as it usually does), else beside it.
  const auto discretize = [&](SegmentList2& loopChords) {
    for (std::size_t i = 0; i < held.size(); ++i) DiscretizeFirstSpan(loopChords, *held[i].get(), how, spans[i]);
    UnwrapPeriodicLoop(loopChords, surface, lengthFloor);
  };
  if (polyline.Empty()) return discretize(polyline);
  SegmentList2 scratch;
  discretize(scratch);
  for (const auto& record : scratch.Records()) polyline.Append(record);
}

void DiscretizeCoedge(SegmentList2& polyline, DMCurve2Eval& curve, const SurfaceSubdivision& how) {
  DMSurfaceEval& surface = Deref(how.surface);
  const ComPtr<DMCurve2Eval> held(&curve);
  FirstSpan span;
  FirstSpansOf({&held, 1}, surface, {&span, 1});
  DiscretizeFirstSpan(polyline, curve, how, span);
}

void SubdivideCurveOnSurface(SegmentList2& polyline, const SurfaceSubdivision& how, const SpanEnd& a,
                             const SpanEnd& b) {
  SpanSubdivider(polyline, how).Run(a, b);
}

void UnwrapPeriodicLoop(SegmentList2& polyline, DMSurfaceEval& surface, double tolerance) {
  if (LoopIsClosed(polyline)) return;
  const SurfacePeriods periods = ReadSurfacePeriods(surface);
  if (periods.u.period == 0.0 && periods.v.period == 0.0) return;

  // The list hands out its records read-only, so the shifted chain is built
  // beside it and replaces it; the count, and so the list's growth, is the same.
  std::vector<ChordRecord2> records(polyline.Records().begin(), polyline.Records().end());
  GeoVector2 shift;
  for (std::size_t i = 0; i < records.size(); ++i) {
    auto& record = records[i];
    record.p0 = Add2(record.p0, shift);
    record.p1 = Add2(record.p1, shift);
    if (i == 0) continue;
    const GeoVector2 d = Sub2(record.p0, records[i - 1].p1);
    if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance) continue;
    const GeoVector2 s{PeriodShift(d.x, periods.u.period, tolerance), PeriodShift(d.y, periods.v.period, tolerance)};
    shift = Add2(shift, s);
    record.p0 = Add2(record.p0, s);
    record.p1 = Add2(record.p1, s);
  }
  polyline.Reset();
  for (const auto& record : records) polyline.Append(record);
}

}  // namespace ov
