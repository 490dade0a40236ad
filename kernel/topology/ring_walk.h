#pragma once
// The walks of the topology: around a loop's ring, from the first half-edge
// along next until the first one comes round again, and around a vertex.
//
// The ring is linked by clients, so it may be open (a missing next link) or
// shaped like a six (a tail leading into a cycle that misses the first
// half-edge); such a walk stops at the missing link or at the first half-edge
// it meets a second time, instead of running on. The next link of each
// half-edge is read before the visitor sees it, so a visitor may relink it.
#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <unordered_set>

#include "edge.h"
#include "half_edge.h"
#include "vertex.h"

namespace ov::topology {

// The half-edges a walk has met. A ring is mostly a few half-edges: those are
// kept in place and searched in turn, and only a walk longer than that hashes
// them, so that walking a small loop allocates nothing.
class MetHalfEdges {
 public:
  // Whether h was met before; it is met from now on.
  bool Meet(const HalfEdge* h) {
    if (count_ < kInPlace) {
      if (std::find(inPlace_.begin(), inPlace_.begin() + static_cast<std::ptrdiff_t>(count_), h) !=
          inPlace_.begin() + static_cast<std::ptrdiff_t>(count_))
        return true;
      inPlace_[count_++] = h;
      return false;
    }
    if (std::find(inPlace_.begin(), inPlace_.end(), h) != inPlace_.end()) return true;
    return !more_.insert(h).second;
  }
  bool Met(const HalfEdge* h) const {
    const auto end = inPlace_.begin() + static_cast<std::ptrdiff_t>(count_);
    return std::find(inPlace_.begin(), end, h) != end || (!more_.empty() && more_.contains(h));
  }

 private:
  static constexpr std::size_t kInPlace = 16;
  std::array<const HalfEdge*, kInPlace> inPlace_{};
  std::size_t count_ = 0;
  std::unordered_set<const HalfEdge*> more_;
};

enum class RingEnd {
  Closed,   // back at the first half-edge
  Open,     // a half-edge without next
  Revisit,  // a half-edge met twice before the first came round
  Stopped,  // the visitor asked to stop
};

// visit(HalfEdge*) returns void, or bool where false stops the walk.
template <class Visit>
RingEnd WalkRing(HalfEdge* first, Visit&& visit) {
  if (!first) return RingEnd::Closed;
  MetHalfEdges seen;
  HalfEdge* current = first;
  while (true) {
    seen.Meet(current);
    HalfEdge* next = current->Next();
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, HalfEdge*>, bool>) {
      if (!visit(current)) return RingEnd::Stopped;
    } else {
      visit(current);
    }
    if (!next) return RingEnd::Open;
    if (next == first) return RingEnd::Closed;
    if (seen.Met(next)) return RingEnd::Revisit;
    current = next;
  }
}

// The fan around a vertex: from its owner edge's owner half-edge, turned to
// one that ends at the vertex, across next and mate links from face to face.
// It stops at a missing link, back at its first half-edge, or at a half-edge
// it met before (mates linked into a figure six would otherwise never end).
template <class Visit>
void WalkFan(const Vertex* vertex, Visit&& visit) {
  const Edge* edge = vertex->Owner();
  HalfEdge* h = edge ? edge->Owner() : nullptr;
  if (!h) return;
  if (h->StartVertex() == vertex) h = h->Mate() ? h->Mate() : h->Previous();
  const HalfEdge* first = h;
  MetHalfEdges seen;
  while (h && !seen.Meet(h)) {
    visit(h);
    const HalfEdge* g = h->Next();
    h = g ? g->Mate() : nullptr;
    if (h == first) break;
  }
}

}  // namespace ov::topology
