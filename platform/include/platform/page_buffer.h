#pragma once
// Zeroed memory mapped on its own, in whole pages, whose pages can be given
// back to the system one stretch at a time while the rest stays in use: a
// large buffer read once from front to back need not stay resident behind
// its reader. A page given back reads as zeros afterwards (it is not the
// bytes it held); writing it takes memory again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/export.h"

namespace ov {

class OV_PLATFORM_API PageBuffer {
 public:
  // The system's page: what Release gives back is made of whole ones.
  static std::size_t PageSize();
  // A large page: a buffer of one or more is mapped in them.
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;

  PageBuffer() = default;
  // bytes zeroed bytes (none for 0), starting on a page; a buffer of
  // large_from bytes or more (a large page, 2 MB, unless told) maps whole
  // large pages, from one to the end of the one its last byte lies in.
  // Throws std::bad_alloc when the memory cannot be had.
  explicit PageBuffer(std::size_t bytes, std::size_t large_from = kLargePage);
  ~PageBuffer();
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  // Writing takes the buffer itself: a const buffer's bytes are read only.
  std::span<std::uint8_t> bytes() { return {data_, size_}; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::size_t size() const { return size_; }

  // Gives back the whole pages inside [offset, offset + length) (cut at the
  // buffer's end); a page only partly inside keeps its bytes. Answers the
  // number of bytes given back.
  std::size_t Release(std::size_t offset, std::size_t length);

  // Takes the pages of [offset, offset + length) (cut at the buffer's end)
  // now, in one call, before they are written: a buffer about to be written
  // through takes no fault a page (each a trap, costly under a hypervisor).
  // The bytes stay what they were. False where the system cannot (before
  // Linux 5.14): the pages then come at their first touch, as they would.
  bool Populate(std::size_t offset, std::size_t length);

  // Keeps the first bytes (all of them when bytes is size() or more) and
  // unmaps the whole pages after them: a buffer made for the most a reader
  // could put in it, and touched only as far as the reader got, ends where
  // the reader ended.
  void Shrink(std::size_t bytes);

 private:
  void Unmap() noexcept;

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;  // size_ rounded up to whole pages
};

}  // namespace ov
