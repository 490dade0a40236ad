#pragma once
// The cycle that ear cutting works on (loop 0 of a list), with what the
// cutting asks of it often:
//  - each item's predecessor and a copy of its point;
//  - the items still on the cycle in a grid of buckets by point (a few
//    items a bucket, the cells as square as their box allows), so that an ear
//    is tested against the points near it rather than against the whole
//    cycle. An item that leaves is taken out of its bucket;
//  - which corners are still worth testing. A corner found not to be an ear
//    stays so until one of its neighbours changes (a link into or out of it)
//    or, when a point lay in its triangle, until that point leaves the cycle:
//    items only ever leave while ears are cut. The corners are kept in the
//    cycle's order from the last rebuild, which removals never change, so
//    the first corner worth testing after an item is found without walking
//    past the others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bucket_pyramid.h"
#include "ear_test.h"
#include "kernel/geo_box.h"
#include "loop_list.h"
#include "occupied_buckets.h"
#include "scratch_vector.h"

namespace ov::faceter {

class EarCycle {
 public:
  // turn is the ear test's turn tolerance (a corner must turn left by more
  // than its square).
  EarCycle(LoopList& list, double turn);

  // From the cycle as the list now holds it; every corner is to be tested.
  void Rebuild();

  USHORT Previous(USHORT item) const { return previous_[item]; }

  // next of before becomes after, as an item or a spike leaves the cycle.
  void Link(USHORT before, USHORT after);
  // item is off the cycle; the corners its point kept from being ears are
  // to be tested again.
  void Leave(USHORT item);

  // The first ear of the cycle walking once round from item start (the
  // corner at start first): the item of the ear's middle corner, or kNone.
  // The same corner a walk testing every corner in turn would find.
  USHORT FirstEarFrom(USHORT start);

 private:
  struct Entry {
    GeoVector2 point;
    USHORT item;
    USHORT vertex;
  };

  // The grid over the items on the cycle.
  void BuildGrid();
  bool IsEar(USHORT b);
  // An item on the cycle, other than those naming the ear's vertices, whose
  // point lies in the ear (a, b, c) turning left; kNone when there is none.
  USHORT PointInEar(USHORT a, USHORT b, USHORT c);
  // PointInEar for an ear of many buckets, through the pyramid.
  USHORT PointInEarByPyramid(EarTest& ear, std::size_t c0, std::size_t c1, std::size_t r0, std::size_t r1);
  // The entry of bucket k whose point holds for the ear; kNone if none does.
  USHORT PointInBucket(const EarTest& ear, std::size_t k) const {
    for (std::uint32_t i = start_[k], end = end_[k]; i < end; ++i) {
      const Entry& e = entries_[i];
      if (ear.Holds(e.point, e.vertex)) return e.item;
    }
    return kNone;
  }
  std::size_t Column(double x) const { return CellIndex(x - box_.Min().x, scale_.x, columns_ - 1); }
  std::size_t Row(double y) const { return CellIndex(y - box_.Min().y, scale_.y, rows_ - 1); }
  // Clamped to [0, last]; NaN counts as 0. Any mapping that never decreases
  // will do, as points and searched boxes go through the same one.
  static std::size_t CellIndex(double offset, double scale, std::size_t last) {
    const double index = offset * scale;
    return index >= 1.0 ? std::min(static_cast<std::size_t>(std::min(index, 1e9)), last) : 0;
  }
  void MarkToTest(USHORT item);
  // The first position at or after from (cyclically) of a corner to test;
  // kNoPosition when there is none.
  std::size_t NextToTest(std::size_t from) const;

  static constexpr std::size_t kNoPosition = SIZE_MAX;

  LoopList& list_;
  double turn_;
  ScratchVector<USHORT> previous_;
  ScratchVector<GeoVector2> point_;
  ScratchVector<std::uint8_t> alive_;
  // The grid: bucket k holds entries_[start_[k] .. end_[k]), the items of
  // the cycle in it; slot_ and bucket_ say where an item's entry is.
  GeoBox2 box_;
  GeoVector2 scale_{1.0, 1.0};  // buckets per unit along x and y
  std::size_t columns_ = 1, rows_ = 1;
  ScratchVector<std::uint32_t> start_, end_;
  ScratchVector<Entry> entries_;
  ScratchVector<std::uint32_t> slot_, bucket_;
  OccupiedBuckets occupied_;
  std::size_t live_ = 0;  // items on the cycle
  // Over the grid's buckets, made when first needed after BuildGrid.
  BucketPyramid pyramid_;
  // The cycle's order: position of each item, item at each position.
  ScratchVector<std::size_t> position_;
  ScratchVector<USHORT> itemAt_;
  // Corners to test, one bit per position, with a summary bit per word.
  ScratchVector<std::uint64_t> toTest_;
  ScratchVector<std::uint64_t> summary_;
  // The item whose point keeps a corner from being an ear (kNone: the corner
  // does not turn left), and for each point the corners it keeps, as chains
  // of (corner, next link) with stale links skipped.
  ScratchVector<USHORT> blocker_;
  ScratchVector<std::uint32_t> blockedHead_;
  ScratchVector<std::pair<USHORT, std::uint32_t>> blockedLinks_;
};

}  // namespace ov::faceter
