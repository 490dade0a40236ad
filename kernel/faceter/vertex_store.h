#pragma once
// The vertex store of a mesh: vertex records that grow as needed, an ordered ring
// through which nearby points are found and merged, and the evaluation of
// points, normals and curvatures on the face's surface when first asked for.
//
// The ordered ring threads the vertices that a merge lookup may find through
// `next`, in ascending key (abs(u) + abs(v)); the ring anchor is its last
// element (the largest key), whose next is the first. A fresh store's anchor
// is vertex 0, so the first vertex added is a ring of one.
//
// Beside the ring the store keeps it as an ordered index (key, vertex), in
// ring order, and a hash of the ring's points by square cells at least as
// wide as the merge tolerance. A lookup takes the points of the cells round
// its own, and picks among those the ring would have met first; only when
// two of them share a key is the stretch of equal keys walked in order (a
// grid's nodes share keys all along its diagonals, so walking the keys alone
// grows with the grid).
//
// A store filled only through AddOrFindVertex (and AddVertex of its first
// vertex) has its ring in a known order: ascending key rank, the newer vertex
// first among equal ranks. Such a store defers the ring: it keeps its members
// in the hash and a list, answers lookups from the hash alone, and threads the
// links and the ordered index only when they are first looked at (RingAnchor,
// SetRingAnchor, or a vertex record handed out by operator[]). A tessellation
// never looks, and so never pays for an ordered index.
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kernel/dm_eval.h"
#include "mesh_records.h"
#include "rank_index.h"
#include "platform/com_ptr.h"
#include "scratch_vector.h"

namespace ov::faceter {

class VertexStore {
 public:
  // Merge tolerance 1e6 until a faceting path lowers it. surface may be null
  // for stores that only hold (u, v) points; it is held counted. reserve is
  // the room made up front.
  explicit VertexStore(std::size_t reserve = 0, DMSurfaceEval* surface = nullptr);

  USHORT Count() const { return static_cast<USHORT>(vertices_.size()); }
  double MergeTolerance() const { return mergeTolerance_; }
  void SetMergeTolerance(double tolerance) { mergeTolerance_ = tolerance; }
  USHORT RingAnchor() const {
    ThreadRing();
    return ringAnchor_;
  }
  // For a ring threaded from outside through the vertices' next links (in
  // ascending key): names its last element and takes the ring into the index.
  void SetRingAnchor(USHORT anchor);
  DMSurfaceEval* Surface() const { return surface_.get(); }

  FacetVertex& operator[](USHORT i) {
    ThreadRing();
    return vertices_.at(i);
  }
  const FacetVertex& operator[](USHORT i) const {
    ThreadRing();
    return vertices_.at(i);
  }
  const GeoVector2& VertexUV(USHORT i) const { return vertices_.at(i).uv; }

  // Takes the next free record, outside the ordered ring. A store of
  // kMaxMeshRecords raises ComError(E_FAIL): a run that needs more vertices
  // is refused. uv is taken by value: it may be a point of this store.
  USHORT AddVertex(GeoVector2 uv, LONG tag);
  // An existing ring vertex within the merge tolerance of uv (the first in
  // ring order), or a new one threaded into the ring before the vertices of
  // its key or larger. The common case (a deferred ring, a finite tolerance
  // above 0 and a finite point) is answered from the hash alone.
  USHORT AddOrFindVertex(GeoVector2 uv, LONG tag) {
    const double tol = mergeTolerance_;
    if (deferred_ && tol > 0.0 && tol < kInfinity && std::isfinite(uv.x) && std::isfinite(uv.y))
      return FindOrAddInDeferredRing(uv, tag);
    return AddOrFindVertexInRing(uv, tag);
  }

  // Evaluated on the surface on first use; the surface's answer is not
  // examined (the flag is set whatever the call returns). A point already
  // known (every one of a mesh laid on a shared boundary) is read inline:
  // the refinement reads its triangles' corners hundreds of thousands of
  // times a model.
  GeoVector3 EnsureVertexXYZ(USHORT i) {
    FacetVertex& v = vertices_.at(i);
    return v.xyzFlag ? v.xyz : EvaluateVertexXYZ(v);
  }
  GeoVector3 EnsureVertexNormal(USHORT i);
  // (minimum, maximum).
  std::pair<double, double> EnsureVertexCurvatures(USHORT i);

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();

