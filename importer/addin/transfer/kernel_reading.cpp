/*
 * Wraps each kernel topology call in CheckCall so that a failing HRESULT raises, and turns the
 * kernel's enumerators into vectors through EnumItems. A solid is walked from the container
 * through its faces, loops and coedges down to each coedge's edge and that edge's vertices.
 * LoopLargestGap and LoopPoints both build on LoopCoedges. LoopTurning passes LoopPoints' (u, v)
 * samples to PolygonTurning from loop_sense. Edge geometry is reached by asking the edge object
 * itself for DMCurve3Eval, and no state is kept between calls.
 */
#include "transfer/kernel_reading.h"

#include <algorithm>

#include "transfer/loop_sense.h"

namespace ov {

namespace {

// Gives a reference to whatever Use returns for the held pointer, so callers can pass a ComPtr
// where a reference is wanted.
template <class I>
I& Need(const ComPtr<I>& object) {
  return *Use(object);
}

// A null raw pointer raises KernelCallError with E_POINTER and the interface's IID instead of
// being dereferenced. This is how IsTransferableCurve, IsTinyEdge and LoopLargestGap answer a null
// edge or loop.
template <class I>
I& Need(I* object) {
  if (!object) throw KernelCallError(E_POINTER, IidOf<I>());
  return *object;
}

// The edge object itself is queried for its curve evaluator, and the result goes through Use
// before callers dereference it.
ComPtr<DMCurve3Eval> EdgeCurve(DMEdgeTopology& edge) {
  ComPtr<DMCurve3Eval> curve = QueryKernel<DMCurve3Eval>(&edge);
  Use(curve);
  return curve;
}

}  // namespace

ComPtr<DMSolidTopology> FirstSolid(DMSolidContainer& container) {
  ComPtr<DMSolidEnum> solids;
  CheckCall(container.EnumSolids(solids.Put()), IidOf<DMSolidContainer>());
  std::vector<ComPtr<DMSolidTopology>> all = EnumItems<DMSolidTopology>(solids.get());
  // Every solid is enumerated but only the first is kept; an empty or null enumerator gives an
  // empty ComPtr.
  return all.empty() ? ComPtr<DMSolidTopology>() : all.front();
}

std::vector<ComPtr<DMFaceTopology>> SolidFaces(DMSolidTopology& solid) {
  ComPtr<DMFaceEnum> faces;
  CheckCall(solid.EnumFaces(faces.Put()), IidOf<DMSolidTopology>());
  return EnumItems<DMFaceTopology>(faces.get());
}

std::vector<ComPtr<DMLoopTopology>> FaceLoops(DMFaceTopology& face) {
  ComPtr<DMLoopEnum> loops;
  CheckCall(face.EnumLoops(loops.Put()), IidOf<DMFaceTopology>());
  return EnumItems<DMLoopTopology>(loops.get());
}

std::vector<ComPtr<DMCoedgeTopology>> LoopCoedges(DMLoopTopology& loop) {
  ComPtr<DMCoedgeEnum> coedges;
  CheckCall(loop.EnumCoedges(coedges.Put()), IidOf<DMLoopTopology>());
  return EnumItems<DMCoedgeTopology>(coedges.get());
}

std::vector<ComPtr<DMEdgeTopology>> LoopEdges(DMLoopTopology& loop) {
  ComPtr<DMEdgeEnum> edges;
  CheckCall(loop.EnumEdges(edges.Put()), IidOf<DMLoopTopology>());
  return EnumItems<DMEdgeTopology>(edges.get());
}

ComPtr<DMEdgeTopology> CoedgeEdge(DMCoedgeTopology& coedge) {
  ComPtr<DMEdgeTopology> edge;
  CheckCall(coedge.GetEdge(edge.Put()), IidOf<DMCoedgeTopology>());
  return edge;
}

bool CoedgeReversed(DMCoedgeTopology& coedge) {
  // Any nonzero byte from IsReversed counts as reversed.
  BYTE reversed = 0;
  CheckCall(coedge.IsReversed(&reversed), IidOf<DMCoedgeTopology>());
  return reversed != 0;
}

GUID EdgeCurveKind(DMEdgeTopology& edge) {
  GUID kind = GUID_NULL;
  // Unlike the topology calls, this check is given no IID.
  CheckCall(EdgeCurve(edge)->GetTypeIID(&kind));
  return kind;
}

void EdgeEndPoints(DMEdgeTopology& edge, GeoVector3& start, GeoVector3& end) {
  // The kernel writes three doubles from start.x and from end.x, which relies on GeoVector3
  // holding x, y and z in that order.
  CheckCall(EdgeCurve(edge)->GetEndPoints(&start.x, &end.x));
}

GeoVector3 VertexPoint(DMVertexTopology& vertex) {
  GeoVector3 point;
  CheckCall(vertex.GetPoint(&point.x), IidOf<DMVertexTopology>());
  return point;
}

bool IsTransferableCurve(DMEdgeTopology* edge) {
  const GUID kind = EdgeCurveKind(Need(edge));
  // Any other kind, such as an ellipse, gives false.
  return kind == IidOf<DMBSplineCurve3Data>() || kind == IidOf<DMLine3Data>() || kind == IidOf<DMCircle3Data>();
}

bool IsTinyEdge(DMEdgeTopology* edge, double tolerance) {
  GeoVector3 low, high;
  // Tiny means the box diagonal is below tolerance. For example, low (0, 0, 0) and high (0.001,
  // 0.001, 0) give about 0.0014, which counts as tiny for a tolerance of 0.002.
  CheckCall(EdgeCurve(Need(edge))->GetExtents(&low.x, &high.x));
  return Length3(Sub3(high, low)) < tolerance;
}

double LoopLargestGap(DMLoopTopology* loop) {
  struct Ends {
    GeoVector3 start, end;
  };
  std::vector<Ends> ends;
  for (const ComPtr<DMCoedgeTopology>& coedge : LoopCoedges(Need(loop))) {
    ComPtr<DMEdgeTopology> edge = CoedgeEdge(Need(coedge));
    ComPtr<DMVertexTopology> first, second;
    CheckCall(Need(edge).GetStartVertex(first.Put()), IidOf<DMEdgeTopology>());
    CheckCall(edge->GetEndVertex(second.Put()), IidOf<DMEdgeTopology>());
    // When the coedge runs against its edge, the vertices are swapped so that start and end follow
    // the loop's direction.
    if (CoedgeReversed(*coedge.get())) std::swap(first, second);
    ends.push_back({VertexPoint(Need(first)), VertexPoint(Need(second))});
  }
  double gap = 0.0;
  // The modulo wraps the last end back to the first start. Three coedges give the pairs 0→1, 1→2
  // and 2→0, and a single coedge is measured against itself.
  for (std::size_t i = 0; i < ends.size(); ++i)
    gap = std::max(gap, Length3(Sub3(ends[(i + 1) % ends.size()].start, ends[i].end)));
  return gap;
}

std::vector<GeoVector2> LoopPoints(DMLoopTopology& loop) {
  // 16 chords give 17 points per curve with both ends included. Neighbouring curves therefore
  // repeat their shared point, which adds nothing to the area sum.
  constexpr int kSteps = 16;  // chords a 2D curve is followed by
  std::vector<GeoVector2> points;
  for (const ComPtr<DMCoedgeTopology>& coedge : LoopCoedges(loop)) {
    ComPtr<DMCurve2Eval> curve;
    // A coedge that does not answer DMCurve2Eval, or whose range or evaluation fails, is skipped,
    // so a loop can yield fewer points or none.
    if (FAILED(Need(coedge).QueryInterface(IidOf<DMCurve2Eval>(), curve.PutVoid())) || !curve) continue;
    double first = 0.0, last = 0.0;
    if (FAILED(curve->GetParamRange(&first, &last))) continue;
    double params[kSteps + 1];
    // A range of [0, 1] gives 0, 0.0625, … up to 1. When first exceeds last, the points run
    // backwards along the curve.
    for (int k = 0; k <= kSteps; ++k) params[k] = first + (last - first) * k / kSteps;
    GeoVector2 at[kSteps + 1];
    // The kernel writes two doubles per point from at[0].x, which relies on GeoVector2 holding
    // exactly x and y.
    if (FAILED(curve->ParamsToPoints(kSteps + 1, params, &at[0].x))) continue;
    points.insert(points.end(), std::begin(at), std::end(at));
  }
  return points;
}

// An empty point list gives 0.
double LoopTurning(DMLoopTopology& loop) { return PolygonTurning(LoopPoints(loop)); }

}  // namespace ov
