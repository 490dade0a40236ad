#pragma once
// A few things a library keeps between uses (blocks, tables), for whichever
// thread asks next, under a lock. Not one a thread: a thread_local of a
// server library that is unloaded leaves a stale entry in every thread's
// table of dynamic thread storage.
#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

namespace ov {

template <class T, std::size_t N>
class KeptShelf {
 public:
  // A kept thing, or a fresh T{} when none is kept.
  T Take() {
    const std::lock_guard lock(mutex_);
    if (count_ == 0) return T{};
    return std::move(kept_[--count_]);
  }

  // Keeps item for a later Take, or drops it when N are kept already.
  void Give(T&& item) {
    const std::lock_guard lock(mutex_);
    if (count_ < N) kept_[count_++] = std::move(item);
  }

 private:
  std::mutex mutex_;
  std::array<T, N> kept_{};
  std::size_t count_ = 0;
};

}  // namespace ov
