#include "stream_buffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

namespace ov::stg {
namespace {

// The large block kept for reuse; never destroyed, so that a stream released
// by a static destructor still finds it.
struct Spare {
  std::mutex mutex;
  LargeBlock block;
};

Spare& TheSpare() {
  static Spare* const spare = new Spare;
  return *spare;
}

// A block of at least bytes: the spare when it is large enough. Its bytes are
// what its last stream left; callers write or zero every byte they use.
LargeBlock TakeBlock(std::size_t bytes) {
  Spare& spare = TheSpare();
  {
    std::lock_guard lock(spare.mutex);
    if (spare.block.size() >= bytes) return std::move(spare.block);
  }
  return LargeBlock(bytes);
}

void GiveBack(LargeBlock block) {
  if (!block.mapped() || block.size() > StreamBuffer::kSpareLimit) return;
  Spare& spare = TheSpare();
  std::lock_guard lock(spare.mutex);
  // The larger one stays; the other is freed when this call returns.
  if (block.size() > spare.block.size()) std::swap(block, spare.block);
}

}  // namespace

StreamBuffer::StreamBuffer(const StreamBuffer& other) : small_(other.small_), size_(other.size_) {
  if (!other.IsLarge()) return;
  large_ = TakeBlock(std::max<std::size_t>(size_, 1));
  std::memcpy(LargeData(), other.Data(), size_);
}

StreamBuffer::~StreamBuffer() {
  if (IsLarge()) GiveBack(std::move(large_));
}

void StreamBuffer::Reserve(std::size_t count) {
  if (!IsLarge() && count <= LargeBlock::kLargePageSize) return;  // the vector grows by itself
  const std::size_t capacity = IsLarge() ? large_.size() : 0;
  if (count <= capacity) return;
  // Half as much again: a stream written in small pieces moves a few times only.
  LargeBlock grown = TakeBlock(std::max(count, capacity + capacity / 2));
  if (size_) std::memcpy(grown.data(), Data(), size_);
  std::swap(large_, grown);
  small_ = {};
  if (grown.data()) GiveBack(std::move(grown));
}

void StreamBuffer::Write(std::size_t position, const BYTE* bytes, std::size_t count) {
  if (count == 0) return;
  const std::size_t end = position + count;
  Reserve(end);
  if (position > size_) Resize(position);
  if (IsLarge()) {
    std::memcpy(LargeData() + position, bytes, count);
    size_ = std::max(size_, end);
    return;
  }
  // What lies within is overwritten, the rest appended: each byte is stored
  // once, with no zero fill before it.
  const std::size_t inside = std::min(count, size_ - position);
  if (inside) std::memcpy(small_.data() + position, bytes, inside);
  small_.insert(small_.end(), bytes + inside, bytes + count);
  size_ = small_.size();
}

void StreamBuffer::Resize(std::size_t count) {
  Reserve(count);
  if (!IsLarge()) {
    small_.resize(count);
  } else if (count > size_) {
    // A cut leaves its bytes behind in the block.
    std::memset(LargeData() + size_, 0, count - size_);
  }
  size_ = count;
}

}  // namespace ov::stg
