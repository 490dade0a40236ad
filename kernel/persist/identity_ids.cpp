#include "identity_ids.h"

#include <algorithm>
#include <bit>

#include "graph_memory.h"

namespace ov::persist {

namespace {

constexpr std::size_t kFirstSize = 64;

}  // namespace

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
  if (size_ == 0) return -1;
  const std::size_t mask = size_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id < 0) return -1;
    if (slot.hash == hash && objects_[static_cast<std::size_t>(slot.id)].get() == object) {
      recent = {object, slot.id};
      return slot.id;
    }
  }
}

void IdentityIds::Prefetch(const void* object) const {
  if (size_ == 0) return;
  const std::uint32_t hash = Hash(object);
  __builtin_prefetch(&slots_[hash & (size_ - 1)]);
}

void IdentityIds::AddLast() {
  const auto id = static_cast<LONG>(objects_.size() - 1);
  if (2 * objects_.size() > size_) GrowTo(size_ == 0 ? kFirstSize : 2 * size_);
  Place({id, Hash(objects_.back().get())});
}

// Memory much larger than the table just used (a large save, then small ones)
// is given back rather than kept for a graph that may not come again.
void IdentityIds::Clear() {
  if (size_ * kKeptMemoryFactor < slots_.size() + spare_.size()) {
    std::vector<Slot>().swap(slots_);
    std::vector<Slot>().swap(spare_);
  } else {
    std::fill_n(slots_.begin(), size_, kFree);
  }
  size_ = 0;
  recent_.fill({nullptr, -1});
}

void IdentityIds::Reserve(std::size_t more) {
  const std::size_t wanted = std::bit_ceil(std::max(2 * (objects_.size() + more), kFirstSize));
  if (wanted > size_) GrowTo(wanted);
}

void IdentityIds::Place(Slot slot) {
  const std::size_t mask = size_ - 1;
  std::size_t i = slot.hash & mask;
  while (slots_[i].id >= 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

// The slots are placed again from their kept hashes, in the old table's order.
void IdentityIds::GrowTo(std::size_t size) {
  const std::size_t oldSize = size_;
  if (spare_.size() < size) spare_.resize(size, kFree);
  slots_.swap(spare_);
  size_ = size;
  for (std::size_t i = 0; i < oldSize; ++i)
    if (spare_[i].id >= 0) Place(spare_[i]);
  std::fill_n(spare_.begin(), oldSize, kFree);
}

}  // namespace ov::persist
