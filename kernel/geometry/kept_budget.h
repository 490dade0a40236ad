#pragma once
// The bound on what the NURBS objects of the process keep between calls,
// together. An imported model asks most of its objects a few times each, one
// after another; without a bound every object asked past its fresh calls
// would keep its evaluator for as long as the model lives, and a model ten
// times larger would keep ten times as much. With it, once the total is past
// the bound, the oldest kept evaluators are let go: the objects they belonged
// to answer the same, from an evaluator made anew when next asked.
//
// A kept evaluator is only ever touched by the thread that owns it (see
// kept_evaluator.h), so a thread lets go only of its own, and never of one it
// is using. The budget's lists change under its lock: when an evaluator is
// kept, when it is let go, when its object dies and when its thread ends;
// never on a call that finds its evaluator kept.
//
// Threads are told apart by a token of their own, never reused (a thread id
// is, once its thread ended): when a thread ends, the process's budget lets
// go of what it kept, and an object it owned may be claimed by the next
// thread that calls.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace ov::geometry {

// 0: no thread. 32 bits, so that every NURBS object's kept state (kept
// evaluator pointer, owner, two flags) fits in 16 bytes: a token is taken
// from a counter that wraps, past any token a living thread still holds
// (ThreadBegan), so no two living threads share one. A dead thread's token
// that comes round again finds its old objects' kept evaluators let go of.
using ThreadToken = std::uint32_t;

// The calling thread's token; the first call of a thread registers it.
ThreadToken ThisThread();

// One kept evaluator as the budget sees it.
//
// Once the budget is full every evaluator kept lets go of an older one, so
// nodes are made and freed one for one: a freed node's block is shelved, a
// few of each size, for the next node of its size, instead of going back to
// the heap (an import keeps the evaluators of tens of thousands of objects in
// turn). The shelf holds at most kShelvedBlocks blocks of each of
// kShelvedSizes sizes; blocks of other sizes come from and go to the heap.
struct KeptNode {
  static constexpr std::size_t kShelvedSizes = 8;
  static constexpr std::size_t kShelvedBlocks = 16;

  virtual ~KeptNode() = default;
  static void* operator new(std::size_t bytes);
  static void operator delete(void* block, std::size_t bytes) noexcept;

  KeptNode** slot = nullptr;  // the holder's pointer to this node
  KeptNode* older = nullptr;  // in its thread's list
  KeptNode* newer = nullptr;
  std::size_t bytes = 0;
  // A ThreadToken, held in 8 bytes: the node's size, and so how many kept
  // evaluators the bound holds (and how many nodes an import asks the heap
  // for before the shelf serves them), are those of the 64-bit tokens.
  std::uint64_t owner = 0;
  bool inUse = false;  // read and written by the owner only
};

class KeptBudget {
 public:
  static constexpr std::size_t kDefaultBound = std::size_t{2} << 20;

  // The budget of the process's geometry objects.
  static KeptBudget& Process();

  explicit KeptBudget(std::size_t bound) : bound_(bound) {}
  KeptBudget(const KeptBudget&) = delete;
  KeptBudget& operator=(const KeptBudget&) = delete;

  // Stores node in *slot and counts it, as the newest of the calling thread,
  // which owns it. Then, while the total is past the bound, lets go of the
  // calling thread's oldest nodes not in use, node itself excepted: each is
  // taken out of its slot and deleted.
  void Keep(KeptNode* node, KeptNode** slot);

  // Takes the node out of *slot, uncounted, for the caller to delete; null
  // when the slot holds none. Any thread.
  KeptNode* Take(KeptNode** slot);

  // Whether the thread of `token` has not ended yet.
  bool Lives(ThreadToken token) const;
  // The calling thread began with the token (false, and nothing changed,
  // when a living thread holds it), or ends: what it kept is let go of.
  bool ThreadBegan(ThreadToken token);
  void ThreadEnded(ThreadToken token);

  std::size_t Held() const;
  std::size_t Bound() const;
  void SetBound(std::size_t bound);

 private:
  struct Ends {
    KeptNode* oldest = nullptr;
    KeptNode* newest = nullptr;
  };
  void Unlink(Ends& ends, KeptNode* node);

  mutable std::mutex mutex_;
  std::unordered_map<ThreadToken, Ends> threads_;
  // Asked by every call from a thread that does not own its object, so read
  // under a shared lock.
  mutable std::shared_mutex living_mutex_;
  std::unordered_set<ThreadToken> living_;
  std::size_t held_ = 0;
  std::size_t bound_;
};

}  // namespace ov::geometry
