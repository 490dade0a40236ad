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
    return TakeAt(kept_.size() - 1);
  }

  // The smallest kept block with room for `wanted`, else the largest: a
  // store asked for its size up front then grows no block of the shelf's
  // while another, big enough, waits on it (blocks come back in any order).
  std::vector<T> TakeFor(std::size_t wanted) {
    if (kept_.empty()) return {};
    const auto better = [wanted](std::size_t room, std::size_t than) {
      if ((room >= wanted) != (than >= wanted)) return room >= wanted;
      return room >= wanted ? room < than : room > than;
    };
    std::size_t best = kept_.size() - 1;
    for (std::size_t i = 0; i < kept_.size(); ++i)
      if (better(kept_[i].capacity(), kept_[best].capacity())) best = i;
    return TakeAt(best);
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
  std::vector<T> TakeAt(std::size_t i) {
    std::vector<T> v = std::move(kept_[i]);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(i));
    tShelvedBytes -= Bytes(v);
    return v;
  }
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
  // Room for this many elements asked for when made.
  struct Reserved {
    std::size_t count;
  };

  ScratchVector() : std::vector<T>(Take()) {}
  explicit ScratchVector(Reserved room) : std::vector<T>(TakeFor(room.count)) { this->reserve(room.count); }
  ~ScratchVector() { GiveBack(); }
  ScratchVector(const ScratchVector& other) : std::vector<T>(other) {}
  ScratchVector(ScratchVector&& other) noexcept : std::vector<T>(std::move(other.Base())) {}
  ScratchVector& operator=(const ScratchVector& other) {
    Base() = other.Base();
    return *this;
  }
  // The storage replaced goes to the shelf, as it would when destroyed (a
  // store moved into the place of another gives that one's block back).
  ScratchVector& operator=(ScratchVector&& other) noexcept {
    if (this == &other) return *this;
    GiveBack();
    Base() = std::move(other.Base());
    return *this;
  }

 private:
  static std::vector<T> Take() {
    if (scratch_detail::Shelf<T>::tClosed) return {};
    return scratch_detail::Shelf<T>::Get().Take();
  }
  static std::vector<T> TakeFor(std::size_t wanted) {
    if (scratch_detail::Shelf<T>::tClosed) return {};
    return scratch_detail::Shelf<T>::Get().TakeFor(wanted);
  }
  void GiveBack() noexcept {
    if (!scratch_detail::Shelf<T>::tClosed) scratch_detail::Shelf<T>::Get().Give(std::move(Base()));
  }
  std::vector<T>& Base() { return *this; }
  const std::vector<T>& Base() const { return *this; }
};

}  // namespace ov::faceter
