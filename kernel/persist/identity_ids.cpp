#include "identity_ids.h"

#include <algorithm>

#include "graph_memory.h"

namespace ov::persist {

namespace {

constexpr std::size_t kFirstSize = 64;
// Addresses as the table spreads them: by page, and within a page by 8 bytes.
constexpr unsigned kPageBits = 12;
constexpr std::uint64_t kPageSize = std::uint64_t{1} << kPageBits;
constexpr unsigned kSlotBits = 3;

}  // namespace

std::uint32_t IdentityIds::Hash(const void* object) {
  // The page's number is mixed (objects lie at regular strides, which a plain
  // multiply maps to regular strides of slots, and linear probing turns those
  // into long runs); the offset within the page is added as it is, so the
  // objects of one page have their slots in one stretch of the table, in
  // address order. Objects made one after another mostly share pages and are
  // mostly referred to one after another: their look-ups then read neighbouring
  // slots, which the caches hold, instead of a random slot each. Objects are at
  // least 8 bytes apart, so a page's objects never crowd more than one slot
  // each into their stretch.
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
  std::uint64_t h = address >> kPageBits;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<std::uint32_t>(h) + static_cast<std::uint32_t>((address & (kPageSize - 1)) >> kSlotBits);
}

// The slots of neighbouring objects share the hash's high bits; the recent
// objects are spread by all of its bits.
std::size_t IdentityIds::RecentIndex(std::uint32_t hash) { return (hash * 0x9E3779B9u) >> 24; }

LONG IdentityIds::Find(const void* object) {
  const std::uint32_t hash = Hash(object);
  Recent& recent = recent_[RecentIndex(hash)];
  if (recent.object == object) return recent.id;
  if (size_ == 0) return -1;
  const Slot* slots = SlotsOf(slots_);
  const std::size_t mask = size_ - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = slots[i];
    if (slot.entry == 0) return -1;
    if (slot.hash == hash && objects_[slot.entry - 1].get() == object) {
      recent = {object, static_cast<LONG>(slot.entry - 1)};
      return recent.id;
    }
  }
}

void IdentityIds::Prefetch(const void* object) const {
  if (size_ == 0) return;
  const std::uint32_t hash = Hash(object);
  __builtin_prefetch(&SlotsOf(slots_)[hash & (size_ - 1)]);
}

// The smallest table that holds count ids at most half full.
std::size_t IdentityIds::SizeFor(std::size_t count) {
  std::size_t size = kFirstSize;
  while (2 * count > size) size *= 2;
  return size;
}

void IdentityIds::AddLast() {
  const auto entry = static_cast<std::uint32_t>(objects_.size());
  if (2 * objects_.size() > size_) GrowTo(SizeFor(objects_.size()));
  Place({entry, Hash(objects_.back().get())});
  placed_ = objects_.size();
}

// Memory much larger than the table just used (a large save, then small ones)
// is given back rather than kept for a graph that may not come again.
void IdentityIds::Clear() {
  if (size_ * kKeptMemoryFactor < CapacityOf(slots_)) {
    slots_ = LargeBlock();
  } else {
    std::fill_n(SlotsOf(slots_), size_, kFree);
  }
  size_ = 0;
  placed_ = 0;
  recent_.fill({nullptr, -1});
}

void IdentityIds::Reserve(std::size_t more) {
  const std::size_t wanted = SizeFor(objects_.size() + more);
  if (wanted > size_) GrowTo(wanted);
}

void IdentityIds::Place(Slot slot) {
  Slot* slots = SlotsOf(slots_);
  const std::size_t mask = size_ - 1;
  std::size_t i = slot.hash & mask;
  while (slots[i].entry != 0) i = (i + 1) & mask;
  slots[i] = slot;
}

// The ids are placed again from the list, in id order: hashing its addresses
// reads the list alone, not the objects, and the old table can go first.
void IdentityIds::GrowTo(std::size_t size) {
  if (CapacityOf(slots_) < size) {
    slots_ = LargeBlock();
    slots_ = LargeBlock(size * sizeof(Slot));
  } else {
    std::fill_n(SlotsOf(slots_), size_, kFree);
  }
  size_ = size;
  for (std::size_t id = 0; id < placed_; ++id)
    Place({static_cast<std::uint32_t>(id + 1), Hash(objects_[id].get())});
}

}  // namespace ov::persist
