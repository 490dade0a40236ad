#pragma once
// Values of a plain type in pages of their own, for the loaded model's
// directory: room for the most values a directory section can hold is mapped
// at once, its pages taken a stretch ahead of the values (no fault a page),
// each value is written in place as its record is read, and the pages past
// the last value are unmapped when the section ends (Trim). So a directory
// is read once, with no pass to count its records first, no copy as the
// store grows, and a large one lies in large pages (PageBuffer). The room
// past the values serves the load as scratch before it is cut (Scratch).
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/page_buffer.h"

namespace ov::catia::detail {

// The load's stores of this size or more lie in large pages. A small page
// first touched costs a fault, and on this system's hypervisor each costs
// some 10 us even with its pages taken ahead (Populate), where a large
// page's is about the time to zero it (some 150 us for 2 MB): a quarter of
// a megabyte in small pages took longer than the large page whole.
inline constexpr std::size_t kLargePagesFrom = std::size_t{256} << 10;

template <class T>
class PageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  PageArray() = default;
  // Room for room values, zeroed; throws std::bad_alloc when it cannot be had.
  explicit PageArray(std::size_t room) : buffer_(Bytes(room), kLargePagesFrom), large_(buffer_.size() >= kLargePagesFrom) {}
  PageArray(PageArray&& other) noexcept
      : buffer_(std::move(other.buffer_)),
        large_(std::exchange(other.large_, false)),
        scratched_(std::exchange(other.scratched_, false)),
        size_(std::exchange(other.size_, 0)),
        populated_(std::exchange(other.populated_, 0)) {}
  PageArray& operator=(PageArray&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    large_ = std::exchange(other.large_, false);
    scratched_ = std::exchange(other.scratched_, false);
    size_ = std::exchange(other.size_, 0);
    populated_ = std::exchange(other.populated_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }

  T* data() { return reinterpret_cast<T*>(buffer_.bytes().data()); }
  const T* data() const { return reinterpret_cast<const T*>(buffer_.bytes().data()); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }

  // The next n values (zeroed), appended; the caller keeps within the room.
  T* Append(std::size_t n = 1) {
    assert(!scratched_);
    T* at = data() + size_;
    size_ += n;
    if (size_ * sizeof(T) > populated_) PopulateTo(size_ * sizeof(T));
    return at;
  }

  // n values of U (plain) in the room past the values, zeroed, their pages
  // taken; empty when the room is short. For
  // work after the last Append: they lie where Append would write, and
  // Trim cuts them off. Pages already mapped and taken for the store serve
  // where fresh ones would cost a fault each (small pages, under a
  // hypervisor, cost one at every first touch).
  template <class U>
  std::span<U> Scratch(std::size_t n) {
    static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_default_constructible_v<U>);
    const std::size_t start = (size_ * sizeof(T) + alignof(U) - 1) / alignof(U) * alignof(U);
    if (start > buffer_.size() || n > (buffer_.size() - start) / sizeof(U)) return {};
    scratched_ = true;
    const std::size_t end = start + n * sizeof(U);
    if (end > populated_) PopulateTo(end);
    std::uint8_t* at = buffer_.bytes().data() + start;
    std::memset(at, 0, n * sizeof(U));
    return {reinterpret_cast<U*>(at), n};
  }

  // Ends the room at the values appended: what lies past them is unmapped.
  // A large page is kept whole: one cut in two is split into small pages,
  // and each small page of it is a fault again at its next touch (a trap,
  // costly under a hypervisor: the split tail of a 1,000-box model's
  // entries cost more than the walk over them). At most a large page less
  // one value is held past them.
  void Trim() {
    const std::size_t bytes = size_ * sizeof(T);
    const std::size_t unit = PageBuffer::kLargePage;
    buffer_.Shrink(large_ && bytes > 0 ? std::min(buffer_.size(), (bytes + unit - 1) / unit * unit) : bytes);
    scratched_ = false;
  }

  // Gives back the whole pages of values [first, first + n): they read as
  // zeros until written again. Answers the bytes given back.
  std::size_t Release(std::size_t first, std::size_t n) { return buffer_.Release(first * sizeof(T), n * sizeof(T)); }

  // The bytes of the values held (the last page's rest aside).
  std::size_t BytesHeld() const { return buffer_.size(); }

 private:
  static std::size_t Bytes(std::size_t room) {
    if (room > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return room * sizeof(T);
  }

  // The pages ahead of the values are taken a stretch at a time, in one
  // call each (PageBuffer::Populate), not by a fault at each page's first
  // value: a fault is a trap, and under a hypervisor a costly one.
  void PopulateTo(std::size_t bytes) {
    constexpr std::size_t kStretch = std::size_t{256} << 10;
    const std::size_t to = std::max(bytes, populated_ + kStretch);
    buffer_.Populate(populated_, to - populated_);
    populated_ = to;
  }

  PageBuffer buffer_;
  bool large_ = false;      // the buffer lies in large pages
  bool scratched_ = false;  // Scratch was taken since the last Trim
  std::size_t size_ = 0;
  std::size_t populated_ = 0;  // bytes from the start whose pages are taken
};

}  // namespace ov::catia::detail
