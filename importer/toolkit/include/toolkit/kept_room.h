#pragma once
// Room kept by a module from call to call (scratch vectors that keep their
// capacity), lent to one borrower at a time: a call that finds it lent (to
// another thread, or to a call further up its own thread) works in room of
// its own. Process-wide rather than per thread: the servers are loaded and
// unloaded at run time, where thread-local storage of an unloaded module is
// left for the thread's end.
#include <atomic>
#include <optional>

namespace ov {

template <class T>
class kept_room {
 public:
  kept_room() = default;
  kept_room(const kept_room&) = delete;
  kept_room& operator=(const kept_room&) = delete;

  class borrowed {
   public:
    explicit borrowed(kept_room& room) : room_(room), kept_(!room.lent_.test_and_set(std::memory_order_acquire)) {
      if (!kept_) own_.emplace();
    }
    ~borrowed() {
      if (kept_) room_.lent_.clear(std::memory_order_release);
    }
    borrowed(const borrowed&) = delete;
    borrowed& operator=(const borrowed&) = delete;
    T& get() { return kept_ ? room_.value_ : *own_; }
    T* operator->() { return &get(); }
    T& operator*() { return get(); }

   private:
    kept_room& room_;
    const bool kept_;
    std::optional<T> own_;
  };

 private:
  T value_{};
  std::atomic_flag lent_ = ATOMIC_FLAG_INIT;
};

}  // namespace ov