  GeoVector3 EvaluateVertexXYZ(FacetVertex& v);
  double RankOfVertex(USHORT v) const;
  // The next record, zeroed but for its point, tag and key; the store's
  // first record restarts the ring and its hash.
  USHORT AppendRecord(const GeoVector2& uv, LONG tag, double key);
  void RestartRing();
  // AddOrFindVertex for every case: a threaded ring, an infinite or no
  // tolerance, a point that is not finite.
  USHORT AddOrFindVertexInRing(GeoVector2 uv, LONG tag);
  // ---- The deferred ring ----
  // Threads the links, the anchor and the ordered index from the members'
  // known order; from then on the ring is kept as it changes.
  void ThreadRing() const {
    if (deferred_) ThreadDeferredRing();
  }
  void ThreadDeferredRing() const;
  // A lookup of a deferred ring with a finite tolerance above 0 and a finite
  // point: the member within the tolerance of uv whose rank lies within the
  // key reach of uv's that the ring meets first, or else a new member.
  USHORT FindOrAddInDeferredRing(GeoVector2 uv, LONG tag);
  USHORT AddToDeferredRing(GeoVector2 uv, LONG tag, double key);

  double mergeTolerance_ = 1e6;
  ComPtr<DMSurfaceEval> surface_;
  // The vertex records and the ring's threading, built late while the ring
  // is deferred (hence mutable: looking at them threads it).
  mutable ScratchVector<FacetVertex> vertices_;
  mutable USHORT ringAnchor_ = 0;
  mutable bool deferred_ = true;
  mutable ScratchVector<USHORT> members_;  // the deferred ring's vertices, as added
  // ---- The hash of the ring's points ----
  void IndexInRing(USHORT v);
  void HashVertex(USHORT v);
  // The next node: there is room, as the node array is as long as the slot
  // array and a slot array is made larger before it holds more nodes than
  // slots. Inline wherever used: out of line (or through push_back, which the
  // compiler keeps out of line there), it would cost a deferred lookup's
  // every new point a call.
  [[gnu::always_inline]] void HashInSlot(USHORT v, const GeoVector2& uv, double rank, std::uint32_t hash) {
    USHORT& head = hashHeads_[SlotOf(hash)];
    hashNodes_[hashed_] = {uv, rank, hash, head, v};
    head = static_cast<USHORT>(hashed_++);
  }
  void ClearRingHash();
  // A slot array for the nodes of a ring of the given size, empty: at least
  // 16 slots and twice as many as vertices; the node array made as long.
  void ResetSlots(std::size_t vertices);
  // A larger slot array for the same nodes, linked from their stored
  // hashes, while the ring is deferred.
  void GrowDeferredRingHash();
  // Rebuilt from the ring with cells of the given width.
  void RehashRing(double cell);
  static std::uint32_t CellHash(std::int64_t x, std::int64_t y);
  std::size_t SlotOf(std::uint32_t hash) const { return hash & (hashHeads_.size() - 1); }
  std::size_t Slot(std::int64_t x, std::int64_t y) const { return SlotOf(CellHash(x, y)); }
  std::int64_t CellIndex(double c) const;
  struct CellSpan {
    std::int64_t low, own, high;
  };
  CellSpan CellsAround(double c, double tolerance) const;
  // The ring vertex within the tolerance of uv whose rank lies in [low,
  // high) that the ring meets first: kNone when there is none; kAmbiguous
  // when the first two share a rank.
  USHORT FindInRingHash(const GeoVector2& uv, double tolerance, double low, double high) const;

  mutable RankIndex ring_;  // (rank of key, vertex) in ring order
  double hashCell_ = 0.0;               // 0: no hash yet
  double hashScale_ = 0.0;              // 1 / hashCell_ where finite, else 0
  // Chains of nodes by slot, linked by 16-bit node numbers (kNone ends a
  // chain): a vertex is hashed at most once, so there are no more nodes
  // than vertices.
  ScratchVector<USHORT> hashHeads_;
  // One node a hashed vertex, in the order hashed. Each holds the point and
  // rank as hashed, so that a deferred lookup turns away the other cells'
  // points of a slot without reading their records (only while deferred: no
  // record has been handed out, so no point has moved), and the hash of its
  // cell, so that a larger slot array is linked without working out cells
  // again. 32 bytes.
  struct HashNode {
    GeoVector2 uv;
    double rank;
    std::uint32_t hash;
    USHORT next;  // the next node of its slot's chain
    USHORT vertex;
  };
  ScratchVector<HashNode> hashNodes_;
  std::size_t hashed_ = 0;  // the nodes in use, [0, hashed_)
};

}  // namespace ov::faceter
