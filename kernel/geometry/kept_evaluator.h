#pragma once
// The evaluator a NURBS object keeps between calls. Clients, the kernel
// writer, the body transfer and the faceter ask for one point per call, and
// setting up an evaluator (the knot check, the span search, the span's power
// form) costs many times what a point on a known span does; kept, the next
// call starts from the span the last one left.
//
// The object calls Invalidate after every change of its data, and the next
// call builds a new evaluator. The classes are free-threaded, so the kept
// evaluator serves one call at a time: a call that finds it taken by another
// thread uses one of its own for that call. The answers are the same to the
// bit either way, as an evaluator's answer depends on the data and the
// parameters only, never on what it was asked before.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace ov::geometry {

template <class Evaluator, class Data>
class KeptEvaluator {
 public:
  KeptEvaluator() = default;
  KeptEvaluator(const KeptEvaluator&) = delete;
  KeptEvaluator& operator=(const KeptEvaluator&) = delete;

  void Invalidate() { version_.fetch_add(1, std::memory_order_relaxed); }

  // use(Evaluator&) with an evaluator of data, which must be the data the
  // object changes only with an Invalidate after.
  template <class Use>
  decltype(auto) With(const Data& data, Use&& use) {
    if (busy_.test_and_set(std::memory_order_acquire)) {
      Evaluator own(data);
      return std::forward<Use>(use)(own);
    }
    const Release release{busy_};
    const std::uint64_t version = version_.load(std::memory_order_relaxed);
    if (!kept_ || keptVersion_ != version) {
      kept_.reset();
      kept_ = std::make_unique<Evaluator>(data);
      keptVersion_ = version;
    }
    return std::forward<Use>(use)(*kept_);
  }

 private:
  struct Release {
    std::atomic_flag& flag;
    ~Release() { flag.clear(std::memory_order_release); }
  };

  std::atomic_flag busy_;
  std::atomic<std::uint64_t> version_{0};
  std::uint64_t keptVersion_ = 0;
  std::unique_ptr<Evaluator> kept_;
};

}  // namespace ov::geometry
