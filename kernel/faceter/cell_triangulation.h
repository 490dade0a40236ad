#pragma once
// Triangulation of one grid cell crossed by the trimming loops: the loops are
// clipped to the cell, the pieces are walked into closed regions (stretches of
// loop joined by stretches of the cell's boundary and its corners), the holes
// lying inside a region are attached to it, and each region is handed to the
// polygon triangulation. The new triangles replace the cell's two grid
// triangles, which the caller deletes.
//
// Shorthand: the cell is the box (umin, vmin) to (umax, vmax); corner k starts
// side k, counter-clockwise from corner 0 = (umin, vmin): 1 = (umax, vmin),
// 2 = (umax, vmax), 3 = (umin, vmax). A perimeter position is side + fraction
// along it, so the corners sit at 0, 1, 2 and 3. m is the vertex store's merge
// tolerance: the width of the band in which a point counts as on the boundary.
// t1 is the distance tolerance (winding test, bridge search), t2 the angle
// tolerance of the winding test.
//
// The loop list is read, never changed: loop 0 runs counter-clockwise, holes
// clockwise, and wherever a loop crosses a cell side it has a vertex exactly
// on that side.
#include <array>
#include <cstddef>
#include <vector>

#include "kernel/geo_box.h"
#include "loop_list.h"
#include "mesh_holder.h"
#include "platform/com_error.h"
#include "scratch_vector.h"

namespace ov::faceter {

// The cell's corner vertices, corner 0 to corner 3.
using CellCorners = std::array<USHORT, 4>;

// ---- Where a point lies ----
// 0 inside the box shrunk by m; 1 within m of the boundary; otherwise the sum
// of 2 (u below umin - m) or 4 (u above umax + m) and 8 (v below vmin - m) or
// 16 (v above vmax + m). Codes 0 and 1 count as in the cell.
int CellCode(const GeoBox2& cell, const GeoVector2& p, double m);
constexpr bool IsInCell(int code) { return code <= 1; }

// Side + fraction of a point lying exactly on the boundary (exact
// comparisons, the left side tested last); 4.0 becomes 0.0, and a point on no
// side gets -2.
double CellPerimeterPosition(const GeoBox2& cell, const GeoVector2& p);

// ---- Crossings of the cell boundary ----
struct CellCrossing {
  LONG used = 0;          // set once a region walk has passed it
  USHORT vertex = kNone;  // the loop vertex on the boundary
  SHORT direction = 0;    // -1 entering, +1 leaving; the sum of merged ones (0: touching)
  USHORT item = kNone;    // the loop item at the crossing
  USHORT side = 0;
  USHORT nextAlong = kNone;   // successor in the along-loop order (circular)
  USHORT nextAround = kNone;  // successor in the around-cell order (circular)
  double alongKey = 0.0;      // 0.0 leaving, 1.0 entering
  double fraction = 0.0;
  USHORT loop = 0;
  USHORT step = 0;  // the loop edge where it was found, 1 for the edge from the head
};

// The crossings of one cell, in insertion order, threaded through two sorted
// circular orders: along the loops by (step, along-loop key) and around the
// cell by (side, fraction), i.e. counter-clockwise. Each order is anchored at
// its last (largest) record; a record whose key equals others goes after them.
class CellCrossingList {
 public:
  // Room made up front; more grows the list. The block goes back to the
  // thread's shelf with the list: a face cuts many cells, one after another.
  static constexpr USHORT kCapacity = 512;

  explicit CellCrossingList(double bandTolerance);

  USHORT Count() const { return static_cast<USHORT>(records_.size()); }
  double BandTolerance() const { return bandTolerance_; }
  CellCrossing& operator[](USHORT i) { return records_.at(i); }
  const CellCrossing& operator[](USHORT i) const { return records_.at(i); }
  // The smallest record of each order; kNone while the list is empty.
  USHORT FirstAlong() const;
  USHORT FirstAround() const;
  // The first record in insertion order at vertex, or kNone.
  USHORT FindVertex(USHORT vertex) const;
  // Some record really crosses (its direction is not 0).
  bool HasCrossing() const;

  // A loop that reaches the boundary at the vertex of an existing record with
  // the same item and side adds its direction there (entering and leaving at
  // one vertex leaves direction 0); any other crossing becomes a new record.
  void InsertCrossing(USHORT vertex, USHORT loop, USHORT item, USHORT side, double alongKey, double fraction,
                      SHORT direction, USHORT step);

 private:
  ScratchVector<CellCrossing> records_;
  double bandTolerance_;
  USHORT anchorAlong_ = kNone;
  USHORT anchorAround_ = kNone;
};

// ---- Which loops reach a cell ----
// The box of each loop's points, by loop number.
std::vector<GeoBox2> LoopPointBoxes(const LoopList& list);
// The loops whose box comes within the band m of the cell (twice m, for
// margin), in ascending order: every loop with a point in the band or the
// cell. The others cross no side of the cell and lie outside it, so a cell
// is cut from these alone; the loops of a face are measured once and each
// crossed cell looks only at its own.
std::vector<USHORT> LoopsNearCell(const std::vector<GeoBox2>& loopBoxes, const GeoBox2& cell, double m);

// ---- The whole step ----
// Adds the triangles of the part of the cell that lies inside the loops;
// replaced (the first of the cell's two grid triangles) goes to every
// MeshHolder::AddTriangle. A region hole that finds no bridge raises
// ComError(E_FAIL) from the polygon triangulation. near lists the loops that
// reach the cell (LoopsNearCell); without it every loop is looked at.
void TriangulateCell(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, USHORT replaced,
                     const CellCorners& corners, double t1, double t2);
void TriangulateCell(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, USHORT replaced,
                     const CellCorners& corners, double t1, double t2, const std::vector<USHORT>& near);

// ---- The two cases ----
// No loop really crosses the boundary: the cell rectangle with the holes
// inside it when the outer loop lies outside the cell (and the cell inside
// the face), else the loops as they are. crossings may be null (none at all).
void TriangulateRegion(const LoopList& list, MeshHolder& mesh, const GeoBox2& cell, const CellCrossingList* crossings,
                       USHORT replaced, const CellCorners& corners, double t1, double t2,
                       const std::vector<USHORT>& near);
// Loops cross the boundary: one region per walk from an unused crossing,
// along the loop while inside the cell and around the cell while outside.
void ClipLoopsToCell(const LoopList& list, const GeoBox2& cell, CellCrossingList& crossings, MeshHolder& mesh,
                     USHORT replaced, const CellCorners& corners, double t1, double t2,
                     const std::vector<USHORT>& near);

// ---- Helpers ----
// -1 when the loop leaves the closed cell box (or really crosses its
// boundary); otherwise 0, or the last item touching the boundary + 1.
int ClassifyLoopInCell(const LoopList& list, USHORT loop, const GeoBox2& cell, const CellCrossingList& crossings);
// Opens a new loop in to with the vertices of loop `loop` of from, in order.
void CopyLoop(const LoopList& from, USHORT loop, LoopList& to);
// The winding test: p is inside when the angles its loops' edges subtend sum
// to more than pi - t2; edges with an end closer than t1 to p are skipped.
bool PointInLoops(const LoopList& list, const GeoVector2& p, double t1, double t2);

}  // namespace ov::faceter
