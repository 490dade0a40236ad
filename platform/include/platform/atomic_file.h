#pragma once
// The file operations that let several processes share one file (the
// registry's, a compound document): versions replaced whole by rename, an
// exclusive lock for writers, and an identity that tells a reader whether the
// file it parsed is still current. Failures throw std::system_error naming
// the file.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/stop_signals.h"

namespace ov::reg {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// One version of a file. Writers never change a version in place, they rename a
// new one over it; while a reader keeps its version open, that inode number
// cannot be handed to a newer version, so equal identities mean the same text.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileVersion&) const = default;
};

struct OpenFile {
  UniqueFd fd;
  FileVersion version;
};

// nullopt when there is no file at path.
std::optional<FileVersion> StatFile(const std::string& path);
// The version of an open file (path names it in a failure).
FileVersion VersionOf(int fd, const std::string& path);

struct FileContents {
  OpenFile file;
  std::string text;
};
// nullopt when there is no file at path.
std::optional<FileContents> ReadFile(const std::string& path);

// Holds an exclusive lock on lockPath (created when missing) while it lives.
//
// The lock file also counts the versions written under it (its first 8 bytes),
// so that a reader can tell without a system call that no writer has replaced
// the file since it last looked.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::string& lockPath);

  // Adds one to the count, after a new version is in place. Best effort: a
  // reader that cannot see the count looks at the file instead.
  void CountChange() noexcept;

 private:
  UniqueFd fd_;
};

// A reader's view of the count kept by ExclusiveLock, mapped once. Unmapped
// (Mapped() false) when the lock file is missing or no change was counted yet.
class ChangeCount {
 public:
  explicit ChangeCount(const std::string& lockPath) noexcept;
  ~ChangeCount();
  ChangeCount(const ChangeCount&) = delete;
  ChangeCount& operator=(const ChangeCount&) = delete;

  bool Mapped() const { return count_ != nullptr; }
  // The count as the last writer left it; requires Mapped().
  std::uint64_t Load() const { return __atomic_load_n(count_, __ATOMIC_ACQUIRE); }

 private:
  std::uint64_t* count_ = nullptr;
};

// Writes text to a new file beside path, syncs it and renames it over path
// (keeping the permissions of the file it replaces). Answers the new version,
// still open. A failure leaves path as it was and no temporary file behind.
OpenFile ReplaceFile(const std::string& path, std::string_view text);

// Whether a replacement waits until its bytes are on the disk before it is
// renamed into place. A version not worth a sync (an empty document that a
// crash could lose without harm) may skip it.
enum class Durability { kSynced, kUnsynced };

// The same from pieces written one after another, in as few system calls as
// the pieces allow and without gathering them into one buffer first.
OpenFile ReplaceFile(const std::string& path, std::span<const std::string_view> pieces,
                     Durability durability = Durability::kSynced);

// A new version of a file being written beside it under a temporary name, to
// be put in its place whole by Place. Until then the file at path stays as it
// was, and the temporary goes away with the object (or a stop signal).
class Replacement {
 public:
  explicit Replacement(std::string path);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& target() const { return path_; }
  const std::string& temporary() const { return tempPath_; }
  bool placed() const { return placed_; }

  // Renames the temporary over the target, synced to the disk first unless
  // unsynced, with the permissions of the file it replaces. The file stays
  // open (fd()) as the version now in place. A failure leaves the target as
  // it was and the temporary still there for the object to remove.
  FileVersion Place(Durability durability);
  // The file, handed over (after Place: the version in place).
  UniqueFd TakeFile() { return std::move(fd_); }

 private:
  std::string path_;
  std::string tempPath_;
  std::unique_ptr<RemovedOnStop> pending_;
  UniqueFd fd_;
  bool placed_ = false;
};

// Writes pieces in order into fd from offset, in as few system calls as the
// pieces allow; with startWriteBack, the disk's write-back of each chunk is
// started as soon as it is written (see kWriteBackChunk). path names the file
// in a failure. Answers the offset after the last piece.
std::uint64_t WritePieces(int fd, std::uint64_t offset, std::span<const std::string_view> pieces,
                          const std::string& path, bool startWriteBack);

// Data to be synced is handed to the kernel a chunk at a time, each chunk's
// write-back started at once: the disk then works while the next chunk is
// copied, and the sync at the end waits for the last chunks only (a third
// less time for 10 MiB on ext4 than one write and a sync).
inline constexpr std::size_t kWriteBackChunk = std::size_t{1} << 20;

}  // namespace ov::reg
