#include "identity_ids.h"

namespace ov::persist {

std::size_t IdentityIds::Home(const void* object) const {
  // Objects lie at regular strides, which a plain multiply maps to regular
  // strides of slots, and linear probing turns those into long runs: every
  // bit of the address is mixed into every bit of the hash first.
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

LONG IdentityIds::Find(const void* object) const {
  if (slots_.empty()) return -1;
  for (std::size_t i = Home(object);; i = (i + 1) & (slots_.size() - 1)) {
    const LONG id = slots_[i];
    if (id < 0 || objects_[static_cast<std::size_t>(id)].get() == object) return id;
  }
}

void IdentityIds::AddLast() {
  if (2 * objects_.size() > slots_.size())
    Grow();
  else
    Place(static_cast<LONG>(objects_.size() - 1));
}

void IdentityIds::Place(LONG id) {
  std::size_t i = Home(objects_[static_cast<std::size_t>(id)].get());
  while (slots_[i] >= 0) i = (i + 1) & (slots_.size() - 1);
  slots_[i] = id;
}

// Rebuilt from the objects in id order, which places every id (the new one too).
void IdentityIds::Grow() {
  slots_.assign(slots_.empty() ? 64 : 2 * slots_.size(), -1);
  for (std::size_t id = 0; id < objects_.size(); ++id) Place(static_cast<LONG>(id));
}

}  // namespace ov::persist
