/*
 * Builds a file image as an ordered list of pieces and keeps a running total of their sizes. Each
 * piece is either memory referenced by a span or a run of an open file. Flatten reads the pieces
 * back in order into one buffer, pulling the file runs through ReadFileBytes.
 */
#include "file_image.h"

#include <array>
#include <cassert>

#include "spill_file.h"

namespace ov::cfb {

void FileImage::Append(std::span<const Byte> bytes) {
  // Empty pieces are dropped, so every piece holds at least one byte.
  if (bytes.empty()) return;
  pieces_.push_back({bytes, {}});
  size_ += bytes.size();
}

void FileImage::Append(const FileRange& range) {
  if (range.count == 0) return;
  pieces_.push_back({{}, range});
  size_ += range.count;
}

std::span<const Byte> FileImage::AppendOwned(std::vector<Byte> bytes) {
  // owned_ is a list, so the span taken here stays valid as more vectors are added.
  const std::vector<Byte>& kept = owned_.emplace_back(std::move(bytes));
  Append(std::span<const Byte>(kept));
  return kept;
}

void FileImage::AppendZeros(std::size_t count) {
  static constexpr std::array<Byte, kMaxZeroRun> kZeros{};
  assert(count <= kZeros.size());
  Append(std::span<const Byte>(kZeros).first(count));
}

void FileImage::AppendImage(FileImage&& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  // splice moves the owned vectors without copying them, so the spans in other's pieces stay
  // valid.
  owned_.splice(owned_.end(), other.owned_);
  size_ += other.size_;
  other.pieces_.clear();
  other.size_ = 0;
}

std::vector<Byte> FileImage::Flatten() const {
  std::vector<Byte> bytes;
  bytes.reserve(size_);
  for (const ImagePiece& piece : pieces_) {
    if (!piece.InFile()) {
      bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
      continue;
    }
    const std::size_t at = bytes.size();
    bytes.resize(at + piece.file.count);
    stg::ReadFileBytes(piece.file.fd, piece.file.offset, piece.file.count, bytes.data() + at);
  }
  return bytes;
}

}  // namespace ov::cfb
