#pragma once
// A pyramid over the buckets of a grid of points: level 0 is the grid, each
// level above joins blocks of 2 x 2 of the one below, and every block keeps
// the box of its points and how many of them are still there. A search for
// the points of an ear that crosses many buckets walks down from the top,
// passing over blocks that are empty or whose box lies outside the ear, so a
// long thin ear looks at the few buckets along its sides that may hold a
// point rather than at every bucket of its box.
//
// Points only ever leave a grid's buckets, so a box made when the pyramid was
// built still holds every point left in its block.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "ear_test.h"
#include "scratch_vector.h"

namespace ov::faceter {

class BucketPyramid {
 public:
  // For a grid of columns x rows buckets (bucket k in column k % columns,
  // row k / columns): box(k) answers the (low, high) corners of the box of
  // the points of bucket k (low above high when it has none), live(k) their
  // number.
  template <class Box, class Live>
  void Build(std::size_t columns, std::size_t rows, Box&& box, Live&& live);
  void Clear() { levels_.clear(); }
  bool Built() const { return !levels_.empty(); }

  // A point left bucket k.
  void Leave(std::size_t bucket);

  // The first answer other than kNone of scan(k) for the buckets k in
  // columns [c0, c1] and rows [r0, r1] whose blocks may hold a point of the
  // ear, which must have its limits set; kNone when there is none.
  // held names buckets (column, row) within those bounds known to hold a
  // point that lies on the ear, as its corners do: the blocks that hold them
  // are looked into without a test.
  template <class Scan>
  USHORT Find(const EarTest& ear, std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1, Scan&& scan,
              std::span<const std::pair<std::size_t, std::size_t>> held = {}) const;

 private:
  struct Level {
    std::size_t columns, rows;
    std::size_t first;  // its blocks start here
  };
  struct Block {
    GeoVector2 lo, hi;
    // Level 0: the points left in the bucket; above: the blocks below with
    // points left, so that a point leaving touches the levels above only
    // when it empties its block.
    std::uint32_t live;
  };
  // A grid has at most 4096 buckets a side.
  static constexpr std::size_t kMaxLevels = 13;
  // The held buckets Find walks down to (it tests the blocks on the way to
  // any further ones).
  static constexpr std::size_t kMostHeld = 3;
  // Find's pending blocks: at most four at the top, three beside each path a
  // level, and three a level as it goes down from one of them.
  static constexpr std::size_t kMostPending = 4 + 3 * (kMostHeld + 1) * kMaxLevels;
  // Find's packing of a block's level, column and row.
  static constexpr unsigned kRowShift = 13, kLevelShift = 26;
  static constexpr std::uint32_t kPlaceMask = (1u << kRowShift) - 1;
  // Adds the level above the last one.
  void AddLevel();

