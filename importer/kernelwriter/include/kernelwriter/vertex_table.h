#pragma once
// The vertices of the part being written, shared by position: a vertex made
// for one edge end is found again for every other end that lies near it. The
// table grows as needed and finds a near vertex through a grid of cells as
// large as the search distance, so a part with many vertices costs no more
// per look-up than one with few.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
  struct CellHash {
    std::size_t operator()(const CellKey& k) const noexcept;
  };

  CellKey CellOf(const GeoVector3& p, double size) const;
  void Reindex(double size) const;

  std::vector<Entry> entries_;
  std::size_t count_ = 0;
  // Indices of the first count_ entries by cell; rebuilt when a search asks
  // for another distance than the one the cells were made for.
  mutable std::unordered_map<CellKey, std::vector<std::size_t>, CellHash> cells_;
  mutable double cell_size_ = 0.0;
  mutable std::size_t indexed_ = 0;
};

}  // namespace ov
