#include "kept_budget.h"

#include <utility>

namespace ov::geometry {

KeptBudget& KeptBudget::Process() {
  static KeptBudget budget(kDefaultBound);
  return budget;
}

void KeptBudget::Unlink(Ends& ends, KeptNode* node) {
  (node->older ? node->older->newer : ends.oldest) = node->newer;
  (node->newer ? node->newer->older : ends.newest) = node->older;
  node->older = node->newer = nullptr;
  *node->slot = nullptr;
  held_ -= node->bytes;
}

void KeptBudget::Keep(KeptNode* node, KeptNode** slot) {
  const std::lock_guard lock(mutex_);
  node->slot = slot;
  node->owner = std::this_thread::get_id();
  *slot = node;
  Ends& ends = threads_[node->owner];
  node->older = ends.newest;
  (ends.newest ? ends.newest->newer : ends.oldest) = node;
  ends.newest = node;
  held_ += node->bytes;
  KeptNode* next = ends.oldest;
  while (held_ > bound_ && next && next != node) {
    KeptNode* oldest = std::exchange(next, next->newer);
    if (oldest->inUse) continue;
    Unlink(ends, oldest);
    delete oldest;
  }
}

KeptNode* KeptBudget::Take(KeptNode** slot) {
  const std::lock_guard lock(mutex_);
  KeptNode* node = *slot;
  if (!node) return nullptr;
  const auto ends = threads_.find(node->owner);
  Unlink(ends->second, node);
  if (!ends->second.oldest) threads_.erase(ends);
  return node;
}

std::size_t KeptBudget::Held() const {
  const std::lock_guard lock(mutex_);
  return held_;
}

std::size_t KeptBudget::Bound() const {
  const std::lock_guard lock(mutex_);
  return bound_;
}

void KeptBudget::SetBound(std::size_t bound) {
  const std::lock_guard lock(mutex_);
  bound_ = bound;
}

}  // namespace ov::geometry
