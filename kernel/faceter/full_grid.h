#pragma once
// Meshing the grid: one vertex per grid node and two triangles per grid cell,
// split along the diagonal the cell's shape selects. The full-grid path does
// only this, for faces whose loops run along their box; the trimmed path
// builds the same vertices and triangles before cutting them by the loops.
//
// Shorthand (cell (i, j) of the grid sampler): its corners are c0 = node
// (i-1, j-1), c1 = node (i, j-1), c2 = node (i, j), c3 = node (i-1, j), and
// X0 .. X3 their surface points. c0-c1 is the cell's low-v side, c1-c2 its
// high-u side, c2-c3 its high-v side, c3-c0 its low-u side. Side 1 of both of
// a cell's triangles is the diagonal.
#include "grid_sampler.h"
#include "kernel/dm_eval.h"
#include "mesh_holder.h"

namespace ov::faceter {

// Which path builds the grid: the full-grid path keeps every triangle at
// once; the trimmed path leaves them unclassified and converts (u, v) lengths
// into space lengths near each cell.
enum class GridPath { kFull, kTrimmed };

// ---- Indices ----
// The vertex of node (i, j): i (nv + 1) + j.
USHORT GridNodeVertex(const GridSampler& sampler, int i, int j);
// The first of cell (i, j)'s two consecutive triangles: 2 ((i-1) nv + (j-1)).
USHORT GridCellFirstTriangle(const GridSampler& sampler, int i, int j);

// ---- The full-grid path ----
// Replaces the mesh with the whole grid: (nu+1)(nv+1) vertices, 2 nu nv kept
// triangles, no loop or edge list; the vertex merge tolerance becomes a third
// of the grid tolerance. joinFactor is not used on this path. Always true.
bool FacetFullGrid(MeshHolder& mesh, DMSurfaceEval& surface, const GridSampler& sampler, double joinFactor);

// ---- Steps shared with the trimmed path ----
// Appends the grid nodes as vertices (tag grid, outside the ordered ring) and
// each cell's two triangles; answers the grid tolerance: the smallest grid
// interval (or box side), but at most the interior tolerance converted into
// (u, v) units near the densest cell.
double BuildGridVertices(MeshHolder& mesh, const GridSampler& sampler, GridPath path);
// Adds cell (i, j)'s two triangles, each naming the other as mate 1, and
// answers the cell's (u, v) length per unit of space length (1e6 on the
// full-grid path).
double EvaluateGridCell(MeshHolder& mesh, int i, int j, const GridSampler& sampler, GridPath path);
// With mates wanted, links each cell's border sides to the neighbouring
// cell's triangle across them, deleted triangles excepted; otherwise nothing.
void BuildGridTriangles(MeshHolder& mesh, const GridSampler& sampler);

}  // namespace ov::faceter
