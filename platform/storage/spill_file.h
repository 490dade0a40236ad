#pragma once
// A large stream's bytes kept in a file rather than in memory. The file is a
// new version of the document being written beside it, with the stream's
// bytes where a compound file's first stream begins: just after the header
// sector. A Commit whose file starts with that stream takes this file as it
// is, writes the rest of the document after it and the header before it, and
// puts it in place; so the stream's bytes are written once, as the stream
// fills, and are never held in memory whole. Any other Commit copies them
// from here inside the kernel. Once in place the file is the document and is
// only read.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/atomic_file.h"
#include "cfb_format.h"
#include "platform/wintypes.h"

namespace ov::stg {

class SpillFile {
 public:
  // Where the stream's first byte lies: after the header sector of a version
  // 3 file, which is what this system writes.
  static constexpr std::uint64_t kBase = cfb::kHeaderSize;

  // A new, empty file beside target; nullptr when none can be made there
  // (the stream then stays in memory).
  static std::unique_ptr<SpillFile> Beside(const std::string& target);

  int fd() const { return file_.fd(); }
  const std::string& target() const { return file_.target(); }
  // Whether the file was put in place as a document: read only from then on.
  bool placed() const { return file_.placed(); }
  reg::Replacement& replacement() { return file_; }

  // The stream's bytes [position, position + count); write-back is started
  // at once when asked (bytes that will be synced when committed).
  void Write(std::uint64_t position, const BYTE* bytes, std::size_t count, bool startWriteBack);
  void Read(std::uint64_t position, std::size_t count, BYTE* to) const;
  // Makes the file hold size bytes of the stream (added bytes read as zeros).
  void Cut(std::uint64_t size);

 private:
  explicit SpillFile(const std::string& target) : file_(target) {}

  reg::Replacement file_;
};

// Gives the file fd its blocks for [offset, offset + count) at once when
// that is kReservedFrom bytes or more, so that its bytes can lie in one run of
// the disk. In a plain program on ext4, 10 MiB written and synced that way
// took 10-15% less time than with the blocks found as each mebibyte went to
// the disk; asked mebibyte by mebibyte it did worse, so smaller runs (a
// stream growing a mebibyte at a time) are left to the file system.
inline constexpr std::uint64_t kReservedFrom = std::uint64_t{2} << 20;
void ReserveSpace(int fd, std::uint64_t offset, std::uint64_t count);

// Reads count bytes of the file fd from offset; STG_E_READFAULT when it holds fewer.
void ReadFileBytes(int fd, std::uint64_t offset, std::size_t count, BYTE* to);

// Copies count bytes of the file from at fromOffset to the file to at
// toOffset, inside the kernel where it can (otherwise through a bounded
// buffer), starting write-back of each chunk when asked. STG_E_READFAULT when
// from holds fewer bytes, STG_E_MEDIUMFULL or STG_E_WRITEFAULT when writing fails.
void CopyFileBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count,
                   bool startWriteBack);

}  // namespace ov::stg
