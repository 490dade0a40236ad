#include "kept_budget.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <new>
#include <utility>

#include "platform/asan_poison.h"

namespace ov::geometry {
namespace {

// The token of each thread, and the call that tells the budget a thread
// ended. A key of the thread library, not a thread_local: this library is
// loaded and unloaded by the servers that use it, and a thread_local of an
// unloaded library leaves a stale entry in every thread's table of dynamic
// thread storage. The key goes with the library (the budget after it), so
// no thread that ends later calls into code that is gone.
class ThreadKey {
 public:
  ThreadKey() { pthread_key_create(&key_, &Ended); }
  ~ThreadKey() { pthread_key_delete(key_); }
  ThreadKey(const ThreadKey&) = delete;
  ThreadKey& operator=(const ThreadKey&) = delete;

  ThreadToken Get() const { return TokenOf(pthread_getspecific(key_)); }
  void Set(ThreadToken token) const {
    pthread_setspecific(key_, reinterpret_cast<void*>(static_cast<std::uintptr_t>(token)));
  }
  static ThreadToken TokenOf(void* value) { return static_cast<ThreadToken>(reinterpret_cast<std::uintptr_t>(value)); }

 private:
  static void Ended(void* token);
  pthread_key_t key_{};
};

// The shelf of freed nodes' blocks (KeptNode): a block on it holds the link
// to the next in its first word, the rest poisoned under the address
// sanitizer until it is taken again.
class BlockShelf {
 public:
  BlockShelf() = default;
  BlockShelf(const BlockShelf&) = delete;
  BlockShelf& operator=(const BlockShelf&) = delete;
  ~BlockShelf() {
    for (Shelf& shelf : shelves_)
      while (Free* block = shelf.first) {
        ov::UnpoisonRegion(block, shelf.bytes);
        shelf.first = block->next;
        ::operator delete(block, shelf.bytes);
      }
  }

  void* Take(std::size_t bytes) {
    {
      const std::lock_guard lock(mutex_);
      for (Shelf& shelf : shelves_) {
        if (shelf.bytes != bytes || !shelf.first) continue;
        Free* block = shelf.first;
        ov::UnpoisonRegion(block, bytes);
        shelf.first = block->next;
        --shelf.count;
        return block;
      }
    }
    return ::operator new(bytes);
  }

  void Give(void* block, std::size_t bytes) noexcept {
    if (bytes >= sizeof(Free)) {
      const std::lock_guard lock(mutex_);
      Shelf* shelf = nullptr;
      for (Shelf& s : shelves_)
        if (s.bytes == bytes || (!shelf && s.bytes == 0)) shelf = &s;
      if (shelf && shelf->count < KeptNode::kShelvedBlocks) {
        shelf->bytes = bytes;
        shelf->first = new (block) Free{shelf->first};
        ++shelf->count;
        ov::PoisonRegion(static_cast<char*>(block) + sizeof(Free), bytes - sizeof(Free));
        return;
      }
    }
    ::operator delete(block, bytes);
  }

 private:
  struct Free {
    Free* next;
  };
  struct Shelf {
    std::size_t bytes = 0;  // 0: not claimed yet
    Free* first = nullptr;
    std::size_t count = 0;
  };
  std::mutex mutex_;
  std::array<Shelf, KeptNode::kShelvedSizes> shelves_;
};

struct ProcessBudget {
  BlockShelf shelf;  // destroyed last
  KeptBudget budget{KeptBudget::kDefaultBound};
  ThreadKey key;  // destroyed first
};

// Inline: every call on a NURBS object asks for its thread's token, and the
// guard's test is a load where a call was a tenth of a point's cost.
[[gnu::always_inline]] inline ProcessBudget& TheProcess() {
  static ProcessBudget process;
  return process;
}

void ThreadKey::Ended(void* token) { TheProcess().budget.ThreadEnded(TokenOf(token)); }

// A thread's first call: its token, the next one that is not 0 and that no
// living thread holds, told to the budget.
[[gnu::noinline]] ThreadToken RegisterThisThread() {
  static std::atomic<ThreadToken> next{1};
  ThreadToken token = 0;
  while (token == 0 || !TheProcess().budget.ThreadBegan(token)) token = next.fetch_add(1, std::memory_order_relaxed);
  TheProcess().key.Set(token);
  return token;
}

}  // namespace

ThreadToken ThisThread() {
  if (const ThreadToken token = TheProcess().key.Get()) return token;
  return RegisterThisThread();
}

KeptBudget& KeptBudget::Process() { return TheProcess().budget; }

void* KeptNode::operator new(std::size_t bytes) { return TheProcess().shelf.Take(bytes); }

void KeptNode::operator delete(void* block, std::size_t bytes) noexcept { TheProcess().shelf.Give(block, bytes); }

bool KeptBudget::Lives(ThreadToken token) const {
  const std::shared_lock lock(living_mutex_);
  return living_.contains(token);
}

bool KeptBudget::ThreadBegan(ThreadToken token) {
  const std::unique_lock lock(living_mutex_);
  return living_.insert(token).second;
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
  Ends& ends = threads_[static_cast<ThreadToken>(node->owner)];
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
  const auto ends = threads_.find(static_cast<ThreadToken>(node->owner));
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
