#include "kept_budget.h"

#include <array>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace ov::geometry {

namespace detail {
constinit thread_local std::uint64_t thisThreadLife = 0;
}  // namespace detail

namespace {

// Whether each life has ended, a bit a life, in chunks made as lives are
// given out: a thread that finds an object owned by another asks on every
// call, without a lock.
constexpr unsigned kChunkBits = 20;  // lives a chunk (128 kB of bits)
constexpr std::size_t kChunks = 4096;
constexpr std::size_t kWordsPerChunk = (std::size_t{1} << kChunkBits) / 64;
struct Chunk {
  std::atomic<std::uint64_t> words[kWordsPerChunk]{};
};

struct Lives {
  std::mutex mutex;  // giving out lives and making chunks
  std::uint64_t next = 1;
  std::array<std::atomic<Chunk*>, kChunks> chunks{};
};

// Never destroyed: threads may end after the process's statics are gone.
Lives& TheLives() {
  static Lives* const lives = new Lives;
  return *lives;
}

std::atomic<std::uint64_t>& EndedWord(Chunk& chunk, std::uint64_t life) {
  return chunk.words[(life & ((std::uint64_t{1} << kChunkBits) - 1)) / 64];
}

// Marks its life ended when the thread ends, after its kept evaluators are
// let go of.
struct LifeEnd {
  ~LifeEnd() {
    const std::uint64_t life = detail::thisThreadLife;
    detail::thisThreadLife = detail::kLifeEnding;
    if (life == 0 || life == detail::kLifeEnding) return;
    KeptBudget::Process().LetGoOfLife(life);
    Chunk* chunk = TheLives().chunks[life >> kChunkBits].load(std::memory_order_acquire);
    EndedWord(*chunk, life).fetch_or(std::uint64_t{1} << (life % 64), std::memory_order_release);
  }
};

}  // namespace

// A thread past the lives there is room for gets none, and owns no object:
// it evaluates with evaluators of its own, as any thread that does not own.
std::uint64_t detail::StartThreadLife() {
  Lives& lives = TheLives();
  std::uint64_t life = 0;
  {
    const std::lock_guard lock(lives.mutex);
    if (lives.next >> kChunkBits >= kChunks) return 0;
    life = lives.next++;
    std::atomic<Chunk*>& chunk = lives.chunks[life >> kChunkBits];
    if (!chunk.load(std::memory_order_relaxed)) chunk.store(new Chunk{}, std::memory_order_release);
  }
  thread_local LifeEnd end;
  thisThreadLife = life;
  return life;
}

bool LifeEnded(std::uint64_t life) {
  if (life == 0 || life >> kChunkBits >= kChunks) return false;
  Chunk* chunk = TheLives().chunks[life >> kChunkBits].load(std::memory_order_acquire);
  return chunk && (EndedWord(*chunk, life).load(std::memory_order_acquire) >> (life % 64) & 1) != 0;
}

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
  node->owner = ThisThreadLife();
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

void KeptBudget::LetGoOfLife(std::uint64_t life) {
  std::unique_lock lock(mutex_);
  const auto ends = threads_.find(life);
  if (ends == threads_.end()) return;
  std::vector<KeptNode*> nodes;
  while (KeptNode* node = ends->second.oldest) {
    Unlink(ends->second, node);
    nodes.push_back(node);
  }
  threads_.erase(ends);
  // The evaluators go outside the lock: they hold nothing of the budget's.
  lock.unlock();
  for (KeptNode* node : nodes) delete node;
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
