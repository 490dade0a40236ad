#include "kept_budget.h"

#include <atomic>
#include <utility>

namespace ov::geometry {
namespace {

// Tells the process's budget the thread ended, as the thread ends.
struct ThreadEnding {
  ThreadToken token;
  ~ThreadEnding() { KeptBudget::Process().ThreadEnded(token); }
};

}  // namespace

ThreadToken RegisterThisThread() {
  static std::atomic<ThreadToken> next{1};
  kept_thread_token = next.fetch_add(1, std::memory_order_relaxed);
  KeptBudget::Process().ThreadBegan(kept_thread_token);
  thread_local const ThreadEnding ending{kept_thread_token};
  return kept_thread_token;
}

KeptBudget& KeptBudget::Process() {
  // Never destroyed: a thread may end after the process's statics are gone.
  static KeptBudget* const budget = new KeptBudget(kDefaultBound);
  return *budget;
}

bool KeptBudget::Lives(ThreadToken token) const {
  const std::shared_lock lock(living_mutex_);
  return living_.contains(token);
}

void KeptBudget::ThreadBegan(ThreadToken token) {
  const std::unique_lock lock(living_mutex_);
  living_.insert(token);
}

// Its kept evaluators go first, then its token: a thread that sees the token
// gone and claims one of its objects finds nothing kept.
void KeptBudget::ThreadEnded(ThreadToken token) {
  {
    const std::lock_guard lock(mutex_);
    const auto ends = threads_.find(token);
    if (ends != threads_.end()) {
      for (KeptNode* node = ends->second.oldest; node;) {
        KeptNode* gone = std::exchange(node, node->newer);
        Unlink(ends->second, gone);
        delete gone;
      }
      threads_.erase(ends);
    }
  }
  const std::unique_lock lock(living_mutex_);
  living_.erase(token);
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
  node->owner = ThisThread();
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
