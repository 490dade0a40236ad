#pragma once
// The edges of the outer cycle that a hole's bridge search may cross, by
// horizontal rows: each edge (named by its start item) is listed in every
// row its y range, widened by twice the crossing band, reaches. The search
// along the line through a hole's point then looks at one row instead of
// walking the whole cycle.
//
// The cycle changes as holes are joined to it. The index is told of every
// item whose successor changed or that joined the cycle, and lists it again
// for its new edge; the old listings stay and are filtered by the caller,
// which tests each edge as it now runs (an item taken out of the cycle has
// no successor). The listings of all rows share one pool, each row a chain
// through it, so that a run allocates a few arrays rather than one a row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "loop_list.h"

namespace ov::faceter {

class BridgeRows {
 public:
  // Rows over the y range of every point of the list; the items of loop 0's
  // cycle are listed.
  BridgeRows(const LoopList& list, double band);

  // Lists item for the edge it starts now.
  void Add(USHORT item);
  // Lists every item of the cycle through head.
  void AddCycle(USHORT head);
  // Every item listed in the row of y, each once, the latest listed first.
  const std::vector<USHORT>& ItemsNear(double y);

 private:
  // Clamped to the rows; NaN counts as row 0. Any mapping that never
  // decreases will do, as edges and searches go through the same one.
  std::size_t Row(double y) const {
    const double row = (y - low_) * scale_;
    return row >= 1.0 ? std::min(static_cast<std::size_t>(std::min(row, 1e9)), rowCount_ - 1) : 0;
  }

  static constexpr std::uint32_t kEndOfRow = UINT32_MAX;

  const LoopList& list_;
  double band_;
  double low_ = 0.0, scale_ = 0.0;  // rows per unit of y
  std::size_t rowCount_ = 1;
  std::vector<std::uint32_t> rowHead_;                         // by row: its latest listing
  std::vector<std::pair<USHORT, std::uint32_t>> listings_;  // (item, the row's previous listing)
  std::vector<USHORT> found_;
  std::vector<unsigned> stamp_;  // by item: the query that last took it
  unsigned query_ = 0;
};

}  // namespace ov::faceter
