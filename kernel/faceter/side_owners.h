#pragma once
// The triangle that owns each directed side of a mesh, by the side's two
// vertices. A mesh of few vertices keeps its owners in a square table, one
// cell for every ordered pair of vertices: a look-up is one load, and the
// flips of a face's ears (thousands of look-ups, erasures and settings on a
// cylinder's side) pay no hashing or probing. Larger meshes, and a mesh that
// outgrows the table, keep them in an open-addressed table keyed by the two
// vertices in one 32-bit word, with linear probing and deletion by shifting
// back, so that the flips of a large mesh, each two erasures and six
// settings, allocate nothing. The answers are the same either way.
//
// The square table's storage is the thread's, handed back with every cell
// empty (the owners erased one by one when the count says so few are left,
// or all cells filled), so that the next mesh need not fill it.
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace ov::faceter {

class SideOwners {
 public:
  static constexpr std::uint32_t kNoOwner = UINT32_MAX;

  SideOwners() = default;
  SideOwners(const SideOwners&) = delete;
  SideOwners& operator=(const SideOwners&) = delete;
  ~SideOwners() { LeaveSquare(); }

  // The square table for vertices below `vertices`, when that many are few
  // enough; else (and by default) the hashed one. Only before the first Set.
  void PreferSquare(std::size_t vertices) {
    if (stride_ == 0 && count_ == 0 && slots_.empty() && vertices <= kMostSquareVertices) EnterSquare(Stride(vertices));
  }

  bool IsSquare() const { return stride_ != 0; }

  // Room in the hashed table for this many owners, taken at once rather than
  // doubled up to it; nothing for the square table. The answers stay the
  // same whatever the room.
  void ReserveHashed(std::size_t owners) {
    if (stride_ != 0) return;
    std::size_t size = 64;
    while (size < 2 * owners) size *= 2;
    if (size > slots_.size()) Rehash(size);
  }

  // Vertices below `vertices` may come from now on: the square table grows
  // to hold them (to twice its rows at least: a refinement adds vertices one
  // at a time, and each growth lays every owner again), or its owners move
  // to the hashed one.
  void AllowVertices(std::size_t vertices) {
    if (stride_ == 0 || vertices <= stride_) return;
    const std::vector<Entry> kept = TakeEntries();
    const std::size_t grown = std::min(std::max(Stride(vertices), 2 * stride_), kMostSquareVertices);
    LeaveSquare();
    if (vertices <= kMostSquareVertices) EnterSquare(grown);
    for (const auto& [a, b, owner] : kept) Set(a, b, owner);
  }

  std::uint32_t Find(std::uint16_t a, std::uint16_t b) const {
    if (stride_) {
      const std::uint16_t owner = cells_[a * stride_ + b];
      return owner == kEmptyCell ? kNoOwner : owner;
    }
    return FindHashed(Key(a, b));
  }

  void Set(std::uint16_t a, std::uint16_t b, std::uint32_t owner) {
    if (stride_) {
      if (owner < kEmptyCell) {
        std::uint16_t& cell = cells_[a * stride_ + b];
        count_ += cell == kEmptyCell;
        cell = static_cast<std::uint16_t>(owner);
        return;
      }
      ToHashed();  // an owner the cells cannot hold
    }
    SetHashed(Key(a, b), owner);
  }

  void Erase(std::uint16_t a, std::uint16_t b) {
    if (stride_) {
      std::uint16_t& cell = cells_[a * stride_ + b];
      count_ -= cell != kEmptyCell;
      cell = kEmptyCell;
      return;
    }
    EraseHashed(Key(a, b));
  }

 private:
  // Two distinct vertices never make this key.
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr std::uint16_t kEmptyCell = UINT16_MAX;
  // 512 vertices: half a megabyte of cells, kept by the thread.
  static constexpr std::size_t kMostSquareVertices = 512;

  struct Slot {
    std::uint32_t key = kEmpty;
    std::uint32_t owner = kNoOwner;
  };
  using Entry = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>;

  // The thread's square cells, every one empty while not lent.
  struct Room {
    std::vector<std::uint16_t> cells;
    bool lent = false;
  };
  static Room& ThreadRoom() {
    static thread_local Room room;
    return room;
  }

  static std::uint32_t Key(std::uint16_t a, std::uint16_t b) { return std::uint32_t{a} << 16 | b; }

  // Rows a multiple of 16 cells long.
  static std::size_t Stride(std::size_t vertices) { return std::max<std::size_t>(16, (vertices + 15) / 16 * 16); }

  // The thread's cells (a table of its own while another table of the thread
  // has them), grown to stride by stride, every cell empty.
  void EnterSquare(std::size_t stride) {
    Room& room = ThreadRoom();
    std::vector<std::uint16_t>& cells = room.lent ? own_ : room.cells;
    if (!room.lent) room.lent = true, lent_ = &room;
    if (cells.size() < stride * stride) cells.resize(stride * stride, kEmptyCell);
    cells_ = cells.data();
    stride_ = stride;
  }

  // The cells emptied (all filled, unless the owners were erased one by one)
  // and handed back to the thread; the hashed table from now on.
  void LeaveSquare() {
    if (stride_ == 0) return;
    if (count_ != 0) std::fill_n(cells_, stride_ * stride_, kEmptyCell);
    count_ = 0;
    stride_ = 0;
    cells_ = nullptr;
    if (lent_) lent_->lent = false, lent_ = nullptr;
  }

  // Every owner of the square table with its vertices, each cell emptied.
  std::vector<Entry> TakeEntries() {
    std::vector<Entry> entries;
    entries.reserve(count_);
    for (std::size_t a = 0; a < stride_; ++a)
      for (std::size_t b = 0; b < stride_; ++b)
        if (std::uint16_t& cell = cells_[a * stride_ + b]; cell != kEmptyCell) {
          entries.emplace_back(static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b), cell);
          cell = kEmptyCell;
        }
    count_ = 0;
    return entries;
  }

  void ToHashed() {
    const std::vector<Entry> kept = TakeEntries();
    LeaveSquare();
    for (const auto& [a, b, owner] : kept) SetHashed(Key(a, b), owner);
  }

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

  std::size_t Home(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }
  std::size_t Next(std::size_t i) const { return (i + 1) & (slots_.size() - 1); }

  // The larger table is had before the old one is let go: a growth that
  // fails (std::bad_alloc) leaves every owner where it was.
  void Grow() { Rehash(slots_.empty() ? 64 : 2 * slots_.size()); }

  void Rehash(std::size_t slots) {
    std::vector<Slot> grown(slots);
    std::vector<Slot> old = std::exchange(slots_, std::move(grown));
    const std::size_t size = slots_.size();
    shift_ = 32;
    for (std::size_t s = size; s > 1; s >>= 1) --shift_;
    count_ = 0;
    for (const Slot& slot : old)
      if (slot.key != kEmpty) SetHashed(slot.key, slot.owner);
  }

  // The square table: stride_ cells a row, a row for each vertex, in the
  // thread's room (lent_) or own_; none while stride_ is 0. count_ counts
  // the owners of whichever table is in use.
  std::uint16_t* cells_ = nullptr;
  std::size_t stride_ = 0;
  Room* lent_ = nullptr;
  std::vector<std::uint16_t> own_;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 32;
};

}  // namespace ov::faceter
