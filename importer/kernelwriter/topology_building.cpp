/*
 * Gives the kernel writer's face, loop and body code small building blocks, each kernel call
 * passed through CheckCall. A loop is built by making half-edges with AddHalfEdge and ordering
 * them with HalfEdgeRing::Chain. Fill-in and box sides come from MakeLineCoedge, whose 2D curve
 * record can have its end poles moved before GivePCurve turns it into a kernel curve on a
 * half-edge. FreePCurveArrays then drops the arrays, after which the pole accessors read the
 * origin and ignore writes. Positions, orientation and CATIA numbers are read back for matching
 * and labelling.
 */
#include "topology_building.h"

#include <algorithm>
#include <cstddef>

namespace ov {

ComPtr<DMSurfaceEval> FaceSurfaceEval(IUnknown* face) { return QueryKernel<DMSurfaceEval>(face); }

GeoVector3 SurfacePointAt(DMSurfaceEval* surface, const GeoVector2& uv) {
  GeoVector3 point;
  // &uv.x is read as the (u, v) pair and &point.x is filled as the (x, y, z) triple, for a count
  // of one point.
  CheckCall(Use(ComPtr<DMSurfaceEval>(surface))->ParamsToPoints(1, &uv.x, &point.x));
  return point;
}

GeoVector2 SurfaceParamsOf(DMSurfaceEval* surface, const GeoVector3& point) {
  GeoVector2 uv;
  // The null arguments are the outputs this caller does not want; only the parameter pair is
  // written into uv.
  CheckCall(Use(ComPtr<DMSurfaceEval>(surface))->PointsToParams(1, &point.x, nullptr, nullptr, &uv.x, nullptr));
  return uv;
}

ComPtr<IOVHEdge> AddHalfEdge(IOVLoop* loop) {
  ComPtr<IOVHEdge> hedge = CreateKernelObject<IOVHEdge>(CLSID_OVHEdge);
  // The new half-edge is returned even though the loop now holds it, so the caller can chain it
  // and give it geometry.
  CheckCall(Use(ComPtr<IOVLoop>(loop))->AddSubTopo(hedge.get()), IID_IOVLoop);
  return hedge;
}

// The first half-edge is only recorded, since there is nothing to chain it after. Each later one
// is chained after the current last. Because first and last are references, the writer's own
// members are what change.
void HalfEdgeRing::Chain(const ComPtr<IOVHEdge>& hedge) {
  if (last) {
    CheckCall(Use(hedge)->ChainAfter(last.get()), IID_IOVHEdge);
  } else {
    first = hedge;
  }
  last = hedge;
}

CoedgeRecord* MakeLineCoedge(WriterRecordStore& store, DMSurfaceEval* surface, const GeoVector2& a,
                             const GeoVector2& b) {
  // The 2D curve and the edge live inside the coedge record, so the store's single allocation
  // covers all three.
  CoedgeRecord* coedge = store.Make<CoedgeRecord>();
  PCurveRecord* pcurve = &coedge->own_pcurve;
  coedge->pcurve = pcurve;
  pcurve->degree = 1;
  pcurve->pole_count = 2;
  // SizeArrays has to follow the degree and pole count, since these set how long the knot, pole
  // and weight arrays are.
  pcurve->SizeArrays();
  // With clamped knots {0, 0, 1, 1} the line runs over parameters 0 to 1. Poles are interleaved
  // (u, v): a = (0, 0) and b = (2, 1) give {0, 0, 2, 1}.
  const double knots[] = {0.0, 0.0, 1.0, 1.0}, poles[] = {a.x, a.y, b.x, b.y}, weights[] = {1.0, 1.0};
  std::ranges::copy(knots, pcurve->knots().begin());
  std::ranges::copy(poles, pcurve->poles().begin());
  std::ranges::copy(weights, pcurve->weights().begin());
  EdgeRecord* edge = &coedge->own_edge;
  coedge->edge = edge;
  // The edge ends are the surface images of the 2D ends, so both curves agree at the vertices.
  edge->start_point = SurfacePointAt(surface, a);
  edge->end_point = SurfacePointAt(surface, b);
  edge->fill_in = true;
  return coedge;
}

// A record whose arrays were already freed (its loop is done) has no poles
// left: it reads as the origin and takes no writes.
GeoVector2 FirstPole(const PCurveRecord& pcurve) {
  if (pcurve.poles().size() < 2) return {};
  return {pcurve.poles()[0], pcurve.poles()[1]};
}

GeoVector2 LastPole(const PCurveRecord& pcurve) {
  if (pcurve.poles().size() < 2) return {};
  // Poles are stored as (u, v) pairs, so the last pair starts two values from the end. For
  // example, 3 poles give 6 values and the last pair is at index 4.
  const std::size_t last = pcurve.poles().size() - 2;
  return {pcurve.poles()[last], pcurve.poles()[last + 1]};
}

void SetFirstPole(PCurveRecord& pcurve, const GeoVector2& p) {
  if (pcurve.poles().size() < 2) return;
  pcurve.poles()[0] = p.x;
  pcurve.poles()[1] = p.y;
}

void SetLastPole(PCurveRecord& pcurve, const GeoVector2& p) {
  if (pcurve.poles().size() < 2) return;
  const std::size_t last = pcurve.poles().size() - 2;
  pcurve.poles()[last] = p.x;
  pcurve.poles()[last + 1] = p.y;
}

void GivePCurve(PCurveRecord& pcurve, IOVHEdge* hedge) {
  ComPtr<IOVGeoNurbs2> curve = CreateKernelObject<IOVGeoNurbs2>(CLSID_OVGeoNurbs2);
  // The first argument is the order, one more than the record's degree.
  CheckCall(Use(curve)->SetBSplineData(pcurve.degree + 1, pcurve.pole_count, 1, 0, 0, pcurve.poles().data(),
                                       pcurve.knots().data(), pcurve.weights().data()),
            IID_IOVGeoNurbs2);
  // The record keeps the curve, so the curve outlives FreePCurveArrays.
  pcurve.curve = curve;
  ComPtr<IOVHEdge> target(hedge);
  CheckCall(Use(target)->SetGeometry(QueryKernel<DMCurve2Eval>(curve).get()), IID_IOVHEdge);
  // The parameter range is the knot vector's first and last knot; for MakeLineCoedge's records
  // that is 0 to 1.
  double first = pcurve.knots().front();
  double last = pcurve.knots().back();
  CheckCall(target->SetParamExtents(&first, &last), IID_IOVHEdge);
}

void FreePCurveArrays(PCurveRecord& pcurve) {
  pcurve.FreeArrays();
}

GeoVector3 VertexPosition(DMVertexTopology* vertex) {
  GeoVector3 point;
  CheckCall(Use(ComPtr<DMVertexTopology>(vertex))->GetPoint(&point.x), IID_DMVertexTopology);
  return point;
}

namespace {
ComPtr<DMVertexTopology> EdgeVertex(IUnknown* edge, bool end) {
  ComPtr<DMEdgeTopology> topology = QueryKernel<DMEdgeTopology>(edge);
  ComPtr<DMVertexTopology> vertex;
  // end picks which vertex is asked for; both calls fill the same smart pointer.
  CheckCall(end ? Use(topology)->GetEndVertex(vertex.Put()) : Use(topology)->GetStartVertex(vertex.Put()),
            IID_DMEdgeTopology);
  return vertex;
}
}  // namespace

GeoVector3 EdgeStartPoint(IUnknown* edge) { return VertexPosition(EdgeVertex(edge, false).get()); }
GeoVector3 EdgeEndPoint(IUnknown* edge) { return VertexPosition(EdgeVertex(edge, true).get()); }

bool IsReversed(IUnknown* hedge) {
  BYTE reversed = 0;
  CheckCall(Use(QueryKernel<DMCoedgeTopology>(hedge))->IsReversed(&reversed), IID_DMCoedgeTopology);
  return reversed != 0;
}

// A null entity never enters the loop and gives -1. So does a chain of more than eight nested
// selects.
std::int32_t SourceNumber(const select_ref* entity) {
  // Codes 120 and 237 wrap another select; a bounded walk, whatever the data.
  constexpr int kNestedSelects[] = {120, 237};
  for (int depth = 0; entity && depth < 8; ++depth) {
    // Codes 120 and 237 are followed down to the select they point at, without reading a number at
    // that level.
    if (entity->target && (entity->code == kNestedSelects[0] || entity->code == kNestedSelects[1])) {
      entity = static_cast<const select_ref*>(entity->target);
      continue;
    }
    // Every record that a curve or surface select points at starts with its header.
    if (entity->target) {
      const auto* head = static_cast<const entity_header*>(entity->target);
      if (head->source_number != -1) return head->source_number;
    }
    // This select's own number is used only when its target record has none (-1) or there is no
    // target.
    return entity->head.source_number;
  }
  return -1;
}

}  // namespace ov
