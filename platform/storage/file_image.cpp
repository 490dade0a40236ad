#include "file_image.h"

#include <array>
#include <cassert>

namespace ov::cfb {

void FileImage::Append(std::span<const Byte> bytes) {
  if (bytes.empty()) return;
  pieces_.push_back(bytes);
  size_ += bytes.size();
}

std::span<const Byte> FileImage::AppendOwned(std::vector<Byte> bytes) {
  const std::vector<Byte>& kept = owned_.emplace_back(std::move(bytes));
  Append(kept);
  return kept;
}

void FileImage::AppendZeros(std::size_t count) {
  static constexpr std::array<Byte, kMaxZeroRun> kZeros{};
  assert(count <= kZeros.size());
  Append(std::span(kZeros).first(count));
}

void FileImage::AppendImage(FileImage&& other) {
  pieces_.insert(pieces_.end(), other.pieces_.begin(), other.pieces_.end());
  owned_.splice(owned_.end(), other.owned_);
  size_ += other.size_;
  other.pieces_.clear();
  other.size_ = 0;
}

std::vector<Byte> FileImage::Flatten() const {
  std::vector<Byte> bytes;
  bytes.reserve(size_);
  for (std::span<const Byte> piece : pieces_) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

}  // namespace ov::cfb
