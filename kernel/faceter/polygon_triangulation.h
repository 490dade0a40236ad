#pragma once
// Triangulation of a plane polygon with holes by ear clipping.
//
// The polygon is the loops of a LoopList: loop 0 the outer boundary, running
// counter-clockwise in (u, v), every further loop a hole running clockwise.
// Each hole is first joined to the outer cycle through a bridge travelled
// once each way; ears are then cut off the one remaining cycle and added to
// the mesh as counter-clockwise triangles.
//
// Tolerances: the store's merge tolerance m decides what counts as a turn (a
// corner is an ear only when it turns left by more than m squared) and merges
// bridge ends into existing vertices; the tolerance argument is the band of
// the bridge search's crossing test.
#include <optional>

#include "loop_list.h"
#include "mesh_holder.h"

namespace ov::faceter {

// Where a hole's bridge may end on the outer cycle: anywhere on the crossed
// edge, which is split there by a new vertex (a polygon on its own), or only
// at a vertex the cycle already has (a piece of a grid cell, whose sides the
// neighbouring cells share: a new vertex on a side would be one they never
// receive).
enum class BridgeEnd { kSplitEdge, kExistingVertex };

// ---- The whole step ----
// Consumes the list: on return it holds one loop, whatever is left of the
// merged cycle (nothing worth a triangle, unless no ear could be found).
// Bridge ends are added to the store with kTagInserted. replaced is handed
// unchanged to every MeshHolder::AddTriangle. A hole that finds no bridge
// raises ComError(E_FAIL) before any triangle is added. A polygon in which
// no corner is an ear (given clockwise, self-touching, or turning within m
// squared) ends without an error, its remaining items untriangulated.
void TriangulatePolygon(LoopList& list, MeshHolder& mesh, USHORT replaced, double tolerance,
                        BridgeEnd bridgeEnd = BridgeEnd::kSplitEdge);

// ---- Hole bridging ----
// TriangulatePolygon's first step on its own: every hole joined to the outer
// cycle by its bridge, leaving loop 0 alone. Raises as TriangulatePolygon
// does when a hole finds no bridge.
void JoinHoles(LoopList& list, double tolerance, BridgeEnd bridgeEnd = BridgeEnd::kSplitEdge);

// The item of the outer cycle (loop 0) at which the bridge from holeItem
// ends: the nearest crossing, to the left of the hole item's point or on it,
// of the horizontal line through it with an outer edge. The crossing is
// merged into the store (a crossing on the point itself is the hole item's
// vertex); an edge is split at it unless it is one of the edge's ends.
// No crossing within 1000.0 to the left raises ComError(E_FAIL). A hole
// whose bridge would have no length (it touches the outer cycle at its
// leftmost point) is joined to the cycle at that point by TriangulatePolygon.
// With kExistingVertex the bridge ends instead at the vertex of the cycle the
// hole item sees nearest the line's direction: the far end of the crossed
// edge, or a vertex of the cycle lying between that end, the crossing and the
// hole item.
USHORT BridgeHoleToOuter(LoopList& list, USHORT holeItem, double tolerance,
                         BridgeEnd bridgeEnd = BridgeEnd::kSplitEdge);

// Where the edge from item start to item end crosses the horizontal line
// through the point of item hole; none when the edge touches the hole item
// or is horizontal within tolerance. An edge starting within tolerance of
// the line counts; one that only ends on it does not (its successor starts there).
std::optional<GeoVector2> HorizontalCrossing(const LoopList& list, USHORT start, USHORT end, USHORT hole,
                                             double tolerance);

// Takes out of loop 0 every back-and-forth spike (items a, b, c where c names
// a's vertex again), as bridges leave them once the ears on both sides have
// been cut. Returns the number of items left on the cycle.
USHORT RemoveBridgeSpikes(LoopList& list);

// ---- Ear tests ----
// A strict left turn at vertex vb by more than t squared.
bool IsConvexCorner(const VertexStore& store, USHORT va, USHORT vb, USHORT vc, double t);
// No point of loop 0, other than the ear's own vertices and their copies,
// lies in the triangle of items a, b, c or on its boundary. The triangle
// must turn left (a degenerate one is never an empty ear).
bool IsEarEmpty(const LoopList& list, USHORT a, USHORT b, USHORT c);

}  // namespace ov::faceter
