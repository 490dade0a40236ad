#include "object_ids.h"

#include <utility>

namespace ov::persist {

// An object kept elsewhere is either in no block of the pool or in a block
// marked as holding one: a pooled object without an id asks no more than its
// block's array.
LONG ObjectIds::Find(const void* object) const {
  const LONG id = slots_.Find(object);
  return id == SlotIds::kAskElsewhere ? FindElsewhere(object) : id;
}

LONG ObjectIds::FindElsewhere(const void* object) const {
  const LONG place = const_cast<IdentityIds&>(othersIds_).Find(object);
  return place < 0 ? -1 : static_cast<LONG>(othersId_[static_cast<std::size_t>(place)]);
}

// Room is had before anything is entered: a failure leaves the others' list,
// its table and their ids agreeing.
std::uint32_t ObjectIds::Add(ComPtr<IUnknown>&& identity, LONG id) {
  if (const std::uint32_t place = slots_.Add(identity.get(), id); place != SlotIds::kElsewhere) {
    identity.Detach();  // the slot's entry holds it
    return place;
  }
  // Ids are below 2^31, and so are the others' places.
  const auto place = kOthers + static_cast<std::uint32_t>(others_.size());
  if (othersId_.size() == othersId_.capacity()) othersId_.reserve(2 * othersId_.size() + 16);
  othersIds_.Reserve(1);
  others_.PushBack(std::move(identity));
  othersIds_.AddLast();
  othersId_.push_back(static_cast<std::uint32_t>(id));
  return place;
}

void ObjectIds::Clear() {
  othersIds_.Clear();
  othersId_.clear();
  ObjectList others;
  others.Swap(others_);
  slots_.Clear();
  others.ReleaseInOrder();
  if (others_.empty()) others_.Swap(others);  // its memory, unless a save a release started took some
}

std::size_t ObjectIds::MemoryBytes() const {
  return slots_.MemoryBytes() + others_.MemoryBytes() + othersIds_.MemoryBytes() +
         othersId_.capacity() * sizeof(std::uint32_t);
}

}  // namespace ov::persist
