/*
 * Builds the pyramid's levels above the grid and keeps the live counts as points leave, each level
 * counting the blocks below that still hold points.
 */
#include "bucket_pyramid.h"

#include <algorithm>
#include <cmath>

namespace ov::faceter {

void BucketPyramid::AddLevel() {
  // A copy: the push_back below may move levels_.
  const Level below = levels_.back();
  // Halving rounds up, so 5 columns become 3, the last joining one column.
  const Level level{(below.columns + 1) / 2, (below.rows + 1) / 2, blocks_.size()};
  levels_.push_back(level);
  blocks_.resize(level.first + level.columns * level.rows);
  for (std::size_t r = 0; r < level.rows; ++r)
    for (std::size_t c = 0; c < level.columns; ++c) {
      Block joined{{HUGE_VAL, HUGE_VAL}, {-HUGE_VAL, -HUGE_VAL}, 0};
      for (std::size_t rr = 2 * r; rr <= std::min(2 * r + 1, below.rows - 1); ++rr)
        for (std::size_t cc = 2 * c; cc <= std::min(2 * c + 1, below.columns - 1); ++cc) {
          const Block& b = blocks_[below.first + rr * below.columns + cc];
          joined.lo = {std::min(joined.lo.x, b.lo.x), std::min(joined.lo.y, b.lo.y)};
          joined.hi = {std::max(joined.hi.x, b.hi.x), std::max(joined.hi.y, b.hi.y)};
          // Counts blocks with points, not points.
          joined.live += b.live != 0 ? 1 : 0;
        }
      blocks_[level.first + r * level.columns + c] = joined;
    }
}

void BucketPyramid::Leave(std::size_t bucket) {
  const std::size_t column = bucket % levels_[0].columns, row = bucket / levels_[0].columns;
  for (std::size_t k = 0; k < levels_.size(); ++k) {
    const Level& level = levels_[k];
    // Once a block stays non-empty, the levels above keep their counts.
    if (--blocks_[level.first + (row >> k) * level.columns + (column >> k)].live != 0) return;
  }
}

}  // namespace ov::faceter
