#pragma once
// The evaluator a NURBS object keeps between calls. Clients, the kernel
// writer, the body transfer and the faceter ask for one point per call, and
// setting up an evaluator (the knot check, the span search, the span's power
// form) costs many times what a point on a known span does; kept, the next
// call starts from the span the last one left.
//
// Most objects of an imported model are asked once or twice, and an evaluator
// kept for each of them would outweigh the model: the first kFreshCalls calls
// after a change each evaluate with an evaluator of their own, and only a
// call after those keeps one.
//
// The object calls Invalidate after every change of its data, and the next
// call builds a new evaluator. The classes are free-threaded, yet a lock
// taken per call would cost a fifth of a point asked alone: the kept
// evaluator belongs to the first thread that calls (claimed once), and calls
// from any other thread evaluate with one of their own, until the owner
// ends: then the next thread that calls claims it.
//
// The answers are the same to the bit either way, as an evaluator's answer
// depends on the data and the parameters only, never on what it was asked
// before. For the same reason the process's bound on kept evaluators
// (kept_budget.h) may let go of one between calls without changing any
// answer.
//
// Every NURBS object carries this bookkeeping, evaluated or not, so it is
// kept small: a change is a flag the owner clears, not a version it
// compares, and the owner is a 32-bit token: 14 bytes where there were 40
// (then 18), so a straight pcurve takes a slot of 152 bytes, not 160. The
// members end in 2 bytes of padding that an object declaring it
// [[no_unique_address]] as its last member may fill.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "kept_budget.h"

namespace ov::geometry {

template <class Evaluator, class Data>
class KeptEvaluator {
 public:
  static constexpr std::uint32_t kFreshCalls = 2;

  KeptEvaluator() = default;
  KeptEvaluator(const KeptEvaluator&) = delete;
  KeptEvaluator& operator=(const KeptEvaluator&) = delete;
  ~KeptEvaluator() { LetGo(); }

  void Invalidate() { changed_.store(true, std::memory_order_relaxed); }

 private:
  // A kept evaluator as the process's budget counts it.
  struct Held final : KeptNode {
    explicit Held(const Data& data) : evaluator(data) {
      bytes = sizeof(Held) - sizeof(Evaluator) + evaluator.BytesHeld();
    }
    Evaluator evaluator;
  };

  Held* Kept() const { return static_cast<Held*>(kept_); }

 public:
  // The evaluator of data for one call, which must be the data the object
  // changes only with an Invalidate after: the kept one, else one of the
  // lease's own.
  class Lease {
   public:
    Lease(KeptEvaluator& from, const Data& data) : kept_(from.Owned() ? from.Kept(data) : nullptr) {
      if (kept_) {
        kept_->inUse = true;  // not to be let go while this lease lasts
        at_ = &kept_->evaluator;
      } else {
        at_ = &own_.emplace(data);
      }
    }
    ~Lease() {
      if (kept_) kept_->inUse = false;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Evaluator& operator*() const { return *at_; }
    Evaluator* operator->() const { return at_; }

   private:
    Held* kept_;
    Evaluator* at_;
    std::optional<Evaluator> own_;
  };

  Lease Take(const Data& data) { return Lease(*this, data); }

  // use(Evaluator&) with Take's evaluator.
  template <class Use>
  decltype(auto) With(const Data& data, Use&& use) {
    const Lease lease = Take(data);
    return std::forward<Use>(use)(*lease);
  }

  // What the object pays for its kept evaluator: this and the evaluator's
  // BytesHeld. Read between calls, from the thread that owns it.
  std::size_t BytesHeld() const { return sizeof(*this) + (kept_ ? Kept()->evaluator.BytesHeld() : 0); }

 private:
  // Lets go of the kept evaluator, if any.
  void LetGo() { delete KeptBudget::Process().Take(&kept_); }

  // Whether the calling thread owns the kept state, claiming it when no
  // living thread does. Only the owner ever touches calls_ and kept_, and
  // clears changed_.
  bool Owned() {
    const ThreadToken me = ThisThread();
    ThreadToken owner = owner_.load(std::memory_order_relaxed);
    if (owner == me) return true;
    if (owner != 0 && KeptBudget::Process().Lives(owner)) return false;
    // The owner's kept evaluator went with it (ThreadEnded).
    return owner_.compare_exchange_strong(owner, me, std::memory_order_acq_rel);
  }

  // The kept evaluator, made when this call is past the fresh ones; null
  // when the call is to use one of its own.
  Held* Kept(const Data& data) {
    if (changed_.load(std::memory_order_relaxed) && changed_.exchange(false, std::memory_order_relaxed)) {
      if (kept_) LetGo();  // the budget's lock only when there is something to let go of
      calls_ = 0;
    }
    if (!kept_) {
      if (calls_ < kFreshCalls) {
        ++calls_;
        return nullptr;
      }
      KeptBudget::Process().Keep(new Held(data), &kept_);
    }
    return Kept();
  }

  // A Held, owned; the budget may empty it between calls (under its lock).
  KeptNode* kept_ = nullptr;
  std::atomic<ThreadToken> owner_{0};
  std::uint8_t calls_ = 0;            // since the last change, while nothing is kept
  std::atomic<bool> changed_{false};  // since the owner last looked
};

}  // namespace ov::geometry
