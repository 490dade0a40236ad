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
#include "scratch_vector.h"
#include "vertex_store.h"

namespace ov::faceter {

// The edge records of a run, in the order they were made. A record's two
// vertices never change once it is appended (only its triangle slots are
// filled), so the first record of each side is kept in an index: every new
// triangle looks up its three sides. A mesh has up to about one and a half
// times as many sides as triangles, so records are counted beyond 16 bits.
class EdgeList {
 public:
  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);

  // reserve is the room made up front; the list grows as needed.
  explicit EdgeList(std::size_t reserve = 0) { records_.reserve(reserve); }
  std::size_t Count() const { return records_.size(); }
  EdgeRecord& operator[](std::size_t i) { return records_.at(i); }
  const EdgeRecord& operator[](std::size_t i) const { return records_.at(i); }
  // The first record of the side {p, q} in either direction, or kNoRecord.
  std::size_t Find(USHORT p, USHORT q) const;
  std::size_t Append(const EdgeRecord& record);

 private:
  static std::uint32_t SideKey(USHORT p, USHORT q) {
    return p < q ? (std::uint32_t{p} << 16 | q) : (std::uint32_t{q} << 16 | p);
  }

  ScratchVector<EdgeRecord> records_;
  std::unordered_map<std::uint32_t, std::size_t> firstOfSide_;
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
  // A new, empty triangle array, with room for reserve triangles made up
  // front; it grows as needed up to kMaxMeshRecords.
  void ResetTriangles(std::size_t reserve);
  USHORT TriangleCount() const { return static_cast<USHORT>(triangles_.size()); }
  FacetTriangle& Triangle(USHORT t) { return triangles_.at(t); }
  const FacetTriangle& Triangle(USHORT t) const { return triangles_.at(t); }
  std::vector<FacetTriangle>& Triangles() { return triangles_; }
  const std::vector<FacetTriangle>& Triangles() const { return triangles_; }
  bool WantsMates() const { return (options & kOptionMates) != 0; }

  // The next record with vertices (a, b, c), no mates, an empty box, and
  // state kept or unclassified. An array of kMaxMeshRecords raises
  // ComError(E_FAIL).
  USHORT AddTriangleRecord(USHORT a, USHORT b, USHORT c, bool kept) {
    if (triangles_.size() >= kMaxMeshRecords) RefuseTriangle();
    FacetTriangle& t = triangles_.emplace_back(BlankTriangle());
    t.state = kept ? kTriangleKept : kTriangleUnclassified;
    t.vertices[0] = a, t.vertices[1] = b, t.vertices[2] = c;
    return static_cast<USHORT>(triangles_.size() - 1);
  }
  // A kept triangle; with mates wanted, also recorded in the edge list.
  // replaced names the first of two consecutive triangles the new ones
  // replace (a grid cell's pair), or kNone.
  USHORT AddTriangle(USHORT replaced, USHORT a, USHORT b, USHORT c) {
    const USHORT t = AddTriangleRecord(a, b, c, true);
    if (WantsMates()) RecordSides(t, replaced);
    return t;
  }
  // Marks t deleted and unlinks it from its mates.
  void DeleteTriangle(USHORT t);

 private:
  // A new record's fields, copied whole rather than set one by one.
  static const FacetTriangle& BlankTriangle() {
    static const FacetTriangle blank;
    return blank;
  }

  void RecordSides(USHORT t, USHORT replaced);
  [[noreturn]] static void RefuseTriangle();  // ComError(E_FAIL)

  ScratchVector<FacetTriangle> triangles_;
};

}  // namespace ov::faceter
