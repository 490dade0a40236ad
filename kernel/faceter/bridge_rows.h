#pragma once
// The edges of the outer cycle that a hole's bridge search may cross, by
// cells of horizontal rows and vertical columns: each edge (named by its
// start item) is listed in every cell its box reaches, the y range widened by
// twice the crossing band, the x range by the edge's width (a crossing lies
// within it but for an edge that starts within the band of the line without
// crossing it, whose crossing lies less than its width beyond its ends). The
// search along the line through a hole's point then looks at the cells of one
// row, from the point's column leftwards, and stops once the nearest crossing
// found lies in a column it has looked at.
//
// The cycle changes as holes are joined to it. The index is told of every
// item whose successor changed or that joined the cycle, and lists it again
// for its new edge; the old listings stay and are filtered by the caller,
// which tests each edge as it now runs (an item taken out of the cycle has
// no successor). The listings of all cells share one pool, each cell a chain
// through it, so that a run allocates a few arrays rather than one a cell.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "loop_list.h"
#include "scratch_vector.h"

namespace ov::faceter {

class BridgeRows {
 public:
  // Cells over the box of every point of the list; the items of loop 0's
  // cycle are listed.
  BridgeRows(const LoopList& list, double band);

  // Lists item for the edge it starts now.
  void Add(USHORT item);
  // Lists every item of the cycle through head.
  void AddCycle(USHORT head);

  // Clamped to the rows and columns; NaN counts as 0. Any mapping that never
  // decreases will do, as edges and searches go through the same one.
  std::size_t Row(double y) const { return CellIndex(y - lowY_, scaleY_, rowCount_ - 1); }
  std::size_t Column(double x) const { return CellIndex(x - lowX_, scaleX_, columnCount_ - 1); }

  // A search: the items of one cell after another, each item once a search,
  // the latest listed first within a cell.
  void StartSearch();
  const std::vector<USHORT>& NewItemsIn(std::size_t row, std::size_t column);

 private:
  static std::size_t CellIndex(double offset, double scale, std::size_t last) {
    const double index = offset * scale;
    return index >= 1.0 ? std::min(static_cast<std::size_t>(std::min(index, 1e9)), last) : 0;
  }

  static constexpr std::uint32_t kEndOfCell = UINT32_MAX;

  const LoopList& list_;
  double band_;
  double lowX_ = 0.0, lowY_ = 0.0;
  double scaleX_ = 0.0, scaleY_ = 0.0;  // cells per unit
  std::size_t rowCount_ = 1, columnCount_ = 1;
  ScratchVector<std::uint32_t> cellHead_;                     // by cell: its latest listing
  ScratchVector<std::pair<USHORT, std::uint32_t>> listings_;  // (item, the cell's previous listing)
  ScratchVector<USHORT> found_;
  ScratchVector<unsigned> stamp_;  // by item: the search that last took it
  unsigned search_ = 0;
};

}  // namespace ov::faceter
