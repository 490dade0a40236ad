#pragma once
// ComList: the ordered list in which a kernel object keeps counted COM pointers
// (a topology entity's children and attributes, a part's collections).
//
// Items are appended at the tail and keep their order; each holds one
// reference, given back when the item leaves the list or the list dies. The
// same pointer may be listed more than once. Null items are stored as they come;
// callers that must not hold them refuse them before appending.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "platform/com_ptr.h"

namespace ov {

template <class I = IUnknown>
class ComList {
 public:
  using Item = ComPtr<I>;

  ComList() = default;
  ComList(const ComList&) = delete;
  ComList& operator=(const ComList&) = delete;
  ComList(ComList&& other) noexcept : word_(std::exchange(other.word_, Empty())) {}
  ComList& operator=(ComList&& other) noexcept {
    if (this != &other) {
      ComList leaving(std::move(*this));
      word_ = std::exchange(other.word_, Empty());
    }
    return *this;
  }
  ~ComList() {
    for (I* item : *this)
      if (item) item->Release();
    if (Block* block = HeapBlock()) ::operator delete(block);
  }

  // Adds a reference to item.
  void Append(I* item) {
    I** slot = MakeRoom();
    if (item) item->AddRef();
    *slot = item;
  }
  void Append(Item item) { *MakeRoom() = item.Detach(); }

  // Removes the first occurrence of item; false when it is not listed.
  bool RemoveFirst(I* item) {
    I** items = Data();
    I** end = items + size();
    I** at = std::find(items, end, item);
    if (at == end) return false;
    const Item leaving = Item::Attach(*at);
    std::move(at + 1, end, at);
    Shrink(1);
    return true;  // leaving releases here, after the list is consistent again
  }

  // Removes every item for which match(I*) is true; answers how many left.
  // The released items go after the list is consistent, so a release that
  // reaches back into this list sees it whole.
  template <class Match>
  std::size_t RemoveIf(Match&& match) {
    std::vector<Item> leaving;
    I** items = Data();
    const std::size_t listed = size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < listed; ++i) {
      if (match(items[i]))
        leaving.push_back(Item::Attach(items[i]));
      else
        items[kept++] = items[i];
    }
    Shrink(listed - kept);
    return leaving.size();
  }

  bool Contains(I* item) const { return std::find(begin(), end(), item) != end(); }

  // Empties the list, releasing every item once.
  void Clear() { ComList leaving(std::move(*this)); }

  std::size_t size() const {
    if (const Block* block = HeapBlock()) return block->size;
    return Bits() == kEmpty ? 0 : 1;
  }
  bool empty() const { return size() == 0; }
  I* operator[](std::size_t i) const { return Data()[i]; }
  // The raw pointers in list order, valid until the list next changes.
  std::span<I* const> Items() const { return {Data(), size()}; }

  // Iteration yields the raw pointers, in list order.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = I*;
    using difference_type = std::ptrdiff_t;
    using reference = I*;
    using pointer = void;
    const_iterator() = default;
    explicit const_iterator(I* const* at) : at_(at) {}
    I* operator*() const { return *at_; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    const_iterator operator++(int) {
      auto old = *this;
      ++at_;
      return old;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    I* const* at_ = nullptr;
  };
  const_iterator begin() const { return const_iterator(Data()); }
  const_iterator end() const { return const_iterator(Data() + size()); }

 private:
  // The list is one word, as small as the pointer it mostly holds: most lists
  // hold one item (an entity's label, a face's loop), and every topology
  // entity and part object has one. The word is
  //   kEmpty (1)              no item;
  //   an even value           the one item itself (it may be null);
  //   a block's address + 1   a block of the size, the room and the items.
  // Items are interface pointers, at least word-aligned, so never odd.
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
    I** Items() { return reinterpret_cast<I**>(reinterpret_cast<unsigned char*>(this) + sizeof(Block)); }
  };
  static_assert(sizeof(Block) % alignof(I*) == 0);
  static constexpr std::uintptr_t kEmpty = 1;

  static I* Empty() { return std::bit_cast<I*>(kEmpty); }
  std::uintptr_t Bits() const { return std::bit_cast<std::uintptr_t>(word_); }
  Block* HeapBlock() const {
    const std::uintptr_t bits = Bits();
    return (bits & 1) && bits != kEmpty ? std::bit_cast<Block*>(bits - 1) : nullptr;
  }
  I** Data() {
    if (Block* block = HeapBlock()) return block->Items();
    return &word_;
  }
  I* const* Data() const { return const_cast<ComList*>(this)->Data(); }

  // The slot of one more item, made before its reference is taken: a growth
  // that fails leaves the caller's reference where it was.
  I** MakeRoom() {
    Block* block = HeapBlock();
    if (!block && Bits() == kEmpty) return &word_;
    if (!block || block->size == block->capacity) block = Grow(block);
    return block->Items() + block->size++;
  }
  // A block of twice the room (two for the one item in place), the items
  // moved into it.
  Block* Grow(Block* old) {
    const std::uint32_t size = old ? old->size : 1;
    const std::uint32_t capacity = size * 2;
    auto* grown = ::new (::operator new(sizeof(Block) + capacity * sizeof(I*))) Block{size, capacity};
    std::copy(Data(), Data() + size, grown->Items());
    if (old) ::operator delete(old);
    word_ = std::bit_cast<I*>(std::bit_cast<std::uintptr_t>(grown) + 1);
    return grown;
  }
  // Forgets the last n items (moved or released by the caller). A list left
  // empty is kEmpty again; a block stays until the list dies.
  void Shrink(std::size_t n) {
    if (n == 0) return;
    if (Block* block = HeapBlock())
      block->size -= static_cast<std::uint32_t>(n);
    else
      word_ = Empty();
  }

  I* word_ = Empty();
};

}  // namespace ov
