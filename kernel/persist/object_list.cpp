#include "object_list.h"

#include <utility>

#include "graph_memory.h"

namespace ov::persist {

void ObjectList::PushBack(ComPtr<IUnknown>&& object) {
  const std::size_t chunk = size_ >> kChunkBits;
  if (chunk == chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<IUnknown*[]>(kChunkSize));
  chunks_[chunk][size_ & (kChunkSize - 1)] = object.Detach();
  ++size_;
}

void ObjectList::ReleaseInOrder() {
  std::vector<Chunk> chunks;
  chunks.swap(chunks_);
  const std::size_t count = std::exchange(size_, 0);
  for (std::size_t id = 0; id < count; ++id) {
    if (id + kObjectsAhead < count) {
      const std::size_t ahead = id + kObjectsAhead;
      PrefetchObject(chunks[ahead >> kChunkBits][ahead & (kChunkSize - 1)]);
    }
    if (IUnknown* object = chunks[id >> kChunkBits][id & (kChunkSize - 1)]) object->Release();
  }
  // The chunks this save used are kept, not more: a large save followed by
  // small ones gives the rest back. A save started by a release has chunks
  // of its own by now.
  chunks.resize((count + kChunkSize - 1) >> kChunkBits);
  if (chunks_.empty()) chunks_.swap(chunks);
}

std::size_t ObjectList::MemoryBytes() const {
  return chunks_.size() * kChunkSize * sizeof(IUnknown*) + chunks_.capacity() * sizeof(Chunk);
}

}  // namespace ov::persist
