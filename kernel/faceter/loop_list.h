#pragma once
// Trimming loops and contours as circular lists of vertex references. Items
// of one loop are appended contiguously, so the last item always belongs to
// the loop opened last. Loop 0 is the outer boundary; the others are holes.
#include <cstddef>
#include <vector>

#include "kernel/geo_box.h"
#include "mesh_records.h"
#include "scratch_vector.h"
#include "vertex_store.h"

namespace ov::faceter {

// An item taken out of its cycle (by joining, clean-up or ear cutting) keeps
// its slot with next kNone.
struct LoopItem {
  USHORT vertex = kNone;
  USHORT next = kNone;
};

class LoopList {
 public:
  // store is not owned and must outlive the list. Items and loops grow as
  // needed; reserve is the room for items made up front.
  explicit LoopList(VertexStore& store, std::size_t reserve = 0);

  VertexStore& Store() const { return *store_; }
  USHORT ItemCount() const { return static_cast<USHORT>(items_.size()); }
  USHORT LoopCount() const { return static_cast<USHORT>(heads_.size()); }
  USHORT Head(USHORT loop) const { return heads_.at(loop); }
  LoopItem& Item(USHORT i) { return items_.at(i); }
  const LoopItem& Item(USHORT i) const { return items_.at(i); }

  // Opens a new loop with one item naming vertex (its next is itself). Items
  // beyond kMaxMeshRecords raise ComError(E_FAIL).
  USHORT StartLoop(USHORT vertex) {
    const USHORT head = Append({vertex, ItemCount()});
    heads_.push_back(head);
    return head;
  }
  // Appends vertex to the loop opened last, keeping it closed: the new item
  // takes over the closing link of the loop's last item.
  USHORT AppendLoopItem(USHORT vertex) {
    if (items_.empty()) RefuseItem();
    const auto last = static_cast<USHORT>(items_.size() - 1);
    const USHORT added = Append({vertex, items_[last].next});
    items_[last].next = added;
    return added;
  }
  // The box of the (u, v) of loop 0's vertices; empty without loops.
  GeoBox2 LoopBox() const;

  // ---- Reshaping cycles (hole bridging, loop joining, ear cutting) ----
  // Appends {vertex, next of after} and makes after point to it, so the new
  // item follows after on its cycle. A full list raises ComError(E_FAIL).
  USHORT InsertLoopItem(USHORT vertex, USHORT after);
  void SetHead(USHORT loop, USHORT item) { heads_.at(loop) = item; }
  // Takes loop out of the heads array: the loops after it move down one
  // place. Its items keep their slots.
  void RemoveLoop(USHORT loop);
  // Takes out every loop of one or two items (a head whose next, or next but
  // one, is the head itself or kNone), keeping the others in order.
  void DropShortLoops();

 private:
  // The next item; a full list raises ComError(E_FAIL). Inline, as every
  // point of a contour comes through it.
  [[gnu::always_inline]] USHORT Append(LoopItem item) {
    if (items_.size() >= kMaxMeshRecords) RefuseItem();
    items_.push_back(item);
    return static_cast<USHORT>(items_.size() - 1);
  }
  // ComError(E_FAIL): no loop to append to, or a full list.
  [[noreturn]] static void RefuseItem();

  VertexStore* store_;
  ScratchVector<LoopItem> items_;
  ScratchVector<USHORT> heads_;
};

// Bounds a walk along a cycle of a list: a well-formed cycle comes back to
// its start within ItemCount() steps, since no item is on it twice. A walk
// that takes longer follows a damaged list and is refused with
// ComError(E_FAIL) instead of being followed for ever.
class CycleStepBound {
 public:
  explicit CycleStepBound(const LoopList& list) : list_(&list), left_(list.ItemCount()) {}
  void Step() {
    if (left_ == 0) RefuseDamagedCycle();
    --left_;
  }
  // For a walk whose goal has moved up to one more round away (a loop's
  // head passed on to the item the walk stands on).
  void Restart() { left_ = list_->ItemCount(); }

 private:
  [[noreturn]] static void RefuseDamagedCycle();

  const LoopList* list_;
  std::size_t left_;
};

// Calls visit(item) for every item of the cycle through head, once round
// from head, until visit answers false.
template <class Visit>
void WalkCycle(const LoopList& list, USHORT head, Visit&& visit) {
  CycleStepBound bound(list);
  USHORT item = head;
  do {
    bound.Step();
    if (!visit(item)) return;
    item = list.Item(item).next;
  } while (item != head);
}

// Shorthand for walking cycles: items are slots of a list, vertices records
// of its store, and the point of an item is its vertex's (u, v).
inline USHORT VertexOf(const LoopList& list, USHORT item) { return list.Item(item).vertex; }
inline USHORT NextOf(const LoopList& list, USHORT item) { return list.Item(item).next; }
inline const GeoVector2& PointOf(const LoopList& list, USHORT item) {
  return list.Store().VertexUV(VertexOf(list, item));
}

}  // namespace ov::faceter
