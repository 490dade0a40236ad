#pragma once
// Reading a finished kernel solid through the OLE for Design and Modeling
// interfaces: lists, kinds and the loop and edge tests the transfer decides
// by. Every failing kernel call raises a KernelCallError.
#include <vector>

#include "kernel/geo_vector.h"
#include "kernel/topology_interfaces.h"
#include "kernelwriter/kernel_calls.h"

namespace ov {

// Every item of a kernel enumerator, asked for I (a null entry where an item
// does not answer it). A null enumerator gives none.
template <class I>
std::vector<ComPtr<I>> EnumItems(IEnumUnknown* items) {
  std::vector<ComPtr<I>> result;
  if (!items) return result;
  for (;;) {
    IUnknown* item = nullptr;
    const HRESULT hr = CheckCall(items->Next(1, &item, nullptr));
    if (hr != S_OK || !item) break;
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Attach(item);
    result.push_back(QueryKernel<I>(held.get()));
  }
  return result;
}

// The container's first solid, or none.
ComPtr<DMSolidTopology> FirstSolid(DMSolidContainer& container);
std::vector<ComPtr<DMFaceTopology>> SolidFaces(DMSolidTopology& solid);
std::vector<ComPtr<DMLoopTopology>> FaceLoops(DMFaceTopology& face);
std::vector<ComPtr<DMCoedgeTopology>> LoopCoedges(DMLoopTopology& loop);
std::vector<ComPtr<DMEdgeTopology>> LoopEdges(DMLoopTopology& loop);
ComPtr<DMEdgeTopology> CoedgeEdge(DMCoedgeTopology& coedge);
bool CoedgeReversed(DMCoedgeTopology& coedge);

// The kind-data identifier of the edge's curve (DMCurve3Eval::GetTypeIID).
GUID EdgeCurveKind(DMEdgeTopology& edge);
// The points at the two ends of the edge's own range.
void EdgeEndPoints(DMEdgeTopology& edge, GeoVector3& start, GeoVector3& end);
GeoVector3 VertexPoint(DMVertexTopology& vertex);

// True when the edge's curve is a B-spline curve, a line or a circle.
bool IsTransferableCurve(DMEdgeTopology* edge);
// True when the diagonal of the edge's box is below tolerance.
bool IsTinyEdge(DMEdgeTopology* edge, double tolerance);
// The largest distance from where a coedge ends to where the next one starts,
// the last one's end against the first one's start included; 0 without
// coedges. Coedge ends are their edge's vertices, swapped when reversed.
double LoopLargestGap(DMLoopTopology* loop);

// Points along the loop's 2D curves in the surface's (u, v), each curve
// followed from the start to the end of its coedge's range, both ends
// included. Coedges without a 2D curve are passed over.
std::vector<GeoVector2> LoopPoints(DMLoopTopology& loop);
// Twice the signed area those points enclose: positive when the loop turns
// counter-clockwise.
double LoopTurning(DMLoopTopology& loop);

}  // namespace ov
