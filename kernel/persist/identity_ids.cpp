#include "identity_ids.h"

namespace ov::persist {

std::uint32_t IdentityIds::Hash(const void* object) {
  // Objects lie at regular strides, which a plain multiply maps to regular
  // strides of slots, and linear probing turns those into long runs: every
  // bit of the address is mixed into every bit of the hash first.
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h);
}

LONG IdentityIds::Find(const void* object) {
  const std::uint32_t hash = Hash(object);
  Recent& recent = recent_[hash >> 24];
  if (recent.object == object) return recent.id;
  if (slots_.empty()) return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id < 0) return -1;
    if (slot.hash == hash && objects_[static_cast<std::size_t>(slot.id)].get() == object) {
      recent = {object, slot.id};
      return slot.id;
    }
  }
}

void IdentityIds::AddLast() {
  const auto id = static_cast<LONG>(objects_.size() - 1);
  if (2 * objects_.size() > slots_.size()) Grow();
  Place({id, Hash(objects_.back().get())});
}

void IdentityIds::Place(Slot slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].id >= 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

// The slots are placed again from their kept hashes, in the old table's order.
void IdentityIds::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), Slot{-1, 0});
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.id >= 0) Place(slot);
}

}  // namespace ov::persist
