// Drawing of loops: a loop drawn on its own (its vertices as one primitive),
// and a loop's boundary drawn for its face (each half-edge as a line strip of
// chords along its curve).
#include <cstdint>

#include "curve_eval_tear_off.h"
#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/curve_eval_points.h"
#include "loop.h"
#include "render_aspects.h"
#include "ring_walk.h"
#include "vertex.h"

namespace ov::topology {


namespace {

// Fine enough for a boundary on screen; the same chords the edges measure with.
constexpr SubdivisionTolerances kBoundaryTolerances{0.001, -0.98, 1e-6};

// The flags a loop draws by: 0 without DMGLRenderOptions. A failing
// GetRenderFlags is not looked at.
LONG LoopRenderFlags(IUnknown* renderer) {
  LONG flags = 0;
  ComPtr<DMGLRenderOptions> options;
  if (SUCCEEDED(renderer->QueryInterface(IidOf<DMGLRenderOptions>(), options.PutVoid())) && options)
    options->GetRenderFlags(&flags);
  return flags;
}

GeoVector3 SurfacePoint(DMSurfaceEval& surface, const GeoVector2& uv) {
  const double in[2] = {uv.x, uv.y};
  double xyz[3];
  RaiseIfFailed(surface.ParamsToPoints(1, in, xyz));
  return {xyz[0], xyz[1], xyz[2]};
}

// The distance from the line along c of the point at offset a from a point of it.
double OffChord(const GeoVector3& a, const GeoVector3& c) { return Length3(Sub3(a, ProjectOnto3(a, c))); }

struct Polygonizing {
  const CurveOnSurface& curve;
  ChordLimits limits;
  double cosineLimit;
  std::uint32_t first;  // the records before this curve's
};

bool ShouldSplit(const SpanOnSurface& span, const GeoVector3& pm, const Polygonizing& how) {
  const GeoVector3 a = Sub3(span.p0, pm);
  const GeoVector3 b = Sub3(span.p1, pm);
  const double la = Length3(a);
  const double lb = Length3(b);
  if (la < how.limits.shortSpan && lb < how.limits.shortSpan) return false;
  // A midpoint on one end leaves the turn undefined; the chord tests decide.
  const double lengths = la * lb;
  if (lengths != 0.0 && Dot3(a, b) / lengths > how.cosineLimit) return true;
  const GeoVector3 c = Sub3(span.p1, span.p0);
  if (OffChord(a, c) > how.limits.deviation) return true;
  // The curve's midpoint may sit on the chord while the surface bulges between
  // the ends, as a straight (u, v) line across a curved surface does.
  const GeoVector3 pg = how.curve.pointAt(Scale2(Add2(span.uv0, span.uv1), 0.5));
  return OffChord(Sub3(span.p0, pg), c) > how.limits.deviation;
}

// waiting counts the spans after this one still to be polygonized (the right
// halves further up): each will be one chord at least, so a split that would
// take the curve's chords past its limit is not made.
void Polygonize(SegmentList3& list, const Polygonizing& how, const SpanOnSurface& span, int depth,
                std::uint32_t waiting) {
  if (depth < kMaxSubdivisionDepth && list.Count() - how.first + waiting + 1 < how.limits.records) {
    const double tm = (span.t0 + span.t1) * 0.5;
    const GeoVector2 uvm = how.curve.uvAt(tm);
    const GeoVector3 pm = how.curve.pointAt(uvm);
    if (ShouldSplit(span, pm, how)) {
      Polygonize(list, how, {span.t0, tm, span.uv0, uvm, span.p0, pm}, depth + 1, waiting + 1);
      Polygonize(list, how, {tm, span.t1, uvm, span.uv1, pm, span.p1}, depth + 1, waiting);
      return;
    }
  }
  list.Append({span.p0, span.p1, 0.0, 0.0});
}

// Textured boundaries follow the 3D edge, from the end of its range to the
// start whatever the half-edge's sense. A half-edge without an edge has
// nothing to follow.
void EdgeChords(SegmentList3& chords, const HalfEdge& h, double extent) {
  Edge* edge = h.EdgeOf();
  if (!edge) return;
  const ComPtr<DMCurve3Eval> held = CurveEvalOf<DMCurve3Eval>(*edge);
  DMCurve3Eval& curve = *held.get();
  const auto [t0, t1] = ParamRangeOf(curve);
  SubdivisionTolerances tolerances = kBoundaryTolerances;
  tolerances.extent = extent;
  SubdivideRange3(true, chords, Curve3EvalPoints(curve), t0, t1, tolerances);
}

void PCurveChords(SegmentList3& chords, HalfEdge& h, Face& face, double extent) {
  const ComPtr<DMCurve2Eval> held = CurveEvalOf<DMCurve2Eval>(h);
  DMCurve2Eval& pcurve = *held.get();
  DMSurfaceEval& surface = face;
  const auto [t0, t1] = ParamRangeOf(pcurve);
  const Curve2EvalPoints uvAt(pcurve);
  const auto pointAt = [&](const GeoVector2& uv) { return SurfacePoint(surface, uv); };
  const GeoVector2 uv0 = uvAt(t0);
  const GeoVector2 uv1 = uvAt(t1);
  const GeoVector3 p0 = pointAt(uv0);
  const GeoVector3 p1 = pointAt(uv1);
  SubdivisionTolerances tolerances = kBoundaryTolerances;
  tolerances.extent = extent;
  PolygonizePCurveForRender(chords, {uvAt, pointAt}, {t0, t1, uv0, uv1, p0, p1}, tolerances);
}

void DrawLineStrip(DMGLRenderer& gl, const SegmentList3& chords) {
  if (chords.Empty()) return;
  gl.Begin(kGlLineStrip);
  DrawVertex(gl, chords.Front().p0);
  for (const auto& chord : chords.Records()) DrawVertex(gl, chord.p1);
  gl.End();
}

}  // namespace

// The limits come from the span's midpoint, evaluated once more by the first
// judgement.
void PolygonizePCurveForRender(SegmentList3& list, const CurveOnSurface& curve, const SpanOnSurface& span,
                               const SubdivisionTolerances& tolerances) {
  const GeoVector3 pm = curve.pointAt(curve.uvAt((span.t0 + span.t1) * 0.5));
  const Polygonizing how{curve, ChordLimitsFor(tolerances, SpanSize(span.p0, pm, span.p1)), tolerances.cosineLimit,
                         list.Count()};
  Polygonize(list, how, span, 0, 0);
}

void RenderLoopBoundary(const Loop& loop, Face& face, double extent, bool textured, IUnknown* renderer) {
  DMGLRenderer& gl = RendererOf(renderer);
  WalkRing(loop.First(), [&](HalfEdge* h) {
    const AppliedAspects aspects(h->Attributes(), renderer);
    SegmentList3 chords;
    if (textured)
      EdgeChords(chords, *h, extent);
    else
      PCurveChords(chords, *h, face, extent);
    DrawLineStrip(gl, chords);
  });
}

// The vertices where the ring's half-edges end, as one primitive. Only the
// shaded flag alone fills it: shaded and textured (12) still draws the outline.
HRESULT Loop::Render(LONG, IUnknown* renderer) {
  return ComBoundary([&] {
    DMGLRenderer& gl = RendererOf(renderer);
    gl.Begin(LoopRenderFlags(renderer) == DM_RENDER_SHADED ? kGlPolygon : kGlLineLoop);
    WalkRing(First(), [&](HalfEdge* h) {
      GeoVector3 p;
      if (const Vertex* v = h->EndVertex(); v && v->Position(p)) DrawVertex(gl, p);
    });
    gl.End();
  });
}

}  // namespace ov::topology
