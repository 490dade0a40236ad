#pragma once
// What the entities' Render methods share: the renderer as a caller hands it
// in and the drawing of a loop's boundary on its face. The appearance aspects
// applied around an entity's drawing are kernel/applied_aspects.h.
//
// Shorthand: t is a half-edge's parameter, uv the (u, v) point of its 2D curve
// at t, P the face's point at uv; t0, uv0, P0 start a span and t1, uv1, P1 end it.
#include <vector>

#include "kernel/applied_aspects.h"
#include "kernel/curve_subdivision.h"
#include "kernel/function_ref.h"
#include "kernel/gl_renderer.h"
#include "kernel/segment_list.h"
#include "platform/com_ptr.h"

namespace ov::topology {

class Face;
class Loop;

// ---- The renderer ----------------------------------------------------------

// The caller's renderer, called as a DMGLRenderer without a query. A null one
// is refused with E_POINTER before anything is drawn or applied.
DMGLRenderer& RendererOf(IUnknown* renderer);

// The primitives the topology draws.
inline constexpr GLenum kGlLineLoop = 2;
inline constexpr GLenum kGlLineStrip = 3;
inline constexpr GLenum kGlTriangles = 4;
inline constexpr GLenum kGlPolygon = 9;

void DrawVertex(DMGLRenderer& renderer, const GeoVector3& p);
void DrawNormal(DMGLRenderer& renderer, const GeoVector3& n);

// ---- Loop boundaries (loop_render.cpp) -------------------------------------

// Draws each half-edge of the loop's ring as one line strip, with the
// half-edge's aspects applied around it. Textured: the edge's 3D curve over its
// range, always from its last parameter to its first. Otherwise: the
// half-edge's 2D curve carried onto the face's surface. Each curve's chords
// follow its size against extent (the face's; 0 when it is not known). The
// face must have a surface; an evaluation's failure is raised.
void RenderLoopBoundary(const Loop& loop, Face& face, double extent, bool textured, IUnknown* renderer);

// A 2D curve on a surface, as two callables: the curve's (u, v) at t and the
// surface's point at (u, v).
struct CurveOnSurface {
  FunctionRef<GeoVector2(double)> uvAt;
  FunctionRef<GeoVector3(const GeoVector2&)> pointAt;
};

struct SpanOnSurface {
  double t0, t1;
  GeoVector2 uv0, uv1;
  GeoVector3 p0, p1;
};

// Appends the chords of the span to list, in order from P0 to P1, with both
// parameters of every record 0. A span is split at tm = (t0 + t1) / 2 while
// its half-chords turn by more than the cosine limit allows, or while the
// curve's point at tm, or the surface's point at the middle of uv0 and uv1,
// lies farther than the deviation tolerance from the chord; a span whose
// half-chords are both shorter than the short-span tolerance is kept, and so is
// one after kMaxSubdivisionDepth halvings, so a curve that jumps cannot split
// forever. The tolerances and the curve's chord count follow its size against
// the tolerances' extent (ChordLimitsFor, from the span's ends and its point
// at tm), so a curve far larger than the tolerances cannot fill memory or
// take time out of proportion to the model.
void PolygonizePCurveForRender(SegmentList3& list, const CurveOnSurface& curve, const SpanOnSurface& span,
                               const SubdivisionTolerances& tolerances);

}  // namespace ov::topology
