#pragma once
// A number by address: open addressing in one block, sized once for the
// entries expected and doubled past half full. The body's end numbers each
// edge record's ends; a node and a bucket array of a std::unordered_map were
// an allocation for every edge of every body.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ov {

class PointerIndex {
 public:
  explicit PointerIndex(std::size_t expected = 0) { Resize(SlotsFor(expected)); }

  // The number kept for key, or null where there is none.
  const std::size_t* Find(const void* key) const {
    if (!key) return has_null_ ? &null_value_ : nullptr;
    const Slot& slot = slots_[SlotOf(key)];
    return slot.key ? &slot.value : nullptr;
  }

  // Keeps value for key unless key has one: the number kept, and whether it
  // is the one given.
  std::pair<std::size_t, bool> Emplace(const void* key, std::size_t value) {
    if (!key) {
      if (has_null_) return {null_value_, false};
      has_null_ = true, null_value_ = value;
      return {value, true};
    }
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = slots_[SlotOf(key)];
    if (slot.key) return {slot.value, false};
    slot = {key, value};
    ++used_;
    return {value, true};
  }

  std::size_t size() const { return used_ + (has_null_ ? 1 : 0); }

 private:
  struct Slot {
    const void* key = nullptr;
    std::size_t value = 0;
  };

  static std::size_t SlotsFor(std::size_t entries) {
    std::size_t slots = 8;
    while (slots < 2 * entries) slots *= 2;
    return slots;
  }
  void Resize(std::size_t slots) { slots_.assign(slots, Slot{}); }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.key) slots_[SlotOf(slot.key)] = slot;
  }
  // The key's slot or the empty one its probe ends at (there is always one:
  // the block is never more than half full).
  std::size_t SlotOf(const void* key) const {
    auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ULL;
    h ^= h >> 32;
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = static_cast<std::size_t>(h) & mask;
    while (slots_[at].key && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  bool has_null_ = false;
  std::size_t null_value_ = 0;
};

}  // namespace ov
