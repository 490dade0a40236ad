#include "platform/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace ov {

std::size_t PageBuffer::PageSize() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

PageBuffer::PageBuffer(std::size_t bytes, std::size_t large_from) {
  if (bytes == 0) return;
  const std::size_t page = PageSize();
  if (bytes > SIZE_MAX - 2 * kLargePage) throw std::bad_alloc();
  // A large buffer is filled at once, whole (a file's section read into
  // it): in large pages where the system has them, it takes one fault per
  // 2 MB instead of one per page. The system gives large pages only to the
  // whole large pages inside a mapping and places a mapping of any other
  // size on any page, so a large buffer is cut from a mapping a large page
  // longer to start on one, and ends on one too: a tail of small pages took
  // one fault and one allocation a page (at 5.5 MB, a quarter of the buffer
  // in 384 small pages). Only advice; pages given back (Release) are given
  // back all the same.
  // Below a large page, only where asked: it is taken whole (zeroed whole)
  // at its first touch, which pays where a buffer's small pages would take
  // more than a few faults.
  const bool large = bytes >= large_from;
  const std::size_t unit = large ? kLargePage : page;
  const std::size_t mapped = (bytes + unit - 1) / unit * unit;
  const std::size_t slack = large ? kLargePage - page : 0;
  // Private and anonymous: no file stands behind the pages, so none can
  // vanish under a reader the way a shortened file's mapped pages do.
  void* block = mmap(nullptr, mapped + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  auto* start = static_cast<std::uint8_t*>(block);
  if (large) {
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t before = (kLargePage - at % kLargePage) % kLargePage;
    if (before > 0) munmap(start, before);
    if (slack > before) munmap(start + before + mapped, slack - before);
    start += before;
    madvise(start, mapped, MADV_HUGEPAGE);
  }
  data_ = start;
  size_ = bytes;
  mapped_ = mapped;
}

PageBuffer::~PageBuffer() { Unmap(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    Unmap();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

std::size_t PageBuffer::Release(std::size_t offset, std::size_t length) {
  if (offset >= size_) return 0;
  const std::size_t page = PageSize();
  const std::size_t end = length >= size_ - offset ? mapped_ : offset + length;
  const std::size_t first = (offset + page - 1) / page * page;
  const std::size_t last = end / page * page;
  if (first >= last) return 0;
  // Anonymous private pages given back this way come back zeroed on their
  // next touch; nothing else about the mapping changes.
  if (madvise(data_ + first, last - first, MADV_DONTNEED) != 0) return 0;
  return std::min(last, size_) - first;
}

bool PageBuffer::Populate(std::size_t offset, std::size_t length) {
  if (offset >= size_ || length == 0) return true;
  const std::size_t page = PageSize();
  const std::size_t first = offset / page * page;
  const std::size_t end = length >= size_ - offset ? mapped_ : (offset + length + page - 1) / page * page;
#ifdef MADV_POPULATE_WRITE
  // Faults the pages in as writes would (large pages where the mapping has
  // them), inside the one call: no trap a page.
  return madvise(data_ + first, end - first, MADV_POPULATE_WRITE) == 0;
#else
  return false;
#endif
}

void PageBuffer::Shrink(std::size_t bytes) {
  if (bytes >= size_) return;
  if (bytes == 0) return Unmap();
  const std::size_t page = PageSize();
  const std::size_t mapped = (bytes + page - 1) / page * page;
  // Should the system refuse to cut the mapping, it is unmapped whole later
  // all the same; only its size is not what was asked.
  if (mapped < mapped_ && munmap(data_ + mapped, mapped_ - mapped) == 0) mapped_ = mapped;
  size_ = bytes;
}

void PageBuffer::Unmap() noexcept {
  if (data_) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace ov
