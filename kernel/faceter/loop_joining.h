#pragma once
// Tidying of trimming loops before they are clipped and triangulated: loops
// that come closer than a join distance are joined into one through a double
// edge, and points too close to their predecessor or to an edge of their
// loop are taken out, so that later steps never meet near-coincident points
// or hair-thin slivers. Loops left with fewer than three points are dropped.
//
// Only the loop structure changes (next links, heads, the loop count, and two
// new items per join); no vertex is added, moved or removed. Items taken out
// of a cycle keep their slot with next cleared to kNone, the one mark of a
// removed item in every loop list (item 0 is a live item: loop 0's head).
//
// Distance of a point X from an edge P to Q: |X - P| before P, the
// perpendicular distance alongside the edge, and "far" (1e6) beyond Q, whose
// neighbourhood is measured as the start of the next edge. An edge shorter
// than the tolerance has no direction: every point is far from it.
#include "loop_list.h"

namespace ov::faceter {

// Joins close loops (each later loop into the earlier one it comes within
// join of), cleans every loop with MergeClosePoints and RemovePointsNearEdges,
// then drops the loops of one or two items. A join that would overflow the
// list's item capacity raises ComError(E_FAIL) before changing that pair.
void JoinCloseLoops(LoopList& list, double join, double tolerance);

// The smallest distance found between loops i and j: every vertex of loop i
// against every edge of loop j, and loop j's head vertex against every edge
// of loop i. closeI and closeJ receive the items where it occurs (the first
// pair on ties); when nothing is nearer than 1e6 the answer is 1e6 and they
// are left as they were.
double LoopDistance(const LoopList& list, USHORT i, USHORT j, USHORT& closeI, USHORT& closeJ, double tolerance);

// Takes out every point of the loop that lies within join of the point kept
// before it. A loop whose points all lie within join of its head shrinks to
// the head alone.
void MergeClosePoints(LoopList& list, USHORT loop, double join);

// For each edge at least join long, takes out every other point of the loop
// lying within join of it.
void RemovePointsNearEdges(LoopList& list, USHORT loop, double join);

}  // namespace ov::faceter
