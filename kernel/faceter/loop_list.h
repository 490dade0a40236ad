#pragma once
// Trimming loops and contours as circular lists of vertex references. Items
// of one loop are appended contiguously, so the last item always belongs to
// the loop opened last. Loop 0 is the outer boundary; the others are holes.
#include <vector>

#include "kernel/geo_box.h"
#include "mesh_records.h"

namespace ov::faceter {

class VertexStore;

struct LoopItem {
  USHORT vertex = kNone;
  USHORT next = kNone;
};

class LoopList {
 public:
  static constexpr USHORT kLoopCapacity = 100;

  // store is not owned and must outlive the list.
  LoopList(VertexStore& store, USHORT itemCapacity, USHORT loopCapacity = kLoopCapacity);

  VertexStore& Store() const { return *store_; }
  USHORT ItemCapacity() const { return itemCapacity_; }
  USHORT ItemCount() const { return static_cast<USHORT>(items_.size()); }
  USHORT LoopCount() const { return static_cast<USHORT>(heads_.size()); }
  USHORT Head(USHORT loop) const { return heads_.at(loop); }
  LoopItem& Item(USHORT i) { return items_.at(i); }
  const LoopItem& Item(USHORT i) const { return items_.at(i); }

  // Opens a new loop with one item naming vertex (its next is itself). More
  // loops than the capacity, or items beyond it, raise ComError(E_FAIL).
  USHORT StartLoop(USHORT vertex);
  // Appends vertex to the loop opened last, keeping it closed.
  USHORT AppendLoopItem(USHORT vertex);
  // The box of the (u, v) of loop 0's vertices; empty without loops.
  GeoBox2 LoopBox() const;

 private:
  USHORT Append(LoopItem item);

  VertexStore* store_;
  USHORT itemCapacity_;
  USHORT loopCapacity_;
  std::vector<LoopItem> items_;
  std::vector<USHORT> heads_;
};

}  // namespace ov::faceter
