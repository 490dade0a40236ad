#pragma once
// Values of a plain type in pages of their own, for the loaded model's
// directory: room for the most values a directory section can hold is mapped
// at once, its pages taken a stretch ahead of the values (no fault a page),
// each value is written in place as its record is read, and the pages past
// the last value are unmapped when the section ends (Trim). So a directory
// is read once, with no pass to count its records first, no copy as the
// store grows, and a large one lies in large pages (PageBuffer).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/page_buffer.h"

namespace ov::catia::detail {

template <class T>
class PageArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>);

 public:
  PageArray() = default;
  // Room for room values, zeroed; throws std::bad_alloc when it cannot be had.
  explicit PageArray(std::size_t room) : buffer_(Bytes(room)) {}
  PageArray(PageArray&& other) noexcept
      : buffer_(std::move(other.buffer_)),
        size_(std::exchange(other.size_, 0)),
        populated_(std::exchange(other.populated_, 0)) {}
  PageArray& operator=(PageArray&& other) noexcept {
    buffer_ = std::move(other.buffer_);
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
    T* at = data() + size_;
    size_ += n;
    if (size_ * sizeof(T) > populated_) PopulateTo(size_ * sizeof(T));
    return at;
  }

  // Ends the room at the values appended: what lies past them is unmapped.
  void Trim() { buffer_.Shrink(size_ * sizeof(T)); }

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
  std::size_t size_ = 0;
  std::size_t populated_ = 0;  // bytes from the start whose pages are taken
};

}  // namespace ov::catia::detail
