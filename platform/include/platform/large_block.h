#pragma once
// Zeroed memory for large tables that are read at random places. A block of
// at least kLargePageSize bytes is mapped on its own, aligned to large pages
// and offered to the system for them: with small pages, every random read in
// a table of many megabytes also misses the translation cache and walks the
// page tables, which in a virtual machine costs about as much as the read.
// Where the system gives no large pages the block is the same memory with
// small ones. A smaller block comes from the heap.
#include <cstddef>

#include "platform/export.h"

namespace ov {

class OV_PLATFORM_API LargeBlock {
 public:
  // The size from which a block is mapped on its own.
  static constexpr std::size_t kLargePageSize = std::size_t{2} << 20;

  LargeBlock() = default;
  // bytes zeroed bytes (none for 0); throws std::bad_alloc when the memory
  // cannot be had.
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();
  LargeBlock(LargeBlock&& other) noexcept;
  LargeBlock& operator=(LargeBlock&& other) noexcept;
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  void* data() const { return data_; }
  std::size_t size() const { return size_; }
  // Whether the block is mapped on its own (large enough) rather than taken
  // from the heap.
  bool mapped() const { return mapped_; }

 private:
  void Free() noexcept;

  void* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

}  // namespace ov
