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
// from any other thread evaluate with one of their own. The answers are the
// same to the bit either way, as an evaluator's answer depends on the data
// and the parameters only, never on what it was asked before.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace ov::geometry {

template <class Evaluator, class Data>
class KeptEvaluator {
 public:
  static constexpr std::uint32_t kFreshCalls = 2;

  KeptEvaluator() = default;
  KeptEvaluator(const KeptEvaluator&) = delete;
  KeptEvaluator& operator=(const KeptEvaluator&) = delete;

  void Invalidate() { version_.fetch_add(1, std::memory_order_relaxed); }

  // The evaluator of data for one call, which must be the data the object
  // changes only with an Invalidate after: the kept one, else one of the
  // lease's own.
  class Lease {
   public:
    Lease(KeptEvaluator& from, const Data& data) : at_(from.Owned() ? from.Kept(data) : nullptr) {
      if (!at_) at_ = &own_.emplace(data);
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Evaluator& operator*() const { return *at_; }
    Evaluator* operator->() const { return at_; }

   private:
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
  std::size_t BytesHeld() const { return sizeof(*this) + (kept_ ? kept_->BytesHeld() : 0); }

 private:
  // Whether the calling thread owns the kept state, claiming it when no
  // thread does yet. Only the owner ever touches calls_, keptVersion_ and kept_.
  bool Owned() {
    const std::thread::id me = std::this_thread::get_id();
    std::thread::id owner = owner_.load(std::memory_order_relaxed);
    if (owner == me) return true;
    return owner == std::thread::id{} && owner_.compare_exchange_strong(owner, me, std::memory_order_acq_rel);
  }

  // The kept evaluator, made when this call is past the fresh ones; null
  // when the call is to use one of its own.
  Evaluator* Kept(const Data& data) {
    const std::uint64_t version = version_.load(std::memory_order_relaxed);
    if (keptVersion_ != version) {
      kept_.reset();
      calls_ = 0;
      keptVersion_ = version;
    }
    if (!kept_) {
      if (calls_ < kFreshCalls) {
        ++calls_;
        return nullptr;
      }
      kept_ = std::make_unique<Evaluator>(data);
    }
    return kept_.get();
  }

  std::atomic<std::thread::id> owner_{};
  std::atomic<std::uint64_t> version_{0};
  std::uint64_t keptVersion_ = 0;
  std::uint32_t calls_ = 0;  // since the last change, while nothing is kept
  std::unique_ptr<Evaluator> kept_;
};

}  // namespace ov::geometry
