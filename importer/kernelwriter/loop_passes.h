#pragma once
// The per-loop passes that finish a body, over the kernel objects of a loop's
// records: the half-edge senses from their 2D curves, the loop's tolerance,
// the coedge chain on analytic surfaces and the fit of a periodic face's 2D
// curves (coedge_chaining.h and periodic_fitting.h hold the algorithms; this
// gathers their data through the D&M interfaces and applies what they decide).
#include <vector>

#include "coedge_chaining.h"
#include "kernelwriter/writer_records.h"
#include "writer/geo_transform.h"

namespace ov {

// The passes' working lists, kept from loop to loop of a body: a loop's
// lists of its own were five allocations a loop.
struct LoopPassRoom {
  std::vector<const CoedgeRecord*> coedges;
  std::vector<ChainCoedge> chain;
  std::vector<GeoVector2> ends;
  std::vector<GeoVector3> points;
};

// Each half-edge's sense: -1 when its 2D curve, placed on the face's surface,
// starts nearer its edge's end vertex and ends nearer its start vertex.
void SetHalfEdgeSenses(const LoopRecord& loop, LoopPassRoom& room);

// The largest junction gap of the loop's edges (coedge_chaining.h).
double MeasureLoopTolerance(const LoopRecord& loop, LoopPassRoom& room);

// On a face that is neither planar nor a B-spline: the half-edges made to
// follow each other end to start. True when the walk completed.
bool RunCoedgeChainPass(const LoopRecord& loop, double t, LoopPassRoom& room);

// On a face that is neither planar nor a B-spline: the face's 2D curves and
// (u, v) box carried into the surface's parameters as the loop decides (or by
// the loop's own transforms when it cannot), then the loop turned when its
// edges do not close in the half-edges' order.
void RunPeriodicFitPass(const LoopRecord& loop, double t, LoopPassRoom& room);

// Every 2D curve of the face (lines, circles and B-splines; other kinds are
// left) and the face's (u, v) box mapped by map.
void TransformFacePCurves(IUnknown* face, const GeoTransform2& map);

}  // namespace ov
