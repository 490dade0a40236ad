#pragma once
// The triangle that owns each directed side of a mesh, by the side's key
// (its two vertices in one 32-bit word). A mesh of few vertices keeps its
// owners in a square table, one cell for every ordered pair of vertices: a
// look-up is one load, and the flips of a face's ears (thousands of look-ups,
// erasures and settings on a cylinder's side) pay no hashing or probing.
// Larger meshes, and a mesh that outgrows the table, keep them in an
// open-addressed table with linear probing and deletion by shifting back,
// so that the flips of a large mesh, each two erasures and six settings,
// allocate nothing. The answers are the same either way.
#include <cstdint>
#include <utility>
#include <vector>

#include "scratch_vector.h"

namespace ov::faceter {

class SideOwners {
 public:
  static constexpr std::uint32_t kNoOwner = UINT32_MAX;

  // The square table for keys of vertices below `vertices`, when that many
  // are few enough; else (and by default) the hashed one. Only before the
  // first Set.
  void PreferSquare(std::size_t vertices) {
    if (count_ == 0 && slots_.empty() && vertices <= kMostSquareVertices) Square(Stride(vertices));
  }

  // Vertices up to `vertices` may come in keys from now on: the square table
  // grows to hold them, or its owners move to the hashed one.
  void AllowVertices(std::size_t vertices) {
    if (stride_ == 0 || vertices <= stride_) return;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> kept = Entries();
    if (vertices <= kMostSquareVertices) {
      Square(Stride(vertices));
    } else {
      stride_ = 0;
      cells_.clear();
    }
    count_ = 0;
    for (const auto& [key, owner] : kept) Set(key, owner);
  }

  std::uint32_t Find(std::uint32_t key) const {
    if (stride_) {
      const std::uint16_t owner = cells_[Cell(key)];
      return owner == kEmptyCell ? kNoOwner : owner;
    }
    return FindHashed(key);
  }

  void Set(std::uint32_t key, std::uint32_t owner) {
    if (stride_) {
      if (owner < kEmptyCell) {
        std::uint16_t& cell = cells_[Cell(key)];
        count_ += cell == kEmptyCell;
        cell = static_cast<std::uint16_t>(owner);
        return;
      }
      ToHashed();  // an owner the cells cannot hold
    }
    SetHashed(key, owner);
  }

  void Erase(std::uint32_t key) {
    if (stride_) {
      std::uint16_t& cell = cells_[Cell(key)];
      count_ -= cell != kEmptyCell;
      cell = kEmptyCell;
      return;
    }
    EraseHashed(key);
  }

 private:
  // Two distinct vertices never make this key.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr std::uint16_t kEmptyCell = UINT16_MAX;
  // 512 vertices: half a megabyte of cells, filled once a face.
  static constexpr std::size_t kMostSquareVertices = 512;

  struct Slot {
    std::uint32_t key = kEmpty;
    std::uint32_t owner = kNoOwner;
  };

  // The hashed table's own work, out of line: the square table's look-ups
  // and settings stay small enough to be inlined into the flips.
  [[gnu::noinline]] std::uint32_t FindHashed(std::uint32_t key) const {
    if (slots_.empty()) return kNoOwner;
    for (std::size_t i = Home(key);; i = Next(i)) {
      if (slots_[i].key == kEmpty) return kNoOwner;
      if (slots_[i].key == key) return slots_[i].owner;
    }
  }

  [[gnu::noinline]] void SetHashed(std::uint32_t key, std::uint32_t owner) {
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t i = Home(key);
    while (slots_[i].key != kEmpty && slots_[i].key != key) i = Next(i);
    if (slots_[i].key == kEmpty) ++count_;
    slots_[i] = {key, owner};
  }

  [[gnu::noinline]] void EraseHashed(std::uint32_t key) {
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

  // Rows a multiple of 16 cells long.
  static std::size_t Stride(std::size_t vertices) { return (vertices + 15) / 16 * 16; }

  std::size_t Cell(std::uint32_t key) const { return (key >> 16) * stride_ + (key & 0xFFFFu); }

  void Square(std::size_t stride) {
    stride_ = stride;
    cells_.assign(stride * stride, kEmptyCell);
  }

  // Every owner with its key, from whichever table holds them.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Entries() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    entries.reserve(count_);
    if (stride_) {
      for (std::size_t a = 0; a < stride_; ++a)
        for (std::size_t b = 0; b < stride_; ++b)
          if (const std::uint16_t owner = cells_[a * stride_ + b]; owner != kEmptyCell)
            entries.emplace_back(static_cast<std::uint32_t>(a << 16 | b), owner);
    } else {
      for (const Slot& slot : slots_)
        if (slot.key != kEmpty) entries.emplace_back(slot.key, slot.owner);
    }
    return entries;
  }

  void ToHashed() {
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> kept = Entries();
    stride_ = 0;
    cells_.clear();
    count_ = 0;
    for (const auto& [key, owner] : kept) Set(key, owner);
  }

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

  // The square table: stride_ cells a row, a row for each vertex; none while
  // stride_ is 0. Its storage is kept for the thread's next mesh.
  ScratchVector<std::uint16_t> cells_;
  std::size_t stride_ = 0;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 32;
};

}  // namespace ov::faceter
