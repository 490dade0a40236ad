#pragma once
// The walk around a loop's ring: from the first half-edge along next until the
// first one comes round again.
//
// The ring is linked by clients, so it may be open (a missing next link) or
// shaped like a six (a tail leading into a cycle that misses the first
// half-edge); such a walk stops at the missing link or at the first half-edge
// it meets a second time, instead of running on. The next link of each
// half-edge is read before the visitor sees it, so a visitor may relink it.
#include <type_traits>
#include <unordered_set>

#include "half_edge.h"

namespace ov::topology {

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
  std::unordered_set<const HalfEdge*> seen;
  HalfEdge* current = first;
  while (true) {
    seen.insert(current);
    HalfEdge* next = current->Next();
    if constexpr (std::is_same_v<std::invoke_result_t<Visit&, HalfEdge*>, bool>) {
      if (!visit(current)) return RingEnd::Stopped;
    } else {
      visit(current);
    }
    if (!next) return RingEnd::Open;
    if (next == first) return RingEnd::Closed;
    if (seen.contains(next)) return RingEnd::Revisit;
    current = next;
  }
}

}  // namespace ov::topology
