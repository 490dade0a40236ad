/*
 * Stores the vertices made so far with their positions and finds one that lies within a given
 * distance of a point. Positions are bucketed into a grid whose cell edge equals the search
 * distance. The grid is an open-addressed hash table of cells, each heading a list threaded
 * through chain_ by entry index. The index is a cache: Add extends it only while it is current,
 * and FindNear rebuilds it whenever the distance changes or entries were added unindexed. Restart
 * empties the table but keeps the entries' storage for reuse.
 */
#include "kernelwriter/vertex_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov {

namespace {
// Cells far out (or for a vanishing distance) clamp to the outermost cell:
// they are merely crowded, never wrong, since every candidate is measured.
std::int64_t CellIndex(double coordinate, double size) {
  // The limit of 4e18 fits in int64 with room for the ±1 that FindNear adds to neighbouring cells.
  const double cell = std::floor(coordinate / size);
  constexpr double kLimit = 4.0e18;
  // The negated comparisons also catch NaN, which becomes the lowest cell.
  if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(cell < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(cell);
}
}  // namespace

namespace {
std::size_t HashOf(std::int64_t x, std::int64_t y, std::int64_t z) {
  const auto mix = [](std::uint64_t h, std::int64_t v) {
    return (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ULL;
  };
  // Each coordinate is mixed in by xor and multiply. The high bits are then folded down, because
  // SlotOf keeps only the low bits under its mask.
  const std::uint64_t h = mix(mix(mix(0xcbf29ce484222325ULL, x), y), z);
  return static_cast<std::size_t>(h ^ (h >> 29));
}
}  // namespace

VertexTable::CellKey VertexTable::CellOf(const GeoVector3& p, double size) const {
  return {CellIndex(p.x, size), CellIndex(p.y, size), CellIndex(p.z, size)};
}

std::size_t VertexTable::SlotOf(const CellKey& key) const {
  // The slot count is always a power of two (64, then doubled), so the mask wraps probes.
  const std::size_t mask = cells_.size() - 1;
  std::size_t at = HashOf(key.x, key.y, key.z) & mask;
  while (cells_[at].first != kNoEntry && !(cells_[at].key == key)) at = (at + 1) & mask;
  return at;
}

void VertexTable::Link(std::size_t i, const CellKey& key) const {
  // Growing before half the slots are used keeps a free slot for SlotOf's probing to end on. The
  // first call, with no slots yet, always grows to 64.
  if (2 * (taken_.size() + 1) > cells_.size()) {
    // Twice the slots (64 at first), the cells in use moved over.
    std::vector<Cell> old(std::max<std::size_t>(64, 2 * cells_.size()));
    old.swap(cells_);
    taken_.clear();
    for (const Cell& cell : old) {
      if (cell.first == kNoEntry) continue;
      // SlotOf now searches the new, empty cells_, so each moved cell lands where later lookups
      // will probe.
      const std::size_t at = SlotOf(cell.key);
      cells_[at] = cell;
      taken_.push_back(static_cast<std::uint32_t>(at));
    }
  }
  if (chain_.size() <= i) chain_.resize(std::max<std::size_t>(2 * chain_.size(), std::max<std::size_t>(64, i + 1)));
  const std::size_t at = SlotOf(key);
  Cell& cell = cells_[at];
  if (cell.first == kNoEntry) {
    cell.key = key;
    taken_.push_back(static_cast<std::uint32_t>(at));
  }
  // New entries go to the front of their cell's list; the previous head becomes the next link.
  chain_[i] = cell.first;
  cell.first = static_cast<std::uint32_t>(i);
}

void VertexTable::ClearCells() const {
  // Only the slots in use are reset, and their stale keys are ignored because SlotOf treats
  // kNoEntry as free.
  for (const std::uint32_t at : taken_) cells_[at].first = kNoEntry;
  taken_.clear();
}

void VertexTable::Add(const ComPtr<DMVertexTopology>& vertex, const GeoVector3& position) {
  // After Restart, old slots are overwritten before the vector grows.
  if (count_ < entries_.size()) {
    entries_[count_] = Entry{vertex, position};
  } else {
    entries_.push_back(Entry{vertex, position});
  }
  ++count_;
  // The grid is extended here only if it covered every earlier entry and a cell size has been set;
  // otherwise FindNear reindexes.
  if (indexed_ + 1 == count_ && cell_size_ > 0.0) {
    Link(count_ - 1, CellOf(position, cell_size_));
    indexed_ = count_;
  }
}

void VertexTable::Restart() noexcept {
  count_ = 0;
  ClearCells();
  indexed_ = 0;
}

void VertexTable::Reindex(double size) const {
  ClearCells();
  cell_size_ = size;
  for (std::size_t i = 0; i < count_; ++i) Link(i, CellOf(entries_[i].position, size));
  indexed_ = count_;
}

ComPtr<DMVertexTopology> VertexTable::FindNear(const GeoVector3& point, double distance, std::size_t limit) const {
  if (count_ == 0 || !(distance > 0.0)) return nullptr;
  // Cells are as wide as the distance, so any point within it lies in the centre cell or one of
  // its 26 neighbours. For example, with distance 0.1, x = 0.25 is cell 2 and a vertex at 0.34 is
  // in cell 3.
  if (distance != cell_size_ || indexed_ != count_) Reindex(distance);
  const CellKey centre = CellOf(point, distance);
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dz = -1; dz <= 1; ++dz) {
        const Cell& cell = cells_[SlotOf(CellKey{centre.x + dx, centre.y + dy, centre.z + dz})];
        for (std::uint32_t i = cell.first; i != kNoEntry; i = chain_[i]) {
          // The lowest index within range and below limit wins, so the earliest added vertex is
          // returned whatever the list order.
          if (i < best && i < limit && Length3(Sub3(entries_[i].position, point)) < distance) best = i;
        }
      }
    }
  }
  return best < count_ ? entries_[best].vertex : nullptr;
}

}  // namespace ov
