#pragma once
// The bytes of a compound file being read: either a buffer given whole, or a
// file opened for reading whose bytes are fetched when first asked for. The
// parts that describe the file (header, tables, directory, small streams) are
// read into one buffer of the file's size as they are needed; a large stream
// stays in the file, so that a caller's Read takes its bytes straight from
// there, copied once; small Reads of it go through a window of the file that
// moves along with them, so reading a large stream holds little of it.
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/atomic_file.h"
#include "cfb_format.h"

namespace ov::stg {

class FileSource {
 public:
  // Over bytes kept alive by the caller, all present.
  explicit FileSource(std::span<const cfb::Byte> bytes);
  // Over an open file of size bytes (its size when opened).
  FileSource(reg::UniqueFd fd, std::size_t size);
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::size_t size() const { return size_; }
  // Whether the bytes stay in an open file (so that streams may refer to it).
  bool IsFile() const { return static_cast<bool>(fd_); }
  // The open file (IsFile()).
  int fd() const { return fd_.get(); }

  // The bytes [offset, offset + count), fetched first where not yet read; they
  // stay valid and unchanged as long as the source. STG_E_READFAULT when the
  // file no longer holds them (cut short meanwhile) or cannot be read.
  std::span<const cfb::Byte> Bytes(std::size_t offset, std::size_t count);
  // Copies [offset, offset + count) to to: a large piece straight from the file.
  void CopyOut(std::size_t offset, std::size_t count, cfb::Byte* to);

 private:
  void ReadFromFile(std::size_t offset, std::size_t count, cfb::Byte* to) const;

  reg::UniqueFd fd_;
  std::size_t size_;
  std::unique_ptr<cfb::Byte[]> buffer_;  // left uninitialised where not read
  const cfb::Byte* bytes_;               // the buffer, or the bytes given
  std::mutex mutex_;                     // over fetched_ and the fetching
  std::vector<bool> fetched_;            // by block
  std::vector<cfb::Byte> window_;        // the bytes last fetched for a small read of a stream
  std::size_t windowStart_ = 0;
};

}  // namespace ov::stg
