#pragma once
// The bytes a stream owns. While they are few they live in a vector; past a
// large page they move to a LargeBlock of their own, aligned to large pages
// and offered for them. Filling fresh memory is what a large stream costs
// most: on our virtual machines 10 MiB copied into new small pages took
// 40-50 ms, into new large pages 1-4 ms, into memory already touched 0.5 ms.
// So the block of a stream that goes away is kept for the next large stream
// of the process (one block, of at most kSpareLimit bytes): a program that
// saves one large document after another reuses touched memory.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/large_block.h"
#include "platform/wintypes.h"

namespace ov::stg {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  explicit StreamBuffer(std::vector<BYTE> bytes) : small_(std::move(bytes)), size_(small_.size()) {}
  StreamBuffer(const StreamBuffer& other);
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  ~StreamBuffer();

  static constexpr std::size_t kSpareLimit = std::size_t{64} << 20;

  std::size_t size() const { return size_; }
  std::span<const BYTE> View() const { return {Data(), size_}; }
  // Copies count bytes to position; a gap between the end and position reads
  // as zeros.
  void Write(std::size_t position, const BYTE* bytes, std::size_t count);
  // Cuts or extends the bytes to count; bytes added are zero.
  void Resize(std::size_t count);

 private:
  bool IsLarge() const { return large_.data() != nullptr; }
  const BYTE* Data() const { return IsLarge() ? static_cast<const BYTE*>(large_.data()) : small_.data(); }
  BYTE* LargeData() { return static_cast<BYTE*>(large_.data()); }
  // Room for count bytes, in the large block once count is past a large page.
  void Reserve(std::size_t count);

  std::vector<BYTE> small_;  // the bytes while they are few; empty once large_ holds them
  LargeBlock large_;
  std::size_t size_ = 0;
};

}  // namespace ov::stg
