#include "kernelwriter/vertex_table.h"

#include <cmath>
#include <limits>

namespace ov {

namespace {
// Cells far out (or for a vanishing distance) clamp to the outermost cell:
// they are merely crowded, never wrong, since every candidate is measured.
std::int64_t CellIndex(double coordinate, double size) {
  const double cell = std::floor(coordinate / size);
  constexpr double kLimit = 4.0e18;
  if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (!(cell < kLimit)) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(cell);
}
}  // namespace

std::size_t VertexTable::CellHash::operator()(const CellKey& k) const noexcept {
  const auto mix = [](std::uint64_t h, std::int64_t v) {
    return (h ^ static_cast<std::uint64_t>(v)) * 0x100000001b3ULL;
  };
  return static_cast<std::size_t>(mix(mix(mix(0xcbf29ce484222325ULL, k.x), k.y), k.z));
}

VertexTable::CellKey VertexTable::CellOf(const GeoVector3& p, double size) const {
  return {CellIndex(p.x, size), CellIndex(p.y, size), CellIndex(p.z, size)};
}

void VertexTable::Add(const ComPtr<DMVertexTopology>& vertex, const GeoVector3& position) {
  if (count_ < entries_.size()) {
    entries_[count_] = Entry{vertex, position};
  } else {
    entries_.push_back(Entry{vertex, position});
  }
  ++count_;
  if (indexed_ + 1 == count_ && cell_size_ > 0.0) {
    cells_[CellOf(position, cell_size_)].push_back(count_ - 1);
    indexed_ = count_;
  }
}

void VertexTable::Restart() noexcept {
  count_ = 0;
  cells_.clear();
  indexed_ = 0;
}

void VertexTable::Reindex(double size) const {
  cells_.clear();
  cell_size_ = size;
  for (std::size_t i = 0; i < count_; ++i) cells_[CellOf(entries_[i].position, size)].push_back(i);
  indexed_ = count_;
}

ComPtr<DMVertexTopology> VertexTable::FindNear(const GeoVector3& point, double distance, std::size_t limit) const {
  if (count_ == 0 || !(distance > 0.0)) return nullptr;
  if (distance != cell_size_ || indexed_ != count_) Reindex(distance);
  const CellKey centre = CellOf(point, distance);
  std::size_t best = std::numeric_limits<std::size_t>::max();
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
      for (std::int64_t dz = -1; dz <= 1; ++dz) {
        const auto cell = cells_.find(CellKey{centre.x + dx, centre.y + dy, centre.z + dz});
        if (cell == cells_.end()) continue;
        for (std::size_t i : cell->second) {
          if (i < best && i < limit && Length3(Sub3(entries_[i].position, point)) < distance) best = i;
        }
      }
    }
  }
  return best < count_ ? entries_[best].vertex : nullptr;
}

}  // namespace ov
