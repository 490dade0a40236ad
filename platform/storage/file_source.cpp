#include "file_source.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {
namespace {

// The unit in which the buffer is fetched: a page, and whole sectors of
// either version.
constexpr std::size_t kBlock = 4096;
// Pieces at least this large are copied from the file to the caller directly:
// below it, the system call costs more than the copy it saves.
constexpr std::size_t kDirectCopy = 64 * 1024;
// A fetch reads on this far past what was asked for: a table or the directory
// is read sector by sector, and is mostly laid out in one piece.
constexpr std::size_t kReadAhead = 256 * 1024 / kBlock;  // blocks
// What a small read of a stream in the file fetches at once.
constexpr std::size_t kWindow = 256 * 1024;

[[noreturn]] void ReadFault() { throw ComError(STG_E_READFAULT); }

}  // namespace

FileSource::FileSource(std::span<const cfb::Byte> bytes) : size_(bytes.size()), bytes_(bytes.data()) {}

FileSource::FileSource(reg::UniqueFd fd, std::size_t size)
    : fd_(std::move(fd)),
      size_(size),
      buffer_(new cfb::Byte[std::max<std::size_t>(size, 1)]),
      bytes_(buffer_.get()),
      fetched_((size + kBlock - 1) / kBlock, false) {}

std::span<const cfb::Byte> FileSource::Bytes(std::size_t offset, std::size_t count) {
  if (offset > size_ || count > size_ - offset) ReadFault();
  if (fd_ && count > 0) {
    std::lock_guard lock(mutex_);
    const std::size_t last = (offset + count - 1) / kBlock;
    for (std::size_t block = offset / kBlock; block <= last;) {
      if (fetched_[block]) {
        ++block;
        continue;
      }
      std::size_t end = block + 1;  // one read for each run of blocks not fetched
      while (end < fetched_.size() && !fetched_[end] && (end <= last || end - block < kReadAhead)) ++end;
      const std::size_t from = block * kBlock;
      const std::size_t to = std::min(end * kBlock, size_);
      ReadFromFile(from, to - from, buffer_.get() + from);
      std::fill(fetched_.begin() + static_cast<std::ptrdiff_t>(block),
                fetched_.begin() + static_cast<std::ptrdiff_t>(end), true);
      block = end;
    }
  }
  return {bytes_ + offset, count};
}

void FileSource::CopyOut(std::size_t offset, std::size_t count, cfb::Byte* to) {
  if (!fd_ || count == 0) {
    const std::span<const cfb::Byte> bytes = Bytes(offset, count);
    if (count) std::memcpy(to, bytes.data(), count);
    return;
  }
  if (offset > size_ || count > size_ - offset) ReadFault();
  if (count >= kDirectCopy) return ReadFromFile(offset, count, to);
  std::lock_guard lock(mutex_);
  const bool fetched = std::all_of(fetched_.begin() + static_cast<std::ptrdiff_t>(offset / kBlock),
                                   fetched_.begin() + static_cast<std::ptrdiff_t>((offset + count - 1) / kBlock + 1),
                                   [](bool b) { return b; });
  if (fetched) {
    std::memcpy(to, bytes_ + offset, count);
    return;
  }
  // A stream read piece by piece comes through the window, which is all the
  // memory its reading takes: the buffer is kept for the file's tables.
  if (offset < windowStart_ || offset + count > windowStart_ + window_.size()) {
    window_.resize(std::min(std::max(kWindow, count), size_ - offset));
    windowStart_ = offset;
    try {
      ReadFromFile(offset, window_.size(), window_.data());
    } catch (...) {
      window_.clear();
      throw;
    }
  }
  std::memcpy(to, window_.data() + (offset - windowStart_), count);
}

void FileSource::ReadFromFile(std::size_t offset, std::size_t count, cfb::Byte* to) const {
  for (std::size_t got = 0; got < count;) {
    const ssize_t n = pread(fd_.get(), to + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EISDIR) throw ComError(STG_E_ACCESSDENIED);
    if (n <= 0) ReadFault();  // an error, or the file is shorter than it was
    got += static_cast<std::size_t>(n);
  }
}

}  // namespace ov::stg
