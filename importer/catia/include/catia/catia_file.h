#pragma once
// The CATIA file as the reader sees it: a stream of 80-byte blocks opened for
// reading as raw bytes through the standard library. A read gives only the
// bytes the file holds: a short read is reported, never padded.
#include <array>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace ov::catia {

inline constexpr int kBlockSize = 80;
using Block = std::array<std::uint8_t, kBlockSize>;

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

  // Up to n bytes from offset: fewer when the file ends first. The answer
  // holds exactly the bytes read, never n when the file holds fewer.
  std::vector<std::uint8_t> ReadAt(std::int64_t offset, std::int64_t n);
  // Up to into.size() bytes from offset into `into`; answers how many were
  // read (fewer when the file ends first, 0 when it cannot be read there).
  std::size_t ReadInto(std::int64_t offset, std::span<std::uint8_t> into);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace ov::catia
