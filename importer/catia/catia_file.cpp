/*
 * Wraps one stdio file opened for binary reading. Open records its identity: device, inode, size,
 * and modification and change times in nanoseconds. Unchanged compares that identity with the file
 * as it is now. Reads run either block by block from the current position or at absolute offsets,
 * and offset reads report each request to an optional hook.
 */
#include "catia/catia_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace ov::catia {

namespace {

// Seconds and nanoseconds are folded into one count. For example, 2 s and 5 ns give 2000000005.
std::optional<FileIdentity> IdentityOf(std::FILE* file) {
  struct stat st {};
  if (!file || fstat(fileno(file), &st) != 0) return std::nullopt;
  constexpr std::int64_t kNs = 1'000'000'000;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size), st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec,
                      st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
}

}  // namespace

// Any earlier file is closed first. A file whose identity cannot be taken is closed again and
// counts as not opened.
bool CatiaFile::Open(const std::string& path) {
  Close();
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  const std::optional<FileIdentity> identity = IdentityOf(file_);
  if (!identity) {
    Close();
    return false;
  }
  opened_ = *identity;
  return true;
}

bool CatiaFile::Unchanged() const {
  const std::optional<FileIdentity> now = IdentityOf(file_);
  return now && *now == opened_;
}

void CatiaFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool CatiaFile::ReadBlock(Block& block) {
  return file_ && std::fread(block.data(), 1, block.size(), file_) == block.size();
}

std::int64_t CatiaFile::Position() const { return file_ ? std::ftell(file_) : -1; }

bool CatiaFile::Skip(std::int64_t n) {
  if (!file_) return false;
  const std::int64_t at = Position();
  if (at < 0 || at + n < 0) return false;
  return std::fseek(file_, static_cast<long>(at + n), SEEK_SET) == 0;
}

bool CatiaFile::Rewind() { return file_ && std::fseek(file_, 0, SEEK_SET) == 0; }

// The read position is restored after the seek to the end, so asking the size does not disturb
// later sequential reads.
std::int64_t CatiaFile::Size() const {
  if (!file_) return 0;
  const long at = std::ftell(file_);
  if (std::fseek(file_, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file_);
  std::fseek(file_, at, SEEK_SET);
  return size < 0 ? 0 : size;
}

// Sized once, to what the file holds from offset: a section that claims more
// than the file has allocates no more than the file, and one that fits takes
// its exact size (a vector grown as it reads holds up to twice its bytes).
std::vector<std::uint8_t> CatiaFile::ReadAt(std::int64_t offset, std::int64_t n) {
  std::vector<std::uint8_t> bytes;
  if (!file_ || offset < 0 || n <= 0) return bytes;
  // held is 0 or less when offset lies at or past the end, so nothing is allocated in that case.
  const std::int64_t held = Size() - offset;
  if (held <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(std::min(n, held)));
  const std::size_t got = ReadInto(offset, bytes);
  if (got < bytes.size()) {
    bytes.resize(got);
    bytes.shrink_to_fit();
  }
  return bytes;
}

std::size_t CatiaFile::ReadInto(std::int64_t offset, std::span<std::uint8_t> into) {
  if (!file_ || offset < 0 || into.empty() || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  const std::size_t got = std::fread(into.data(), 1, into.size(), file_);
  // The hook is given the requested length, not the count actually read.
  if (read_hook_) read_hook_(offset, into.size());
  return got;
}

}  // namespace ov::catia
