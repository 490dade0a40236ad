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
#include <iterator>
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
  ComList(ComList&&) noexcept = default;
  ComList& operator=(ComList&&) noexcept = default;

  // Adds a reference to item.
  void Append(I* item) { items_.emplace_back(item); }
  void Append(Item item) { items_.push_back(std::move(item)); }

  // Removes the first occurrence of item; false when it is not listed.
  bool RemoveFirst(I* item) {
    auto it = std::ranges::find(items_, item, &Item::get);
    if (it == items_.end()) return false;
    Item leaving = std::move(*it);
    items_.erase(it);
    return true;  // leaving releases here, after the list is consistent again
  }

  // Removes every item for which match(I*) is true; answers how many left.
  // The released items go after the list is consistent, so a release that
  // reaches back into this list sees it whole.
  template <class Match>
  std::size_t RemoveIf(Match&& match) {
    std::vector<Item> leaving;
    auto kept = items_.begin();
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (match(it->get()))
        leaving.push_back(std::move(*it));
      else
        *kept++ = std::move(*it);
    }
    items_.erase(kept, items_.end());
    return leaving.size();
  }

  bool Contains(I* item) const { return std::ranges::find(items_, item, &Item::get) != items_.end(); }

  // Empties the list, releasing every item once.
  void Clear() {
    std::vector<Item> leaving;
    leaving.swap(items_);
  }

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  I* operator[](std::size_t i) const { return items_[i].get(); }

  // Iteration yields the raw pointers, in list order.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = I*;
    using difference_type = std::ptrdiff_t;
    using reference = I*;
    using pointer = void;
    const_iterator() = default;
    explicit const_iterator(typename std::vector<Item>::const_iterator it) : it_(it) {}
    I* operator*() const { return it_->get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      auto old = *this;
      ++it_;
      return old;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    typename std::vector<Item>::const_iterator it_;
  };
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  std::vector<Item> items_;
};

}  // namespace ov
