#pragma once
// The bytes a stream owns. While they are few they live in a vector. Past
// kSpillFrom, a stream of a compound file on disk moves them to a SpillFile
// beside the document and keeps only its last bytes in memory (at most
// kTailLimit), handing each filled mebibyte to the file: a large document is
// written as it is made, and held in memory never whole (see SpillFile).
//
// A stream with no file beside it, or whose file cannot be made, keeps its
// bytes in memory: past a large page in a LargeBlock of their own, aligned to
// large pages and offered for them. Filling fresh memory is what such a
// stream costs most: on our virtual machines 10 MiB copied into new small
// pages took 40-50 ms, into new large pages 1-4 ms, into memory already
// touched 0.5 ms. So the block of a stream that goes away is kept for the
// next large stream of the process (one block, of at most kSpareLimit bytes).
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/large_block.h"
#include "platform/wintypes.h"
#include "spill_file.h"

namespace ov::stg {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  explicit StreamBuffer(std::vector<BYTE> bytes) : small_(std::move(bytes)), size_(small_.size()) {}
  StreamBuffer(const StreamBuffer& other);
  StreamBuffer& operator=(const StreamBuffer&) = delete;
  ~StreamBuffer();

  static constexpr std::size_t kSpareLimit = std::size_t{64} << 20;
  static constexpr std::size_t kSpillFrom = std::size_t{1} << 20;
  static constexpr std::size_t kTailLimit = std::size_t{1} << 20;

  std::size_t size() const { return size_; }
  // Copies count bytes from position (which must lie within) to to.
  void CopyOut(std::size_t position, std::size_t count, BYTE* to) const;
  // Where the bytes are: the first Spilled() of them in the file of Spill()
  // (from SpillFile::kBase), the rest in Memory(). Spill() is null for a
  // stream held in memory.
  SpillFile* Spill() const { return spill_.get(); }
  std::size_t Spilled() const { return spill_ ? flushed_ : 0; }
  std::span<const BYTE> Memory() const;

  // Copies count bytes to position; a gap between the end and position reads
  // as zeros. beside: the document's file, beside which a large stream's
  // bytes go; null to keep them in memory.
  void Write(std::size_t position, const BYTE* bytes, std::size_t count, const std::string* beside);
  // Cuts or extends the bytes to count; bytes added are zero.
  void Resize(std::size_t count, const std::string* beside);

 private:
  bool IsLarge() const { return large_.data() != nullptr; }
  const BYTE* Data() const { return IsLarge() ? static_cast<const BYTE*>(large_.data()) : small_.data(); }
  BYTE* LargeData() { return static_cast<BYTE*>(large_.data()); }
  // Room for count bytes, in the large block once count is past a large page.
  void Reserve(std::size_t count);
  void WriteMemory(std::size_t position, const BYTE* bytes, std::size_t count);
  void ResizeMemory(std::size_t count);

  // Moves the bytes to a new file beside target; false (nothing changed) when
  // none can be made.
  bool StartSpill(const std::string& target);
  // Gives the bytes a file of their own again after theirs became a document,
  // or memory when no file can be had.
  void LeavePlacedFile();
  void MoveToMemory();
  void WriteSpill(std::size_t position, const BYTE* bytes, std::size_t count);
  void ResizeSpill(std::size_t count);
  // Hands the tail to the file.
  void Flush();
  void ReadSpilled(std::size_t position, std::size_t count, BYTE* to) const;
  void ForgetWindow();

  std::vector<BYTE> small_;  // in memory, while few; spilled, the tail after the file's bytes
  LargeBlock large_;
  std::size_t size_ = 0;
  std::unique_ptr<SpillFile> spill_;
  std::size_t flushed_ = 0;  // spilled: the bytes the file holds, all before the tail

  // Spilled: the file's bytes last fetched for small reads, so that a stream
  // read field by field asks the file once per window.
  mutable std::mutex windowMutex_;
  mutable std::vector<BYTE> window_;
  mutable std::size_t windowStart_ = 0;
};

}  // namespace ov::stg
