/*
 * Implements the out-of-line parts of LoopList and CycleStepBound. Each failure (a full list, a
 * bad loop index, a damaged cycle) is raised as ComError. LoopBox walks loop 0 under a step bound,
 * and InsertLoopItem splices a new slot into any cycle.
 */
#include "loop_list.h"

#include <algorithm>

#include "platform/com_error.h"
#include "vertex_store.h"

namespace ov::faceter {

LoopList::LoopList(VertexStore& store, std::size_t reserve) : store_(&store) {
  // The reservation is capped at kMaxMeshRecords, since Append refuses any item beyond that.
  items_.reserve(std::min(reserve, kMaxMeshRecords));
}

void LoopList::RefuseItem() { throw ComError(E_FAIL); }

GeoBox2 LoopList::LoopBox() const {
  GeoBox2 box;
  if (heads_.empty()) return box;
  const USHORT head = heads_.front();
  USHORT i = head;
  // A closed loop comes back to its head within ItemCount() steps.
  for (std::size_t steps = 0; steps < items_.size(); ++steps) {
    const LoopItem& item = items_.at(i);
    box.Extend(store_->VertexUV(item.vertex));
    i = item.next;
    if (i == head) break;
  }
  return box;
}

// The new slot is the next free one; only the links say where it sits.
USHORT LoopList::InsertLoopItem(USHORT vertex, USHORT after) {
  // The successor is read before Append, whose push_back may reallocate items_; after is then
  // indexed afresh.
  const USHORT following = items_.at(after).next;
  const USHORT added = Append({vertex, following});
  items_[after].next = added;
  return added;
}

void LoopList::RemoveLoop(USHORT loop) {
  if (loop >= heads_.size()) throw ComError(E_INVALIDARG);
  heads_.erase(heads_.begin() + loop);
}

void LoopList::DropShortLoops() {
  const auto isShort = [this](USHORT head) {
    const USHORT next = items_.at(head).next;
    // A one-item loop links to itself, and a head taken out of its cycle has next kNone.
    if (next == head || next == kNone) return true;
    const USHORT nextButOne = items_.at(next).next;
    return nextButOne == head || nextButOne == kNone;
  };
  std::erase_if(heads_, isShort);
}

void CycleStepBound::RefuseDamagedCycle() { throw ComError(E_FAIL); }

}  // namespace ov::faceter
