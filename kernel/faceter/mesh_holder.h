#pragma once
// The mesh a faceter or tessellator object builds and owns: its vertex store,
// triangle records, edge records and loop list, and the boxes and options of
// the run. A run replaces the store, triangles and lists with new ones.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "loop_list.h"
#include "mesh_records.h"
#include "vertex_store.h"

namespace ov::faceter {

// The edge records of a run, in the order they were made. A record's two
// vertices never change once it is appended (only its triangle slots are
// filled), so the first record of each side is kept in an index: every new
// triangle looks up its three sides.
class EdgeList {
 public:
  explicit EdgeList(USHORT capacity) : capacity_(capacity) { records_.reserve(capacity); }
  USHORT Capacity() const { return capacity_; }
  USHORT Count() const { return static_cast<USHORT>(records_.size()); }
  EdgeRecord& operator[](USHORT i) { return records_.at(i); }
  const EdgeRecord& operator[](USHORT i) const { return records_.at(i); }
  // The first record of the side {p, q} in either direction, or kNone.
  USHORT Find(USHORT p, USHORT q) const;
  // A full list raises ComError(E_FAIL).
  USHORT Append(const EdgeRecord& record);

 private:
  static std::uint32_t SideKey(USHORT p, USHORT q) {
    return p < q ? (std::uint32_t{p} << 16 | q) : (std::uint32_t{q} << 16 | p);
  }

  USHORT capacity_;
  std::vector<EdgeRecord> records_;
  std::unordered_map<std::uint32_t, USHORT> firstOfSide_;
};

class MeshHolder {
 public:
  MeshHolder() = default;

  // ---- The parts of the mesh (null until a run makes them) ----
  std::unique_ptr<VertexStore> store;
  std::unique_ptr<LoopList> loops;
  std::unique_ptr<EdgeList> edges;
  GeoBox2 paramBox;  // the (u, v) extent
  GeoBox3 spaceBox;  // the 3D extent reported to clients
  ULONG options = 0;

  // ---- Triangles ----
  // A new, empty triangle array of the given capacity.
  void ResetTriangles(USHORT capacity);
  USHORT TriangleCapacity() const { return triangleCapacity_; }
  USHORT TriangleCount() const { return static_cast<USHORT>(triangles_.size()); }
  FacetTriangle& Triangle(USHORT t) { return triangles_.at(t); }
  const FacetTriangle& Triangle(USHORT t) const { return triangles_.at(t); }
  std::vector<FacetTriangle>& Triangles() { return triangles_; }
  const std::vector<FacetTriangle>& Triangles() const { return triangles_; }
  bool WantsMates() const { return (options & kOptionMates) != 0; }

  // The next record with vertices (a, b, c), no mates, and state kept or
  // unclassified. A full array raises ComError(E_FAIL).
  USHORT AddTriangleRecord(USHORT a, USHORT b, USHORT c, bool kept);
  // A kept triangle; with mates wanted, also recorded in the edge list.
  // replaced names the first of two consecutive triangles the new ones
  // replace (a grid cell's pair), or kNone.
  USHORT AddTriangle(USHORT replaced, USHORT a, USHORT b, USHORT c);
  // Marks t deleted and unlinks it from its mates.
  void DeleteTriangle(USHORT t);

 private:
  void RecordSides(USHORT t, USHORT replaced);

  USHORT triangleCapacity_ = 0;
  std::vector<FacetTriangle> triangles_;
};

}  // namespace ov::faceter
