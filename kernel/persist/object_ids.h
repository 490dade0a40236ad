#pragma once
// The ids a save has handed out, by object identity. Objects that start a slot
// of the shared pool (a model's objects, nearly all) have theirs in an array by
// slot (SlotIds); any other in a table by address (IdentityIds) over a list
// of its own, which holds a reference of its own to each.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "identity_ids.h"
#include "object_list.h"
#include "slot_ids.h"
#include "platform/unknown.h"

namespace ov::persist {

class ObjectIds {
 public:
  ObjectIds() = default;
  ObjectIds(const ObjectIds&) = delete;
  ObjectIds& operator=(const ObjectIds&) = delete;

  // The id of object, or -1 when it has none yet.
  LONG Find(const void* object) const;
  // Enters id for identity, an object the save holds until Clear. Throws
  // std::bad_alloc when memory cannot be had.
  void Add(IUnknown* identity, LONG id);

  // Forgets every id and lets go of the references held beside them; memory
  // is kept for the next save.
  void Clear();
  // Asks the processor to fetch what a Find of object will read.
  void Prefetch(const void* object) const { slots_.Prefetch(object); }
  // The bytes held, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  LONG FindElsewhere(const void* object) const;

  SlotIds slots_;
  ObjectList others_;             // the objects kept elsewhere, in the order entered
  IdentityIds othersIds_{others_};  // their places in others_
  std::vector<std::uint32_t> othersId_;  // by place in others_: the id
};

}  // namespace ov::persist
