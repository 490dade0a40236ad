#include "slot_ids.h"

#include <cstring>
#include <new>
#include <utility>

#include "platform/slab_pool.h"

namespace ov::persist {

namespace {

constexpr std::size_t kFirstKnown = 256;
// Chunks kept for the next save: at most this many more than the last used.
constexpr std::size_t kKeptSpareChunks = 4;


std::uintptr_t NumberOf(const void* at) { return reinterpret_cast<std::uintptr_t>(at) / SlabPool::kBlockBytes; }

// Blocks lie at consecutive numbers, mostly: a multiply spreads them.
std::size_t HomeOf(std::uintptr_t number, std::size_t size) {
  return static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & (size - 1);
}

// The slot of at within its block, or -1 when at lies in none of them (the
// block's header).
long SlotIndex(const void* at, std::uintptr_t number, std::size_t firstOffset, std::size_t slotBytes,
               std::size_t slots) {
  const std::size_t offset = reinterpret_cast<std::uintptr_t>(at) - number * SlabPool::kBlockBytes;
  if (offset < firstOffset) return -1;
  const std::size_t slot = (offset - firstOffset) / slotBytes;
  return slot < slots ? static_cast<long>(slot) : -1;
}

}  // namespace

const SlotIds::Known* SlotIds::Lookup(std::uintptr_t number) const {
  if (known_.empty()) return nullptr;
  const std::size_t mask = known_.size() - 1;
  for (std::size_t i = HomeOf(number, known_.size());; i = (i + 1) & mask) {
    if (known_[i].number == number) return &known_[i];
    if (known_[i].number == 0) return nullptr;
  }
}

// A block the save does not know holds no object with an id, kept here or
// elsewhere: an object kept elsewhere makes its block known too.
LONG SlotIds::Find(const void* at) const {
  const std::uintptr_t number = NumberOf(at);
  const Known* known = Lookup(number);
  if (!known) return -1;
  const LONG none = known->elsewhere || !known->ids ? kAskElsewhere : -1;
  if (!known->ids) return none;
  const long slot = SlotIndex(at, number, known->firstOffset, known->slotBytes, known->slots);
  if (slot < 0) return none;
  const std::uint32_t entry = known->ids[slot];
  const std::size_t start = known->firstOffset + static_cast<std::size_t>(slot) * known->slotBytes;
  const std::uintptr_t identity = number * SlabPool::kBlockBytes + start + (entry & kOffsetMask) * kOffsetGrain;
  return entry != 0 && reinterpret_cast<std::uintptr_t>(at) == identity ? static_cast<LONG>(entry >> kOffsetBits) - 1
                                                                         : none;
}

void SlotIds::Prefetch(const void* at) const {
  if (!known_.empty()) __builtin_prefetch(&known_[HomeOf(NumberOf(at), known_.size())]);
}

// Kept elsewhere: an identity off the grain or beyond the offsets an entry
// can say, a second identity in one slot (an object held within another),
// an id beyond what an entry can say.
std::uint32_t SlotIds::Add(IUnknown* object, LONG id) {
  static_assert(SlabPool::kBlockBytes / SlabPool::kGrain <= (std::size_t{1} << kSlotBits), "a place says any slot");
  Known& known = Enter(object);
  const long slot = known.ids ? SlotIndex(object, known.number, known.firstOffset, known.slotBytes, known.slots) : -1;
  const std::size_t offset = slot < 0 ? 0
                                      : reinterpret_cast<std::uintptr_t>(object) - known.number * SlabPool::kBlockBytes -
                                            known.firstOffset - static_cast<std::size_t>(slot) * known.slotBytes;
  if (slot < 0 || offset % kOffsetGrain != 0 || offset / kOffsetGrain > kOffsetMask || known.ids[slot] != 0 ||
      static_cast<std::uint32_t>(id) >= kMostIds) {
    known.elsewhere = true;
    return kElsewhere;
  }
  known.ids[slot] = (static_cast<std::uint32_t>(id) + 1) << kOffsetBits | static_cast<std::uint32_t>(offset / kOffsetGrain);
  return static_cast<std::uint32_t>(known.order) << kSlotBits | static_cast<std::uint32_t>(slot);
}

// The pool is asked once a block: what it answers holds while the save holds
// an object in the block, which it does from here on. Blocks past the orders
// a place can say keep their objects elsewhere (some 16 GB of the pool's).
SlotIds::Known& SlotIds::Enter(const void* at) {
  const std::uintptr_t number = NumberOf(at);
  if (const Known* known = Lookup(number)) return const_cast<Known&>(*known);
  if (2 * (count_ + 1) > known_.size()) Grow();
  Known made;
  made.number = number;
  const SlabPool::BlockShape shape = SlabPool::Shared().BlockOf(at);
  if (shape.first && shapes_.size() < kMostOrders) {
    if (shapes_.size() == shapes_.capacity()) shapes_.reserve(2 * shapes_.size() + 256);
    made.ids = Carve(shape.slots);
    made.slotBytes = static_cast<std::uint16_t>(shape.slotBytes);
    made.firstOffset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(shape.first) - number * SlabPool::kBlockBytes);
    made.slots = static_cast<std::uint16_t>(shape.slots);
    made.order = static_cast<std::uint32_t>(shapes_.size());
    shapes_.push_back({reinterpret_cast<std::uintptr_t>(shape.first), made.ids, shape.slotBytes});
  }
  const std::size_t mask = known_.size() - 1;
  std::size_t i = HomeOf(number, known_.size());
  while (known_[i].number != 0) i = (i + 1) & mask;
  known_[i] = made;
  ++count_;
  return known_[i];
}

