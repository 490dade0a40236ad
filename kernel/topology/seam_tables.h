#pragma once
// Tables the drawing (drawn_face.cpp, drawing_seams.cpp) looks points and
// sides up in, each a block or two of its own rather than a heap node per
// entry: a shell's drawing asks them tens of thousands of times, and a
// cylinder's faces would make thousands of small allocations through
// node-based maps.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/geo_vector.h"

namespace ov::topology {

// Counts by 64-bit key: open addressing in one block, kept across Clear().
class PairCounts {
 public:
  void Clear() {
    if (used_ == 0) return;
    std::fill(slots_.begin(), slots_.end(), Slot{});
    used_ = 0;
  }
  // The count of key, made 0 if it was not there.
  std::uint32_t& operator[](std::uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Slot& slot = SlotOf(key);
    if (!slot.used) slot = {key, 0, true}, ++used_;
    return slot.count;
  }
  bool Contains(std::uint64_t key) const { return !slots_.empty() && SlotOf(key).used; }
  // The count of key, 0 where it is not there.
  std::uint32_t CountOf(std::uint64_t key) const {
    if (slots_.empty()) return 0;
    const Slot& slot = SlotOf(key);
    return slot.used ? slot.count : 0;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t count = 0;
    bool used = false;
  };
  static std::size_t Spread(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ key >> 29);
  }
  // The key's slot, or the empty slot it would take.
  template <class Self>
  static auto& Find(Self& self, std::uint64_t key) {
    const std::size_t mask = self.slots_.size() - 1;
    for (std::size_t i = Spread(key) & mask;; i = (i + 1) & mask)
      if (!self.slots_[i].used || self.slots_[i].key == key) return self.slots_[i];
  }
  Slot& SlotOf(std::uint64_t key) { return Find(*this, key); }
  const Slot& SlotOf(std::uint64_t key) const { return Find(*this, key); }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), Slot{});
    for (const Slot& slot : old)
      if (slot.used) SlotOf(slot.key) = slot;
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Points filed by the cell of a cubic grid they fall in: every point is
// filed (Add) before any is looked for (Seal, then Near). One block of
// (cell, id) sorted by cell, and an open-addressed index of each cell's run.
class PointGrid {
 public:
  explicit PointGrid(double cell) : cell_(cell) {}

  void Reserve(std::size_t n) { entries_.reserve(n); }
  void Add(const GeoVector3& p, std::uint32_t id) { entries_.push_back({KeyOf(p), id}); }

  // After the last Add: sorts the entries (within a cell by id) and indexes
  // the cells.
  void Seal() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& x, const Entry& y) { return x.key != y.key ? x.key < y.key : x.id < y.id; });
    std::size_t cells = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) cells += i == 0 || entries_[i].key != entries_[i - 1].key;
    std::size_t size = 16;
    while (size < 2 * cells) size *= 2;
    runs_.assign(size, Run{});
    for (std::size_t i = 0; i < entries_.size();) {
      std::size_t end = i + 1;
      while (end < entries_.size() && entries_[end].key == entries_[i].key) ++end;
      Run& run = Probe(entries_[i].key);
      run = {entries_[i].key, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(end)};
      i = end;
    }
  }

  // Every id filed in a cell that the box round centre (half-width reach)
  // meets, cell by cell (x, then y, then z outermost first), within a cell by id.
  template <class Visit>
  void Near(const GeoVector3& centre, double reach, Visit&& visit) const {
    if (entries_.empty()) return;
    const auto low = CellOf(Sub3(centre, {reach, reach, reach}));
    const auto high = CellOf(Add3(centre, {reach, reach, reach}));
    for (std::int64_t i = low[0]; i <= high[0]; ++i)
      for (std::int64_t j = low[1]; j <= high[1]; ++j)
        for (std::int64_t k = low[2]; k <= high[2]; ++k) {
          const Run& run = Probe(Key({i, j, k}));
          for (std::uint32_t n = run.begin; n < run.end; ++n) visit(entries_[n].id);
        }
  }

 private:
  struct Entry {
    std::uint64_t key;
    std::uint32_t id;
  };
  // A cell's entries [begin, end); an empty slot has begin == end.
  struct Run {
    std::uint64_t key = 0;
    std::uint32_t begin = 0, end = 0;
  };

  std::array<std::int64_t, 3> CellOf(const GeoVector3& p) const {
    return {static_cast<std::int64_t>(std::floor(p.x / cell_)), static_cast<std::int64_t>(std::floor(p.y / cell_)),
            static_cast<std::int64_t>(std::floor(p.z / cell_))};
  }
  static std::uint64_t Key(const std::array<std::int64_t, 3>& c) {
    std::uint64_t h = 0;
    for (std::int64_t x : c) h = (h ^ static_cast<std::uint64_t>(x)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    return h;
  }
  std::uint64_t KeyOf(const GeoVector3& p) const { return Key(CellOf(p)); }
  // The key's run, or the empty slot where it would go.
  template <class Self>
  static auto& ProbeIn(Self& self, std::uint64_t key) {
    const std::size_t mask = self.runs_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(key ^ key >> 32) & mask;; i = (i + 1) & mask) {
      auto& run = self.runs_[i];
      if (run.begin == run.end || run.key == key) return run;
    }
  }
  Run& Probe(std::uint64_t key) { return ProbeIn(*this, key); }
  const Run& Probe(std::uint64_t key) const { return ProbeIn(*this, key); }

  double cell_;
  std::vector<Entry> entries_;
  std::vector<Run> runs_;
};

}  // namespace ov::topology
