#pragma once
// The objects of a save whose bodies are still to be written, in id order.
// Bodies are written in the order ids are handed out, so what waits is the
// stretch of ids between the body being written and the last id handed out:
// the save's front, not the whole graph. A list of every object by id held
// 8 bytes an object to the save's end (15 MB at 1.9 million objects); this
// holds the front alone (its references are the ids' table's, which keeps
// every object alive to the end), in chunks of a fixed size, each given back
// once its entries are written, all but a few kept for the next push.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/unknown.h"

namespace ov::persist {

class BodyQueue {
 public:
  static constexpr std::size_t kChunkBits = 16;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;  // entries: 512 kB
  // Chunks kept beyond those in use, for the pushes to come.
  static constexpr std::size_t kSpareChunks = 1;

  BodyQueue() = default;
  BodyQueue(const BodyQueue&) = delete;
  BodyQueue& operator=(const BodyQueue&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The object ahead places after the next (ahead below size()).
  IUnknown* Ahead(std::size_t ahead) const { return At(head_ + ahead); }

  // Appends object, which the queue does not hold a reference to. Throws
  // std::bad_alloc when room cannot be had, the queue unchanged.
  void Push(IUnknown* object);
  // Takes the next object (the queue not empty).
  IUnknown* Pop();
  // Forgets what waits; the chunks kept are those Pop keeps.
  void Clear();

  // The bytes the queue holds, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  using Chunk = std::unique_ptr<IUnknown*[]>;
  IUnknown*& At(std::size_t place) const { return chunks_[place >> kChunkBits][place & (kChunkSize - 1)]; }
  // Moves the first chunk, all written, behind the others as a spare.
  void RetireFirst();

  // The entries waiting are places [head_, head_ + size_), place p in
  // chunks_[p / kChunkSize]; the chunks past the last place are spare.
  std::vector<Chunk> chunks_;
  std::size_t head_ = 0;  // below kChunkSize
  std::size_t size_ = 0;
};

}  // namespace ov::persist