void SlotIds::Grow() {
  std::vector<Known> grown(known_.empty() ? kFirstKnown : 2 * known_.size());
  const std::size_t mask = grown.size() - 1;
  for (const Known& known : known_) {
    if (known.number == 0) continue;
    std::size_t i = HomeOf(known.number, grown.size());
    while (grown[i].number != 0) i = (i + 1) & mask;
    grown[i] = known;
  }
  known_.swap(grown);
}

// A block's array is zeroed as it is carved: a chunk kept from an earlier
// save needs no clearing, and a fresh one is touched only as far as used.
std::uint32_t* SlotIds::Carve(std::size_t count) {
  if (carved_ + count > kChunkIds) {
    if (chunksUsed_ == chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kChunkIds));
    ++chunksUsed_;
    carved_ = 0;
  }
  std::uint32_t* ids = chunks_[chunksUsed_ - 1].get() + carved_;
  std::memset(ids, 0, count * sizeof(std::uint32_t));
  carved_ += count;
  return ids;
}

// The identity an entry names, from the block's slot shape.
void SlotIds::ReleaseObjectsOf(const Known& known) {
  if (!known.ids) return;
  const std::uintptr_t first = known.number * SlabPool::kBlockBytes + known.firstOffset;
  for (std::size_t slot = 0; slot < known.slots; ++slot) {
    const std::uint32_t entry = known.ids[slot];
    if (entry == 0) continue;
    const std::uintptr_t identity = first + slot * known.slotBytes + (entry & kOffsetMask) * kOffsetGrain;
    reinterpret_cast<IUnknown*>(identity)->Release();
  }
}

// The objects are released block by block, each block's in address order:
// the memory they lie in is read once, in order.
void SlotIds::Clear() {
  std::vector<Known> known;
  known.swap(known_);
  count_ = 0;
  std::vector<Shape>().swap(shapes_);
  Chunks chunks;
  chunks.swap(chunks_);
  const std::size_t used = std::exchange(chunksUsed_, 0);
  carved_ = kChunkIds;
  for (const Known& block : known) ReleaseObjectsOf(block);
  if (chunks.size() > used + kKeptSpareChunks) chunks.resize(used + kKeptSpareChunks);
  if (chunks_.empty()) chunks_.swap(chunks);  // a save a release started has its own by now
}

std::size_t SlotIds::MemoryBytes() const {
  return chunks_.size() * kChunkIds * sizeof(std::uint32_t) + known_.capacity() * sizeof(Known) +
         shapes_.capacity() * sizeof(Shape);
}

}  // namespace ov::persist
