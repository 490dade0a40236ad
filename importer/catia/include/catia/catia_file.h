#pragma once
// The CATIA file as the reader sees it: a stream of 80-byte blocks opened for
// reading as raw bytes through the standard library. A read gives only the
// bytes the file holds: a short read is reported, never padded.
//
// A file written over in place while it is read (same name, same inode)
// would hand the reader parts of both versions. The file's identity, size,
// and modification and change times are taken when it is opened; Unchanged
// says whether they are still the same, so that a reader can check after
// each read that what it read is the file it opened.
#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ov::catia {

inline constexpr int kBlockSize = 80;
using Block = std::array<std::uint8_t, kBlockSize>;

// What tells one version of an open file from another.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

class CatiaFile {
 public:
  CatiaFile() = default;
  ~CatiaFile() { Close(); }
  CatiaFile(const CatiaFile&) = delete;
  CatiaFile& operator=(const CatiaFile&) = delete;

  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return file_ != nullptr; }

  // The next whole block; false at the end of the file (a partial last block
  // counts as the end).
  bool ReadBlock(Block& block);
  std::int64_t Position() const;
  // Moves by n bytes from the current position; false when that would fall
  // before the start of the file.
  bool Skip(std::int64_t n);
  bool Rewind();
  std::int64_t Size() const;
  // Whether the open file is still the version opened: false when it was
  // written, cut or touched since (or cannot be asked, or is not open).
  bool Unchanged() const;

  // Up to n bytes from offset: fewer when the file ends first. The answer
  // holds exactly the bytes read, never n when the file holds fewer.
  std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::int64_t n);
  // Up to into.size() bytes from offset into `into`; answers how many were
  // read (fewer when the file ends first, 0 when it cannot be read there).
  std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into);

  // Called after each read at an offset (ReadAt, ReadInto) with the offset
  // and the bytes asked for, across Close and Open: where the tests change
  // the file in the middle of a load.
  using ReadHook = std::function<void(std::int64_t offset, std::size_t length)>;
  void SetReadHook(ReadHook hook) { read_hook_ = std::move(hook); }

 private:
  std::FILE* file_ = nullptr;
  FileIdentity opened_;
  ReadHook read_hook_;
};

}  // namespace ov::catia
