#include "identity_ids.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

#include "graph_memory.h"

namespace ov::persist {

namespace {

constexpr std::size_t kFirstSize = 64;
// Addresses as the table spreads them: by page, and within a page by 8 bytes,
// each 8 bytes kSpread slots after the last.
constexpr unsigned kPageBits = 12;
constexpr std::uint64_t kPageSize = std::uint64_t{1} << kPageBits;
constexpr unsigned kSlotBits = 3;
constexpr std::uint32_t kSpread = 16;
// The table is at most three quarters full (MostFull), and three fifths full
// once grown (SizeFor): a growth adds a quarter.
bool MostFull(std::size_t count, std::size_t size) { return count * 4 > size * 3; }
// Up to this many bytes the table doubles as it grows instead.
constexpr std::size_t kDoublingBytes = std::size_t{512} << 10;

}  // namespace

IdentityIds::Spread IdentityIds::SpreadOf(const void* object) {
  // The page's number is mixed (objects lie at regular strides, which a plain
  // multiply maps to regular strides of slots, and linear probing turns those
  // into long runs); the offset within the page is added, kSpread slots for
  // every 8 bytes, so the objects of one page have their slots in one stretch
  // of the table, in address order. Objects made one after another mostly share pages and are
  // mostly referred to one after another: their look-ups then read slots a
  // little further on each, which the caches fetch ahead, instead of a random
  // slot each. Objects are at least 8 bytes apart, so a page's objects never
  // take more than one slot in kSpread of their stretch: linear probing over
  // stretches more crowded than that ran into one another's runs (at three
  // quarters full, objects 40 bytes apart took 50 times the probes of objects
  // at random places; spread out, about as many).
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(object));
  std::uint64_t h = address >> kPageBits;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return {static_cast<std::uint32_t>(h), static_cast<std::uint32_t>((address & (kPageSize - 1)) >> kSlotBits) * kSpread};
}

// The page's stretch starts at its mixed number scaled to the table's size,
// and wraps around at the end (more than once only in a table smaller than a
// stretch).
std::size_t IdentityIds::Home(Spread spread) const {
  const std::size_t home = static_cast<std::size_t>((std::uint64_t{spread.page} * size_) >> 32) + spread.offset;
  return home < size_ ? home : home % size_;
}

// The slots of neighbouring objects share the hash's high bits; the recent
// objects are spread by all of its bits.
std::size_t IdentityIds::RecentIndex(std::uint32_t hash) { return (hash * 0x9E3779B9u) >> 24; }

LONG IdentityIds::Find(const void* object) {
  const Spread spread = SpreadOf(object);
  const std::uint32_t hash = Hash(spread);
  Recent& recent = recent_[RecentIndex(hash)];
  if (recent.object == object) return recent.id;
  if (size_ == 0) return -1;
  const Slot* slots = SlotsOf(slots_);
  for (std::size_t i = Home(spread);; i = i + 1 < size_ ? i + 1 : 0) {
    const Slot slot = slots[i];
    if (slot.entry == 0) return -1;
    if (slot.hash == hash && objects_[slot.entry - 1] == object) {
      recent = {object, static_cast<LONG>(slot.entry - 1)};
      return recent.id;
    }
  }
}

void IdentityIds::Prefetch(const void* object) const {
  if (size_ == 0) return;
  __builtin_prefetch(&SlotsOf(slots_)[Home(SpreadOf(object))]);
}

std::size_t IdentityIds::SizeFor(std::size_t count) { return std::max(kFirstSize, count * 5 / 3 + 1); }

// A table of up to kDoublingBytes doubles: each growth places every id again
// in fresh memory (a fault a page), and growing by a quarter did that five
// times over for each id where doubling does it twice; what doubling leaves
// unused is at most a quarter of a large page. Larger tables, whose memory
// counts, grow by a quarter.
std::size_t IdentityIds::GrownSize(std::size_t count) const {
  const std::size_t size = SizeFor(count);
  const std::size_t doubled = 2 * size_;
  return doubled > size && doubled * sizeof(Slot) <= kDoublingBytes ? doubled : size;
}

// Also enters any object an earlier call could not (its growth failed).
void IdentityIds::AddLast() {
  if (MostFull(objects_.size(), size_)) GrowTo(GrownSize(objects_.size()));
  for (std::size_t id = placed_; id < objects_.size(); ++id) Place(static_cast<std::uint32_t>(id + 1), SpreadOf(objects_[id]));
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
  // No table holds more ids than a size_t counts of its slots.
  if (more > std::numeric_limits<std::size_t>::max() / 2 / sizeof(Slot) - objects_.size()) throw std::bad_alloc();
  const std::size_t count = objects_.size() + more;
  if (MostFull(count, size_)) GrowTo(SizeFor(count));
}

void IdentityIds::Place(std::uint32_t entry, Spread spread) {
  Slot* slots = SlotsOf(slots_);
  std::size_t i = Home(spread);
  while (slots[i].entry != 0) i = i + 1 < size_ ? i + 1 : 0;
  slots[i] = {entry, Hash(spread)};
}

// The ids are placed again from the list, in id order: hashing its addresses
// reads the list alone, not the objects. The new block is had before the old
// one goes: a growth that fails (std::bad_alloc) leaves the table as it was,
// so that the save can fail and the next Clear, Find or save still work on
// it. A new block is used whole: it is rounded up to large pages, which are
// resident whole once touched.
void IdentityIds::GrowTo(std::size_t size) {
  if (CapacityOf(slots_) < size) {
    if (size > std::numeric_limits<std::size_t>::max() / sizeof(Slot)) throw std::bad_alloc();
    LargeBlock grown(size * sizeof(Slot));
    slots_ = std::move(grown);
    size = CapacityOf(slots_);
  } else {
    std::fill_n(SlotsOf(slots_), size_, kFree);
  }
  size_ = size;
  for (std::size_t id = 0; id < placed_; ++id) Place(static_cast<std::uint32_t>(id + 1), SpreadOf(objects_[id]));
}

}  // namespace ov::persist
