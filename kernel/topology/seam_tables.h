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
// A slot belongs to the table's current generation or is empty, so that
// Clear() is one step however large the block has grown (a shell's large
// face before many small ones would otherwise be wiped once per small face).
class PairCounts {
 public:
  void Clear() {
    if (used_ == 0) return;
    used_ = 0;
    if (++generation_ != 0) return;
    std::fill(slots_.begin(), slots_.end(), Slot{});  // the stamps came round: start them again
    generation_ = 1;
  }
  // Room for n keys without growing.
  void Reserve(std::size_t n) {
    if (2 * n > slots_.size()) Rehash(SizeFor(n));
  }
  // The count of key, made 0 if it was not there.
  std::uint32_t& operator[](std::uint64_t key) {
    if (2 * (used_ + 1) > slots_.size()) Rehash(std::max<std::size_t>(64, 2 * slots_.size()));
    Slot& slot = SlotOf(key);
    if (slot.generation != generation_) slot = {key, 0, generation_}, ++used_;
    return slot.count;
  }
  bool Contains(std::uint64_t key) const { return !slots_.empty() && SlotOf(key).generation == generation_; }
  // The count of key, 0 where it is not there.
  std::uint32_t CountOf(std::uint64_t key) const {
    if (slots_.empty()) return 0;
    const Slot& slot = SlotOf(key);
    return slot.generation == generation_ ? slot.count : 0;
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    std::uint32_t count = 0;
    std::uint32_t generation = 0;  // the table's generation when filled; 0 never is
  };
  static std::size_t Spread(std::uint64_t key) {
    key ^= key >> 31;
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key ^ key >> 29);
  }
  static std::size_t SizeFor(std::size_t n) {
    std::size_t size = 64;
    while (size < 2 * n) size *= 2;
    return size;
  }
  // The key's slot, or the empty slot it would take.
  template <class Self>
  static auto& Find(Self& self, std::uint64_t key) {
    const std::size_t mask = self.slots_.size() - 1;
    for (std::size_t i = Spread(key) & mask;; i = (i + 1) & mask)
      if (self.slots_[i].generation != self.generation_ || self.slots_[i].key == key) return self.slots_[i];
  }
  Slot& SlotOf(std::uint64_t key) { return Find(*this, key); }
  const Slot& SlotOf(std::uint64_t key) const { return Find(*this, key); }
  void Rehash(std::size_t size) {
    std::vector<Slot> old = std::move(slots_);
    const std::uint32_t current = generation_;
    slots_.assign(size, Slot{});
    generation_ = 1;
    for (const Slot& slot : old)
      if (slot.generation == current) SlotOf(slot.key) = {slot.key, slot.count, generation_};
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::uint32_t generation_ = 1;
};

// Points filed by the cell of a cubic grid they fall in: every point is
// filed (Add) before any is looked for (Seal, then Near). The ids in one
// block, cell after cell, and an open-addressed index of each cell's run.
class PointGrid {
 public:
  using Cell = std::array<std::int64_t, 3>;

  explicit PointGrid(double cell) : cell_(cell) {}

  void Reserve(std::size_t n) { entries_.reserve(n); }
  void Add(const GeoVector3& p, std::uint32_t id) {
    inOrder_ = inOrder_ && (entries_.empty() || entries_.back().id <= id);
    entries_.push_back({KeyOf(p), id});
  }

  // After the last Add: files the ids by cell, within a cell by id. The
  // cells are counted and the ids placed in the order they came (by id
  // already where they came so, as every caller files them), with no sort.
  void Seal() {
    std::size_t size = 16;
    while (size < 2 * entries_.size()) size *= 2;
    runs_.assign(size, Run{});
    // Each entry's run counted in the run's end, the entry's key giving way
    // to its run's place in the index; then each run placed, and filled.
    for (Entry& entry : entries_) {
      Run& run = Probe(entry.key);
      run.key = entry.key, ++run.end;
      entry.key = static_cast<std::uint64_t>(&run - runs_.data());
    }
    std::uint32_t placed = 0;
    for (Run& run : runs_)
      if (run.end != 0) run.begin = placed, placed += run.end, run.end = run.begin;
    ids_.resize(entries_.size());
    for (const Entry& entry : entries_) ids_[runs_[entry.key].end++] = entry.id;
    if (!inOrder_)
      for (const Run& run : runs_) std::sort(ids_.begin() + run.begin, ids_.begin() + run.end);
    entries_ = {};
  }

  // Every id filed in a cell that the box round centre (half-width reach)
  // meets, cell by cell (x, then y, then z outermost first), within a cell by id.
  template <class Visit>
  void Near(const GeoVector3& centre, double reach, Visit&& visit) const {
    InBox(Sub3(centre, {reach, reach, reach}), Add3(centre, {reach, reach, reach}), visit);
  }

  // Every id filed in a cell that the box from low to high meets, in the
  // order Near visits them.
  template <class Visit>
  void InBox(const GeoVector3& low, const GeoVector3& high, Visit&& visit) const {
    if (ids_.empty()) return;
    const Cell from = CellOf(low), to = CellOf(high);
    for (std::int64_t i = from[0]; i <= to[0]; ++i) {
      const std::uint64_t hi = Mix(0, i);
      for (std::int64_t j = from[1]; j <= to[1]; ++j) {
        const std::uint64_t hj = Mix(hi, j);
        for (std::int64_t k = from[2]; k <= to[2]; ++k) {
          const Run& run = Probe(Mix(hj, k));
          for (std::uint32_t n = run.begin; n < run.end; ++n) visit(ids_[n]);
        }
      }
    }
  }

  // The cell a point is filed in.
  Cell CellOf(const GeoVector3& p) const {
    return {CellIndex(p.x / cell_), CellIndex(p.y / cell_), CellIndex(p.z / cell_)};
  }

 private:
  struct Entry {
    std::uint64_t key;
    std::uint32_t id;
  };
  // A cell's ids [begin, end); an empty slot has begin == end.
  struct Run {
    std::uint64_t key = 0;
    std::uint32_t begin = 0, end = 0;
  };

  // std::floor, as a whole number, without the library call: below 2^52 a
  // double's whole part is exact in 64 bits; at or past it (or not finite)
  // the double is its own floor.
  static std::int64_t CellIndex(double v) {
    if (!(std::abs(v) < 0x1p52)) return static_cast<std::int64_t>(v);
    const auto whole = static_cast<std::int64_t>(v);
    return static_cast<double>(whole) > v ? whole - 1 : whole;
  }
  // A cell's key, coordinate by coordinate: Mix(Mix(Mix(0, x), y), z).
  static std::uint64_t Mix(std::uint64_t h, std::int64_t x) {
    return (h ^ static_cast<std::uint64_t>(x)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
  }
  std::uint64_t KeyOf(const GeoVector3& p) const {
    const Cell c = CellOf(p);
    return Mix(Mix(Mix(0, c[0]), c[1]), c[2]);
  }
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
  bool inOrder_ = true;
  std::vector<Entry> entries_;  // until Seal
  std::vector<std::uint32_t> ids_;
  std::vector<Run> runs_;
};

}  // namespace ov::topology
