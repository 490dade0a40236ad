#pragma once
// ComList: the ordered list in which a kernel object keeps counted COM pointers
// (a topology entity's children and attributes, a part's collections).
//
// Items are appended at the tail and keep their order; each holds one
// reference, given back when the item leaves the list or the list dies. The
// same pointer may be listed more than once. Null items are stored as they come;
// callers that must not hold them refuse them before appending.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
  ComList(ComList&& other) noexcept { Take(other); }
  ComList& operator=(ComList&& other) noexcept {
    if (this != &other) {
      ComList leaving(std::move(*this));
      Take(other);
    }
    return *this;
  }
  ~ComList() {
    for (I* item : *this)
      if (item) item->Release();
    if (OnHeap()) delete[] many_;
  }

  // Adds a reference to item.
  void Append(I* item) {
    MakeRoom();
    if (item) item->AddRef();
    Data()[size_++] = item;
  }
  void Append(Item item) {
    MakeRoom();
    Data()[size_++] = item.Detach();
  }

  // Removes the first occurrence of item; false when it is not listed.
  bool RemoveFirst(I* item) {
    I** items = Data();
    I** end = items + size_;
    I** at = std::find(items, end, item);
    if (at == end) return false;
    const Item leaving = Item::Attach(*at);
    std::move(at + 1, end, at);
    --size_;
    return true;  // leaving releases here, after the list is consistent again
  }

  // Removes every item for which match(I*) is true; answers how many left.
  // The released items go after the list is consistent, so a release that
  // reaches back into this list sees it whole.
  template <class Match>
  std::size_t RemoveIf(Match&& match) {
    std::vector<Item> leaving;
    I** items = Data();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < size_; ++i) {
      if (match(items[i]))
        leaving.push_back(Item::Attach(items[i]));
      else
        items[kept++] = items[i];
    }
    size_ = kept;
    return leaving.size();
  }

  bool Contains(I* item) const { return std::find(begin(), end(), item) != end(); }

  // Empties the list, releasing every item once.
  void Clear() { ComList leaving(std::move(*this)); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  I* operator[](std::size_t i) const { return Data()[i]; }
  // The raw pointers in list order, valid until the list next changes.
  std::span<I* const> Items() const { return {Data(), size_}; }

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
  const_iterator end() const { return const_iterator(Data() + size_); }

 private:
  // Most lists hold one item (an entity's label, a face's loop): that one is
  // kept in place of the pointer to the array, which is made for a second.
  bool OnHeap() const { return capacity_ > 1; }
  I** Data() { return OnHeap() ? many_ : &one_; }
  I* const* Data() const { return OnHeap() ? many_ : &one_; }

  // Room for one more item, made before its reference is taken: a growth
  // that fails leaves the caller's reference where it was.
  void MakeRoom() {
    if (size_ == capacity_) Grow();
  }
  void Grow() {
    const std::uint32_t capacity = capacity_ * 2;
    I** grown = new I*[capacity];
    std::copy(Data(), Data() + size_, grown);
    if (OnHeap()) delete[] many_;
    many_ = grown;
    capacity_ = capacity;
  }
  // Takes other's items, leaving it empty.
  void Take(ComList& other) noexcept {
    if (other.OnHeap())
      many_ = other.many_;
    else
      one_ = other.one_;
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 1);
    other.one_ = nullptr;
  }

  union {
    I* one_ = nullptr;  // while capacity_ is 1
    I** many_;          // beyond: capacity_ items, size_ of them listed
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 1;
};

}  // namespace ov
