#pragma once
// The ids a save has handed out, by object identity, each with a reference to
// its object, held to the save's end. Objects that start a slot of the shared
// pool (a model's objects, nearly all) have theirs in an array by slot
// (SlotIds); any other in a table by address (IdentityIds) over a list of its
// own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "identity_ids.h"
#include "object_list.h"
#include "slot_ids.h"
#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::persist {

class ObjectIds {
 public:
  ObjectIds() = default;
  ObjectIds(const ObjectIds&) = delete;
  ObjectIds& operator=(const ObjectIds&) = delete;

  // The id of object, or -1 when it has none yet.
  LONG Find(const void* object) const;
  // Enters id for identity, taking over the reference, held until Clear, and
  // answers where the object is held (for ObjectAt): 4 bytes where its
  // address took 8. Throws std::bad_alloc when memory cannot be had (the
  // reference released).
  std::uint32_t Add(ComPtr<IUnknown>&& identity, LONG id);
  // The object Add answered place for.
  IUnknown* ObjectAt(std::uint32_t place) const {
    return place < kOthers ? slots_.ObjectAt(place) : others_[place - kOthers];
  }
  // Asks the processor to fetch what ObjectAt(place) reads, a few places
  // before that is asked.
  void PrefetchPlace(std::uint32_t place) const {
    if (place < kOthers) slots_.PrefetchPlace(place);
  }

  // Forgets every id and releases the objects; memory is kept for the next
  // save. Every table is empty before the first release: a release may run
  // code that saves again with them.
  void Clear();
  // Asks the processor to fetch what a Find of object will read.
  void Prefetch(const void* object) const { slots_.Prefetch(object); }
  // The bytes held, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  // Places from here on are the others' list's, by position.
  static constexpr std::uint32_t kOthers = SlotIds::kElsewhere;

  LONG FindElsewhere(const void* object) const;

  SlotIds slots_;
  ObjectList others_;             // the objects kept elsewhere, in the order entered
  IdentityIds othersIds_{others_};  // their places in others_
  std::vector<std::uint32_t> othersId_;  // by place in others_: the id
};

}  // namespace ov::persist
