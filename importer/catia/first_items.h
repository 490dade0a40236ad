#pragma once
// The inventory's first item of each entity number: open addressing in one
// block of (number, item) pairs, sized for the entities announced and doubled
// past half full. A std::unordered_map spent a node (an allocation, 32 bytes
// with the heap's header) on every item beside its bucket array, and the
// inventory lives to the conversion's end, at the import's peak: at 130,000
// items, 4.2 MB in 130,000 calls where this takes 2 MB in one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ov::catia::detail {

class FirstItems {
 public:
  // Room for entries numbers without growing.
  void Reserve(std::size_t entries) {
    if (SlotsFor(entries) > slots_.size()) Rehash(SlotsFor(entries));
  }

  // The item kept for number, or -1 where there is none.
  int Find(int number) const {
    if (slots_.empty()) return -1;
    return slots_[SlotOf(number)].item;
  }

  // Keeps item (>= 0) for number unless the number has one already.
  void Emplace(int number, int item) {
    if (2 * (used_ + 1) > slots_.size()) Rehash(SlotsFor(used_ + 1));
    Slot& slot = slots_[SlotOf(number)];
    if (slot.item >= 0) return;
    slot = {number, item};
    ++used_;
  }

  std::size_t size() const { return used_; }

 private:
  struct Slot {
    std::int32_t number = 0;
    std::int32_t item = -1;  // -1: empty
  };

  static std::size_t SlotsFor(std::size_t entries) {
    std::size_t slots = 16;
    while (slots < 2 * entries) slots *= 2;
    return slots;
  }
  void Rehash(std::size_t slots) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.item >= 0) slots_[SlotOf(slot.number)] = slot;
  }
  // The number's slot or the empty one its probe ends at (there is always
  // one: the block is never more than half full).
  std::size_t SlotOf(int number) const {
    std::uint64_t h = static_cast<std::uint32_t>(number);
    h *= 0x9e3779b97f4a7c15ULL;
    h ^= h >> 29;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(h) & mask;
    while (slots_[at].item >= 0 && slots_[at].number != number) at = (at + 1) & mask;
    return at;
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace ov::catia::detail
