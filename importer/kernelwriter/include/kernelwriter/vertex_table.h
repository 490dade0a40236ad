#pragma once
// The vertices of the part being written, shared by position: a vertex made
// for one edge end is found again for every other end that lies near it. The
// table grows as needed and finds a near vertex through a grid of cells as
// large as the search distance, so a part with many vertices costs no more
// per look-up than one with few. The cells are an open-addressed block of
// (cell, first entry) with the entries of a cell chained by number, kept
// from part to part: a map of a vector a cell made two allocations a vertex.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/geo_vector.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"

namespace ov {

class VertexTable {
 public:
  // The vertex count a part is first sized for.
  static constexpr std::size_t kInitialCapacity = 10000;

  VertexTable() { entries_.reserve(kInitialCapacity); }

  // Stores vertex (at position) at the count and increases the count. An
  // entry left from an earlier part at that index is released.
  void Add(const ComPtr<DMVertexTopology>& vertex, const GeoVector3& position);

  // The first entry, in the order of storing, whose position lies nearer to
  // point than distance, among the first `limit`; null when there is none.
  ComPtr<DMVertexTopology> FindNear(const GeoVector3& point, double distance, std::size_t limit = SIZE_MAX) const;

  // Starts a new part: the count becomes 0. The entries stay referenced until
  // they are replaced or the table is destroyed.
  void Restart() noexcept;

  std::int32_t count() const { return static_cast<std::int32_t>(count_); }
  // Entry i (below the number of stored entries), or null.
  ComPtr<DMVertexTopology> at(std::size_t i) const { return i < entries_.size() ? entries_[i].vertex : nullptr; }

 private:
  struct Entry {
    ComPtr<DMVertexTopology> vertex;
    GeoVector3 position;
  };
  struct CellKey {
    std::int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
  };
  static constexpr std::uint32_t kNoEntry = UINT32_MAX;
  struct Cell {
    CellKey key;
    std::uint32_t first = kNoEntry;  // kNoEntry: the slot is free
  };

  CellKey CellOf(const GeoVector3& p, double size) const;
  void Reindex(double size) const;
  // Entry i chained into the cell of its position.
  void Link(std::size_t i, const CellKey& key) const;
  // Every cell emptied, the block kept.
  void ClearCells() const;
  // The slot of key, or the free slot its probe ends at.
  std::size_t SlotOf(const CellKey& key) const;

  std::vector<Entry> entries_;
  std::size_t count_ = 0;
  // The first count_ entries by cell; rebuilt when a search asks for
  // another distance than the one the cells were made for. cells_ is never
  // more than half full; taken_ lists its slots in use; chain_[i] is the
  // entry after entry i in its cell.
  mutable std::vector<Cell> cells_;
  mutable std::vector<std::uint32_t> taken_;
  mutable std::vector<std::uint32_t> chain_;
  mutable double cell_size_ = 0.0;
  mutable std::size_t indexed_ = 0;
};

}  // namespace ov
