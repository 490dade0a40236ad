#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/stop_signals.h"

namespace ov::reg {
namespace {

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

FileVersion VersionOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}


// A new file beside path that no other writer can have picked: the process id
// tells processes apart, the counter threads and earlier attempts.
// The name is registered for removal on a stop signal before the file is
// made, so a signal that comes while it is made finds it registered.
UniqueFd CreateTemporary(const std::string& path, std::string& tempPath, std::unique_ptr<RemovedOnStop>& pending) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    pending = std::make_unique<RemovedOnStop>(tempPath);
    UniqueFd fd(open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd) return fd;
    if (errno != EEXIST) ThrowErrno("cannot create " + tempPath);
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "cannot create a temporary file beside " + path);
}

// Replacing a large file frees its blocks, and on a disk mounted with online
// discard the rename that drops the last name waits for the device (5 ms for
// 10 MiB on ext4): longer than writing the new version's last chunks. The
// new version is synced and in place by then, so the old one is held across
// the rename and let go on a thread of its own.
constexpr off_t kReleasedAside = off_t{1} << 20;

UniqueFd HoldReplaced(const std::string& path, const struct stat& previous) {
  if (!S_ISREG(previous.st_mode) || previous.st_size < kReleasedAside) return {};
  return UniqueFd(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

void ReleaseAside(UniqueFd held) noexcept {
  if (!held) return;
  try {
    std::thread closer([fd = held.get()] { close(fd); });
    held.release();
    closer.detach();
  } catch (const std::system_error&) {
    // No thread to be had: held closes here.
  }
}

}  // namespace

FileVersion VersionOf(int fd, const std::string& path) {
  struct stat st {};
  if (fstat(fd, &st) != 0) ThrowErrno("cannot inspect " + path);
  return VersionOf(st);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) close(fd_);
}

std::optional<FileVersion> StatFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return VersionOf(st);
  if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
  ThrowErrno("cannot inspect " + path);
}

std::optional<FileContents> ReadFile(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowErrno("cannot open " + path);
  }
  FileContents contents{{std::move(fd), {}}, {}};
  contents.file.version = VersionOf(contents.file.fd.get(), path);
  contents.text.reserve(contents.file.version.size);
  char buffer[65536];
  for (;;) {
    ssize_t got = read(contents.file.fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot read " + path);
    }
    contents.text.append(buffer, static_cast<std::size_t>(got));
  }
  return contents;
}

ExclusiveLock::ExclusiveLock(const std::string& lockPath)
    : fd_(open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
  if (!fd_) ThrowErrno("cannot open the lock file " + lockPath);
  while (flock(fd_.get(), LOCK_EX) != 0)
    if (errno != EINTR) ThrowErrno("cannot lock " + lockPath);
}

void ExclusiveLock::CountChange() noexcept {
  struct stat st {};
  if (fstat(fd_.get(), &st) != 0) return;
  if (st.st_size < static_cast<off_t>(sizeof(std::uint64_t)) && ftruncate(fd_.get(), sizeof(std::uint64_t)) != 0) return;
  void* at = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd_.get(), 0);
  if (at == MAP_FAILED) return;
  __atomic_fetch_add(static_cast<std::uint64_t*>(at), 1, __ATOMIC_RELEASE);
  munmap(at, sizeof(std::uint64_t));
}

ChangeCount::ChangeCount(const std::string& lockPath) noexcept {
  UniqueFd fd(open(lockPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (!fd || fstat(fd.get(), &st) != 0 || st.st_size < static_cast<off_t>(sizeof(std::uint64_t))) return;
  void* at = mmap(nullptr, sizeof(std::uint64_t), PROT_READ, MAP_SHARED, fd.get(), 0);
  if (at != MAP_FAILED) count_ = static_cast<std::uint64_t*>(at);
}

ChangeCount::~ChangeCount() {
  if (count_) munmap(count_, sizeof(std::uint64_t));
}

// The folder is not synced after the rename: that would double the cost of a
// write (3 ms more on ext4) and only guard against a power loss bringing back
// the previous version, which is whole all the same.
OpenFile ReplaceFile(const std::string& path, std::string_view text) {
  return ReplaceFile(path, std::span<const std::string_view>(&text, 1));
}

OpenFile ReplaceFile(const std::string& path, std::span<const std::string_view> pieces, Durability durability) {
  // A program stopped by a signal meanwhile (ovimport saving a document)
  // leaves no temporary behind.
  Replacement replacement(path);
  WritePieces(replacement.fd(), 0, pieces, replacement.temporary(), durability == Durability::kSynced);
  FileVersion version = replacement.Place(durability);
  return {replacement.TakeFile(), version};
}

std::uint64_t WritePieces(int fd, std::uint64_t offset, std::span<const std::string_view> pieces,
                          const std::string& path, bool startWriteBack) {
  std::vector<iovec> left;
  left.reserve(pieces.size());
  for (std::string_view piece : pieces)
    if (!piece.empty()) left.push_back({const_cast<char*>(piece.data()), piece.size()});
  const std::size_t limit = startWriteBack ? kWriteBackChunk : SIZE_MAX;
  std::vector<iovec> batch;
  std::size_t at = 0;
  while (at < left.size()) {
    batch.clear();
    std::size_t bytes = 0;
    for (std::size_t k = at; k < left.size() && batch.size() < IOV_MAX && bytes < limit; ++k) {
      const std::size_t take = std::min(left[k].iov_len, limit - bytes);
      batch.push_back({left[k].iov_base, take});
      bytes += take;
    }
    ssize_t written = pwritev(fd, batch.data(), static_cast<int>(batch.size()), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("cannot write " + path);
    }
    if (written == 0) throw std::system_error(std::make_error_code(std::errc::io_error), "cannot write " + path);
    // Only a hint: a failed write-back shows in the sync that follows.
    if (startWriteBack) sync_file_range(fd, static_cast<off_t>(offset), written, SYNC_FILE_RANGE_WRITE);
    offset += static_cast<std::uint64_t>(written);
    // A short write stops anywhere, even inside a piece.
    auto done = static_cast<std::size_t>(written);
    while (at < left.size() && done >= left[at].iov_len) done -= left[at++].iov_len;
    if (done > 0) {
      left[at].iov_base = static_cast<char*>(left[at].iov_base) + done;
      left[at].iov_len -= done;
    }
  }
  return offset;
}

Replacement::Replacement(std::string path) : path_(std::move(path)) { fd_ = CreateTemporary(path_, tempPath_, pending_); }

Replacement::~Replacement() {
  if (!placed_ && fd_) unlink(tempPath_.c_str());
}

FileVersion Replacement::Place(Durability durability) {
  struct stat previous {};
  const bool replacing = stat(path_.c_str(), &previous) == 0;
  if (replacing && fchmod(fd_.get(), previous.st_mode & 07777) != 0) ThrowErrno("cannot set the mode of " + tempPath_);
  if (durability == Durability::kSynced && fsync(fd_.get()) != 0) ThrowErrno("cannot sync " + tempPath_);
  UniqueFd replaced = replacing ? HoldReplaced(path_, previous) : UniqueFd();
  if (rename(tempPath_.c_str(), path_.c_str()) != 0) ThrowErrno("cannot rename " + tempPath_ + " to " + path_);
  placed_ = true;
  pending_.reset();
  ReleaseAside(std::move(replaced));
  return VersionOf(fd_.get(), path_);
}

}  // namespace ov::reg
