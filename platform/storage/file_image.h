#pragma once
// A file as the pieces it is written from, in order. A piece is a span of bytes
// the image holds itself, a run of zeros, or bytes of the element tree the
// image was made from, which are referenced rather than copied: the tree must
// stay unchanged while the image is in use. Writing a file thus copies a
// stream's bytes once, into the file.
#include <cstdint>
#include <list>
#include <span>
#include <vector>

#include "cfb_format.h"

namespace ov::cfb {

class FileImage {
 public:
  // References bytes, which must outlive the image.
  void Append(std::span<const Byte> bytes);
  // Takes bytes over; answers where they now are.
  std::span<const Byte> AppendOwned(std::vector<Byte> bytes);
  // At most kMaxZeroRun zeros (a sector's padding).
  void AppendZeros(std::size_t count);
  void AppendImage(FileImage&& other);

  std::span<const std::span<const Byte>> Pieces() const { return pieces_; }
  std::uint64_t Size() const { return size_; }
  // The whole file in one buffer.
  std::vector<Byte> Flatten() const;

  static constexpr std::size_t kMaxZeroRun = 4096;

 private:
  std::vector<std::span<const Byte>> pieces_;
  std::list<std::vector<Byte>> owned_;  // a list, so that growing it moves no bytes
  std::uint64_t size_ = 0;
};

}  // namespace ov::cfb
