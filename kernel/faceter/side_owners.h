#pragma once
// The triangle that owns each directed side of a mesh, by the side's key
// (its two vertices in one 32-bit word): an open-addressed table with linear
// probing and deletion by shifting back, so that the flips of a large mesh,
// each two erasures and six settings, allocate nothing.
#include <cstdint>
#include <utility>
#include <vector>

namespace ov::faceter {

class SideOwners {
 public:
  static constexpr std::uint32_t kNoOwner = UINT32_MAX;

  std::uint32_t Find(std::uint32_t key) const {
    if (slots_.empty()) return kNoOwner;
    for (std::size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].key == kEmpty) return kNoOwner;
      if (slots_[i].key == key) return slots_[i].owner;
    }
  }

  void Set(std::uint32_t key, std::uint32_t owner) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t i = Home(key);
    while (slots_[i].key != kEmpty && slots_[i].key != key) i = Next(i);
    if (slots_[i].key == kEmpty) ++count_;
    slots_[i] = {key, owner};
  }

  void Erase(std::uint32_t key) {
    if (slots_.empty()) return;
    std::size_t i = Home(key);
    while (slots_[i].key != key) {
      if (slots_[i].key == kEmpty) return;
      i = Next(i);
    }
    // Entries after the hole that could not sit in their home slot move back
    // into it, so that no search stops early at the hole.
    for (std::size_t j = Next(i);; j = Next(j)) {
      if (slots_[j].key == kEmpty) break;
      const std::size_t home = Home(slots_[j].key);
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i].key = kEmpty;
    --count_;
  }

 private:
  // Two distinct vertices never make this key.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  struct Slot {
    std::uint32_t key = kEmpty;
    std::uint32_t owner = kNoOwner;
  };

  std::size_t Home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  // The larger table is had before the old one is let go: a growth that
  // fails (std::bad_alloc) leaves every owner where it was.
  void Grow() {
    std::vector<Slot> grown(slots_.empty() ? 64 : 2 * slots_.size());
    std::vector<Slot> old = std::exchange(slots_, std::move(grown));
    const std::size_t size = slots_.size();
    shift_ = 32;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.key != kEmpty) Set(slot.key, slot.owner);
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 32;
};

}  // namespace ov::faceter
