#include "body_queue.h"

#include <algorithm>

namespace ov::persist {

void BodyQueue::AddChunk() {
  if (chunks_.size() == chunks_.capacity()) chunks_.reserve(2 * chunks_.size() + 4);
  chunks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kChunkSize));
}

// The front moves through the chunks as a window: the one it leaves goes
// behind the rest; spares beyond kSpareChunks are given back, so that the
// memory follows the front as it narrows again.
void BodyQueue::RetireFirst() {
  std::rotate(chunks_.begin(), chunks_.begin() + 1, chunks_.end());
  const std::size_t inUse = (size_ + kChunkSize - 1) >> kChunkBits;
  if (chunks_.size() > inUse + kSpareChunks) chunks_.resize(inUse + kSpareChunks);
}

void BodyQueue::Clear() {
  head_ = 0;
  size_ = 0;
  if (chunks_.size() > kSpareChunks) chunks_.resize(kSpareChunks);
}

std::size_t BodyQueue::MemoryBytes() const {
  return chunks_.size() * kChunkSize * sizeof(std::uint32_t) + chunks_.capacity() * sizeof(Chunk);
}

}  // namespace ov::persist