  std::vector<Level> levels_;
  ScratchVector<Block> blocks_;
};

template <class Box, class Live>
void BucketPyramid::Build(std::size_t columns, std::size_t rows, Box&& box, Live&& live) {
  levels_.assign(1, {columns, rows, 0});
  blocks_.resize(columns * rows);
  for (std::size_t k = 0; k < columns * rows; ++k) {
    const std::pair<GeoVector2, GeoVector2> corners = box(k);
    blocks_[k] = {corners.first, corners.second, static_cast<std::uint32_t>(live(k))};
  }
  while (levels_.back().columns > 1 || levels_.back().rows > 1) AddLevel();
}

template <class Scan>
USHORT BucketPyramid::Find(const EarTest& ear, std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1,
                           Scan&& scan, std::span<const std::pair<std::size_t, std::size_t>> held) const {
  // The walk starts at the lowest level where the ear's buckets lie in at
  // most 2 x 2 blocks: the levels above would pass over nothing. At the level
  // of the highest bit in which c0 and c1 (or r0 and r1) differ they are
  // neighbours; a level lower may already do.
  std::size_t top = static_cast<std::size_t>(std::max(std::bit_width(c0 ^ c1), std::bit_width(r0 ^ r1)));
  top = std::min(top ? top - 1 : 0, levels_.size() - 1);
  while (top > 0 && (c1 >> (top - 1)) - (c0 >> (top - 1)) <= 1 && (r1 >> (top - 1)) - (r0 >> (top - 1)) <= 1) --top;

  // The held buckets, once each: every block on the way down to one holds a
  // point on the ear, so those blocks are walked without a test, and only
  // the blocks beside them are tested.
  std::pair<std::size_t, std::size_t> paths[kMostHeld];
  std::size_t pathCount = 0;
  for (const auto& bucket : held)
    if (pathCount < kMostHeld && std::find(paths, paths + pathCount, bucket) == paths + pathCount)
      paths[pathCount++] = bucket;
  // A block's column and row in one word, the same packing as a pending
  // block's without its level.
  const auto place = [](std::size_t c, std::size_t r) { return static_cast<std::uint32_t>(c << kRowShift | r); };
  // Some path goes through block (c, r) of level at.
  const auto isOnPath = [&](std::size_t at, std::size_t c, std::size_t r) {
    for (std::size_t k = 0; k < pathCount; ++k)
      if ((paths[k].first >> at) == c && (paths[k].second >> at) == r) return true;
    return false;
  };

  // Blocks waiting to be looked into, each found to hold points that may lie
  // in the ear, as its level in the top bits and its column and row below
  // (one word, written and read whole).
  std::uint32_t pending[kMostPending];
  std::size_t count = 0;
  const auto test = [&](std::size_t at, std::size_t c, std::size_t r) __attribute__((always_inline)) {
    const Level& level = levels_[at];
    const Block& block = blocks_[level.first + r * level.columns + c];
    if (block.live != 0 && !ear.MissesBox(block.lo, block.hi))
      pending[count++] = static_cast<std::uint32_t>(at << kLevelShift) | place(c, r);
  };
  // The blocks below block (column, row) of level at within the ear's box.
  const auto testBelow = [&](std::size_t at, std::size_t column, std::size_t row)
                             __attribute__((always_inline)) {
    // c1 and r1 lie in the grid, so their blocks lie in every level.
    const std::size_t below = at - 1;
    const std::size_t cLow = std::max(2 * column, c0 >> below), cHigh = std::min(2 * column + 1, c1 >> below);
    const std::size_t rLow = std::max(2 * row, r0 >> below), rHigh = std::min(2 * row + 1, r1 >> below);
    for (std::size_t r = rHigh + 1; r-- > rLow;)
      for (std::size_t c = cHigh + 1; c-- > cLow;)
        test(below, c, r);
  };

  for (std::size_t r = (r1 >> top) + 1; r-- > (r0 >> top);)
    for (std::size_t c = (c1 >> top) + 1; c-- > (c0 >> top);)
      if (!isOnPath(top, c, r)) test(top, c, r);
  // Below the top, the blocks to test beside a path are the others of the
  // 2 x 2 its block belongs to, at the levels where no earlier path shares
  // that 2 x 2: below the highest bit in which their columns or rows differ.
  // Another path's block can be one of them only at the level just below
  // the one where the two part.
  for (std::size_t k = 0; k < pathCount; ++k) {
    const std::size_t pc = paths[k].first, pr = paths[k].second;
    std::size_t from = top;
    std::uint32_t parting = 0;  // bit l: a path parts from this one at level l + 1
    for (std::size_t j = 0; j < pathCount; ++j) {
      if (j == k) continue;
      const auto differ = static_cast<std::size_t>(std::bit_width((paths[j].first ^ pc) | (paths[j].second ^ pr)));
      parting |= std::uint32_t{1} << (differ - 1);
      if (j < k) from = std::min(from, differ - 1);
    }
    for (std::size_t below = from; below-- > 0;) {
      // A path's block holds a point, so when its parent has one block
      // with points below it, the others are empty.
      const Level& parent = levels_[below + 1];
      if (blocks_[parent.first + (pr >> (below + 1)) * parent.columns + (pc >> (below + 1))].live == 1) continue;
      const std::size_t c = pc >> below, r = pr >> below, otherC = c ^ 1, otherR = r ^ 1;
      // Within [low, high], as one unsigned comparison.
      const bool cBeside = otherC - (c0 >> below) <= (c1 >> below) - (c0 >> below);
      const bool rBeside = otherR - (r0 >> below) <= (r1 >> below) - (r0 >> below);
      const bool checkPaths = (parting >> below) & 1;
      if (cBeside && !(checkPaths && isOnPath(below, otherC, r))) test(below, otherC, r);
      if (rBeside && !(checkPaths && isOnPath(below, c, otherR))) test(below, c, otherR);
      if (cBeside && rBeside && !(checkPaths && isOnPath(below, otherC, otherR))) test(below, otherC, otherR);
    }
  }
  for (std::size_t k = 0; k < pathCount; ++k) {
    const USHORT found = scan(paths[k].second * levels_[0].columns + paths[k].first);
    if (found != kNone) return found;
  }

  while (count) {
    const std::uint32_t p = pending[--count];
    const std::size_t at = p >> kLevelShift, column = (p >> kRowShift) & kPlaceMask, row = p & kPlaceMask;
    if (at == 0) {
      const USHORT found = scan(row * levels_[0].columns + column);
      if (found != kNone) return found;
      continue;
    }
    testBelow(at, column, row);
  }
  return kNone;
}

}  // namespace ov::faceter
