#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace ov {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

// bytes (a multiple of kLargePageSize, with room for one more below SIZE_MAX)
// at an address aligned to it: mapped with one page of slack, whose unaligned
// ends are given back.
void* MapAligned(std::size_t bytes) {
  constexpr std::size_t kAlign = LargeBlock::kLargePageSize;
  void* raw = mmap(nullptr, bytes + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kAlign);
  if (aligned > start) munmap(raw, aligned - start);
  if (const std::size_t tail = start + kAlign - aligned; tail > 0)
    munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  void* block = reinterpret_cast<void*>(aligned);
  // Only advice: a system without large pages (or with them switched off)
  // refuses it, and the block keeps small ones.
  madvise(block, bytes, MADV_HUGEPAGE);
  return block;
}

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes) {
  if (bytes == 0) return;
  if (bytes >= kLargePageSize) {
    if (bytes > SIZE_MAX - 2 * kLargePageSize) throw std::bad_alloc();
    size_ = RoundUp(bytes, kLargePageSize);
    data_ = MapAligned(size_);
    mapped_ = true;
    return;
  }
  data_ = std::calloc(1, bytes);
  if (!data_) throw std::bad_alloc();
  size_ = bytes;
}

LargeBlock::~LargeBlock() { Free(); }

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
  if (this != &other) {
    Free();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
  }
  return *this;
}

void LargeBlock::Free() noexcept {
  if (mapped_)
    munmap(data_, size_);
  else
    std::free(data_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

}  // namespace ov
