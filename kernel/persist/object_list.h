#pragma once
// Objects a save holds, each by one reference, in the order entered: the
// objects whose ids are kept by address (ObjectIds), and the identities that
// table compares with.
//
// A save of a large model holds such a list beside the whole model. A vector
// held up to twice the entries it needed, and while it doubled, a copy
// besides (at 1.9 million objects, 19.5 MB for 15 MB of entries, 29 MB while
// it doubled), and the blocks it outgrew stayed in the heap. Here the entries
// lie in chunks of a fixed size that never move: growing takes one more
// chunk, and at most one chunk is ever unused.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/unknown.h"

namespace ov::persist {

class ObjectList {
 public:
  static constexpr std::size_t kChunkBits = 16;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;  // entries: 512 kB

  ObjectList() = default;
  ~ObjectList() { ReleaseInOrder(); }
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The object whose id is id (below size()).
  IUnknown* operator[](std::size_t id) const { return chunks_[id >> kChunkBits][id & (kChunkSize - 1)]; }

  // Appends object, taking over its reference. Room is made first, so a
  // failed growth leaves the reference with the caller.
  void PushBack(ComPtr<IUnknown>&& object);

  // Releases the objects in id order and empties the list, keeping the
  // chunks used for the next save. The list is empty before the first release: a
  // release may run code that saves again through the same service, with the
  // same list (whose chunks are then its own).
  void ReleaseInOrder();

  // Exchanges the entries and memory of the two lists.
  void Swap(ObjectList& other) noexcept {
    chunks_.swap(other.chunks_);
    std::swap(size_, other.size_);
  }

  // The bytes the list holds, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  using Chunk = std::unique_ptr<IUnknown*[]>;

  std::vector<Chunk> chunks_;  // chunks_[k] holds ids [k * kChunkSize, (k + 1) * kChunkSize)
  std::size_t size_ = 0;
};

}  // namespace ov::persist
