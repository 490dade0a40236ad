#pragma once
// The objects of a save whose bodies are still to be written, in id order,
// each by where the ids' table holds it (4 bytes, ObjectIds::Add's place).
// Bodies are written in the order ids are handed out, so what waits is the
// stretch of ids between the body being written and the last id handed out:
// the save's front, not the whole graph. A list of every object by id held
// 8 bytes an object to the save's end (15 MB at 1.9 million objects); this
// holds the front alone (at 10,000 boxes 610,000 places, 2.4 MB), in chunks
// of a fixed size, each given back once its entries are written, all but a
// few kept for the next push.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ov::persist {

class BodyQueue {
 public:
  static constexpr std::size_t kChunkBits = 16;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;  // entries: 256 kB
  // Chunks kept beyond those in use, for the pushes to come.
  static constexpr std::size_t kSpareChunks = 1;

  BodyQueue() = default;
  BodyQueue(const BodyQueue&) = delete;
  BodyQueue& operator=(const BodyQueue&) = delete;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The entry ahead places after the next (ahead below size()).
  std::uint32_t Ahead(std::size_t ahead) const { return At(head_ + ahead); }

  // Appends place. Throws std::bad_alloc when room cannot be had, the queue
  // unchanged.
  void Push(std::uint32_t place) {
    const std::size_t index = head_ + size_;
    if ((index >> kChunkBits) == chunks_.size()) AddChunk();
    At(index) = place;
    ++size_;
  }
  // Takes the next entry (the queue not empty).
  std::uint32_t Pop() {
    const std::uint32_t place = At(head_);
    --size_;
    if (size_ == 0) {
      head_ = 0;  // the first chunk serves again from its start
    } else if (++head_ == kChunkSize) {
      head_ = 0;
      RetireFirst();
    }
    return place;
  }
  // Forgets what waits; the chunks kept are those Pop keeps.
  void Clear();

  // The bytes the queue holds, kept or in use.
  std::size_t MemoryBytes() const;

 private:
  using Chunk = std::unique_ptr<std::uint32_t[]>;
  std::uint32_t& At(std::size_t index) const { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  void AddChunk();
  // Moves the first chunk, all written, behind the others as a spare.
  void RetireFirst();

  // The entries waiting are at [head_, head_ + size_), index i in
  // chunks_[i / kChunkSize]; the chunks past the last entry are spare.
  std::vector<Chunk> chunks_;
  std::size_t head_ = 0;  // below kChunkSize
  std::size_t size_ = 0;
};

}  // namespace ov::persist
