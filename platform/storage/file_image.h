#pragma once
// A file as the pieces it is written from, in order. A piece is a span of bytes
// the image holds itself, a run of zeros, bytes of the element tree the image
// was made from, or a run of an open file (a stream's bytes kept in a file);
// the tree's bytes are referenced rather than copied: the tree must stay
// unchanged while the image is in use. Writing a file thus copies a stream's
// bytes once, into the file, or not at all when the file is the one they
// already lie in (see SpillFile).
#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "cfb_format.h"

namespace ov::stg {
class SpillFile;
}

namespace ov::cfb {

// count bytes of an open file from offset; spill: the stream file they are
// in, when they are a stream's spilled bytes.
struct FileRange {
  int fd = -1;
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
  stg::SpillFile* spill = nullptr;
};

struct ImagePiece {
  std::span<const Byte> bytes;  // when not in a file
  FileRange file;

  bool InFile() const { return file.fd >= 0; }
  std::uint64_t Size() const { return InFile() ? file.count : bytes.size(); }
};

class FileImage {
 public:
  // References bytes, which must outlive the image.
  void Append(std::span<const Byte> bytes);
  // References a run of a file, which must stay open and unchanged.
  void Append(const FileRange& range);
  // Takes bytes over; answers where they now are.
  std::span<const Byte> AppendOwned(std::vector<Byte> bytes);
  // At most kMaxZeroRun zeros (a sector's padding).
  void AppendZeros(std::size_t count);
  void AppendImage(FileImage&& other);

  std::span<const ImagePiece> Pieces() const { return pieces_; }
  std::uint64_t Size() const { return size_; }
  // The whole file in one buffer.
  std::vector<Byte> Flatten() const;

  static constexpr std::size_t kMaxZeroRun = 4096;

 private:
  std::vector<ImagePiece> pieces_;
  std::list<std::vector<Byte>> owned_;  // a list, so that growing it moves no bytes
  std::uint64_t size_ = 0;
};

}  // namespace ov::cfb
