#pragma once
// NewestFirst: a part's geometry identities, read newest first, kept oldest
// first in one vector, so adding one is an append. An empty one holds no
// block: the deque it replaces made two (576 bytes) for every part, and an
// assembly of many solids has a part each.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::part {

class NewestFirst {
 public:
  using const_iterator = std::vector<ComPtr<IUnknown>>::const_reverse_iterator;

  // item becomes the newest.
  void Add(ComPtr<IUnknown> item) { items_.push_back(std::move(item)); }
  // Replaces the list by items, given newest first; null items are left out.
  void Assign(std::vector<ComPtr<IUnknown>> newestFirst) {
    std::vector<ComPtr<IUnknown>> kept;
    kept.reserve(newestFirst.size());
    for (auto at = newestFirst.rbegin(); at != newestFirst.rend(); ++at)
      if (*at) kept.push_back(std::move(*at));
    items_ = std::move(kept);
  }
  void clear() { std::vector<ComPtr<IUnknown>>().swap(items_); }
  std::size_t size() const { return items_.size(); }

  // Newest first.
  const_iterator begin() const { return items_.rbegin(); }
  const_iterator end() const { return items_.rend(); }

 private:
  std::vector<ComPtr<IUnknown>> items_;  // oldest first
};

}  // namespace ov::part
