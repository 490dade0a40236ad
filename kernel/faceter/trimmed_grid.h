#pragma once
// Faceting of a face whose trimming loops cut into its parameter box. The
// grid of the sampler is laid over the box and the loops are copied into the
// mesh, split wherever they cross a grid line. The two grid triangles of a
// cell wholly inside the face are kept, those of a cell wholly outside are
// deleted, and a cell that the boundary crosses is re-triangulated from the
// part of it that lies inside. Mates left open are then linked from the edge
// records, and deleted triangles and unused vertices are compacted away, so
// that vertices are shared between neighbouring cells and between the grid
// and the boundary.
//
// Shorthand: nu, nv are the grid's interval counts, n the loop list's item
// count after joining; cell (i, j), 1 <= i <= nu, 1 <= j <= nv, has the
// triangles 2 ((i-1) nv + j - 1) and the next. Mesh capacities of a run:
// V = (nu+1)(nv+1) + 4 max(n, 2 (nu+nv) + 4) vertices and loop items,
// T = 2 nu nv + 2 V - 4 triangles and edge records, both held to the 16-bit
// index range (a run that outgrows them raises ComError(E_FAIL)).
#include "grid_sampler.h"
#include "kernel/dm_eval.h"
#include "loop_list.h"
#include "mesh_holder.h"

namespace ov::faceter {

// ---- The whole path ----
// Replaces the mesh with the triangulation of the loops' inside. loops (loop
// 0 counter-clockwise, holes clockwise, one vertex per chord start) is tidied
// in place when the face has fewer than 10 loops. A list of 2 items or fewer
// gives an empty mesh. joinFactor (81.0) times 1e-7 is the distance below
// which loops are joined. Answers true; a loop point that is not a finite
// number, or a failing surface evaluation, raises ComError.
bool FacetTrimmedGrid(MeshHolder& mesh, DMSurfaceEval& surface, GridSampler& sampler, LoopList& loops,
                      double joinFactor);

// ---- Phases ----
// Joins loops that come closer than joinFactor x 1e-7 and answers the feature
// gap: the smallest distance between a loop point and another loop segment
// (1e-6 for faces of 10 loops or more, which are left as they are).
double TidyLoops(LoopList& loops, double joinFactor);
// Creates the mesh of V vertices and T triangles, lays the grid (vertices
// threaded into the ordered ring, two unclassified triangles per cell), copies
// the loops into the mesh with a vertex on every grid line they cross, and
// flags the cells the boundary touches. The merge tolerance ends at a
// twenty-seventh of the smaller of the grid tolerance and featureGap.
void LayTrimmedGrid(MeshHolder& mesh, DMSurfaceEval& surface, GridSampler& sampler, const LoopList& loops,
                    double featureGap);

// ---- Loop measures ----
// The distance of r from the segment that starts at p with unit direction dir
// and length len: |r - p| before p, the distance from the line alongside the
// segment, and 1e6 (does not count) beyond its end.
double LoopSegmentGap(const GeoVector2& p, const GeoVector2& dir, const GeoVector2& r, double len);
// The smallest LoopSegmentGap between any segment of the loops (length 0
// skipped) and any item of the list other than the segment's own two and
// taken out of their loops (next kNone); 1e6 when there is none.
double FeatureGap(const LoopList& loops);

// ---- Laying the loops into the grid ----
// Each coordinate strictly within tolerance of a grid value (the first in
// ascending order) is moved onto it.
GeoVector2 SnapToGrid(const GridSampler& sampler, const GeoVector2& uv, double tolerance);
// Threads every vertex of the store into the ordered ring by key, a later
// vertex going before the earlier ones of the same key. Sets the keys.
void ThreadGridVertices(VertexStore& store);
// Copies every loop into meshLoops, each point snapped to the grid and merged
// into meshLoops' store (consecutive points may merge into one vertex, a
// point near a grid node becomes that node); then lowers the store's merge
// tolerance to a third of what it was.
void CopyLoopsIntoMesh(const LoopList& loops, LoopList& meshLoops, const GridSampler& sampler);
// Inserts into every loop segment a vertex on each interior grid line it
// crosses (one where a u and a v line meet), in order along the segment.
void InsertBoundaryIntoMesh(LoopList& meshLoops, const GridSampler& sampler);
// Flags the cell of the segment p-q, and the cells next to it when the
// segment lies within tolerance of their common grid line.
void MarkCrossedCells(GridSampler& sampler, const GeoVector2& p, const GeoVector2& q, double tolerance);

// ---- Classifying and cutting the cells ----
// Cell by cell: flagged cells are crossed; the others take over the state of
// the low-u or low-v neighbour, or ask the winding test at their centre.
void ClipGridToLoops(MeshHolder& mesh, const GridSampler& sampler);
// 1 (kept) or 2 (deleted) from the second triangle of cell (i-1, j), else of
// cell (i, j-1); 0 when neither is decided.
int CellNeighbourStatus(const MeshHolder& mesh, int i, int j, const GridSampler& sampler);
// Replaces every crossed cell that meets the box of loop 0 by the
// triangulation of its inside; a crossed cell away from it is left to the
// compaction. With mates wanted, first records the sides of kept triangles
// facing crossed ones, so the new triangles pair with them. Answers true.
bool RetriangulateCrossedCells(MeshHolder& mesh, const GridSampler& sampler);

// ---- Finishing ----
// With mates wanted, makes the two triangles of every edge record mates.
void LinkPendingMates(MeshHolder& mesh);
// Keeps the kept triangles in order and the vertices they use, renumbering
// triangle vertices, mates (a mate that does not survive becomes kNone) and
// the ordered ring. Releases the mesh's loop list, whose vertex numbers the
// compaction leaves behind.
void CompactMesh(MeshHolder& mesh);

}  // namespace ov::faceter
