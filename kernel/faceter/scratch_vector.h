#pragma once
// Working arrays whose storage is kept for the next user on the same thread.
//
// A triangulation allocates a few large arrays (vertex records, items,
// triangles, the ear grid, the bridge index) and frees them on return. Run
// after run, the C library may hand those blocks back to the system and take
// them again, and the page faults then cost more than the work. A
// ScratchVector takes its storage from a per-thread shelf when made and puts
// it back, emptied, when destroyed, so that the next run on the thread finds
// its arrays already in memory.
//
// What a shelf keeps is bounded: an array larger than kMaxKeptBytes is freed
// as usual, and so is any that would take a thread's shelves past
// kMaxShelvedBytes, so one huge run does not pin its memory for good.
// Contents never survive: a taken vector is always empty.
#include <cstddef>
#include <utility>
#include <vector>

namespace ov::faceter {

inline constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxShelvedBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxKeptPerType = 16;

namespace scratch_detail {

// The bytes on all of this thread's shelves.
inline thread_local std::size_t tShelvedBytes = 0;

template <class T>
class Shelf {
 public:
  // Trivially destructible, so still readable while thread_local objects are
  // destroyed: an array given back after its shelf went is simply freed.
  static inline thread_local bool tClosed = false;

  static Shelf& Get() {
    static thread_local Shelf shelf;
    return shelf;
  }

  std::vector<T> Take() {
    if (kept_.empty()) return {};
    std::vector<T> v = std::move(kept_.back());
    kept_.pop_back();
    tShelvedBytes -= Bytes(v);
    return v;
  }

  void Give(std::vector<T>&& v) {
    const std::size_t bytes = Bytes(v);
    if (bytes == 0 || bytes > kMaxKeptBytes || kept_.size() >= kMaxKeptPerType ||
        tShelvedBytes + bytes > kMaxShelvedBytes)
      return;
    v.clear();
    tShelvedBytes += bytes;
    kept_.push_back(std::move(v));
  }

  Shelf(const Shelf&) = delete;
  Shelf& operator=(const Shelf&) = delete;

 private:
  Shelf() { kept_.reserve(kMaxKeptPerType); }
  ~Shelf() {
    tClosed = true;
    for (const std::vector<T>& v : kept_) tShelvedBytes -= Bytes(v);
  }
  static std::size_t Bytes(const std::vector<T>& v) { return v.capacity() * sizeof(T); }

  std::vector<std::vector<T>> kept_;
};

}  // namespace scratch_detail

// A std::vector (used through it as one) that starts with recycled storage
// and gives its storage back when destroyed. Copies and moves behave as a
// vector's; a moved-from vector has nothing to give.
template <class T>
class ScratchVector : public std::vector<T> {
 public:
  ScratchVector() : std::vector<T>(Take()) {}
  ~ScratchVector() {
    if (!scratch_detail::Shelf<T>::tClosed) scratch_detail::Shelf<T>::Get().Give(std::move(Base()));
  }
  ScratchVector(const ScratchVector& other) : std::vector<T>(other) {}
  ScratchVector(ScratchVector&& other) noexcept : std::vector<T>(std::move(other.Base())) {}
  ScratchVector& operator=(const ScratchVector& other) {
    Base() = other.Base();
    return *this;
  }
  ScratchVector& operator=(ScratchVector&& other) noexcept {
    Base() = std::move(other.Base());
    return *this;
  }

 private:
  static std::vector<T> Take() {
    if (scratch_detail::Shelf<T>::tClosed) return {};
    return scratch_detail::Shelf<T>::Get().Take();
  }
  std::vector<T>& Base() { return *this; }
  const std::vector<T>& Base() const { return *this; }
};

}  // namespace ov::faceter
