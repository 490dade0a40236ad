/*
 * Moves a spilled stream's bytes between memory and file descriptors with positioned reads and
 * writes that retry on EINTR and turn errors into storage results. SpillFile's Write, Read and Cut
 * shift every stream position by kBase, so stream position 0 lands just after the header sector. A
 * Write that asks for write-back first reserves the whole range, then writes and starts write-back
 * one reg::kWriteBackChunk at a time. CopyFileBytes copies inside the kernel with copy_file_range
 * and sends any chunk the kernel refuses through CopyThroughBuffer; both paths end in the same
 * ReadAt and WriteAt loops.
 */
#include "spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {
namespace {

// ENOSPC and EFBIG both mean the file can grow no further, so both are reported as a full medium;
// every other errno becomes a plain write fault.
HRESULT WriteFailure(int error) { return error == ENOSPC || error == EFBIG ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT; }

// SYNC_FILE_RANGE_WRITE only queues the range's dirty pages for writing and does not wait for
// them, so its result is ignored.
void StartWriteBack(int fd, std::uint64_t offset, std::uint64_t count) {
  // Only a hint: a failed write-back shows in the sync that follows.
  sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(count), SYNC_FILE_RANGE_WRITE);
}

void WriteAt(int fd, std::uint64_t offset, const BYTE* bytes, std::size_t count) {
  // pwrite may write fewer bytes than asked, so the loop goes on from done until all count bytes
  // are in. A return of 0 is taken as EIO, because done would not advance and the loop would never
  // end.
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = pwrite(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ComError(WriteFailure(n < 0 ? errno : EIO));
    done += static_cast<std::size_t>(n);
  }
}

// Loops over short reads like WriteAt. A return of 0 means the file ended before count bytes, so
// to is never left partly filled without an error.
void ReadAt(int fd, std::uint64_t offset, std::size_t count, BYTE* to) {
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = pread(fd, to + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ComError(STG_E_READFAULT);  // an error, or the file is shorter than it was
    done += static_cast<std::size_t>(n);
  }
}

// Through memory, a mebibyte at a time, where the kernel cannot copy between the two.
void CopyThroughBuffer(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count) {
  // The buffer is one chunk at most and never larger than count: copying 300 bytes allocates 300.
  // A count of 0 allocates nothing and skips the loop.
  std::vector<BYTE> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, reg::kWriteBackChunk)));
  for (std::uint64_t done = 0; done < count;) {
    const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, buffer.size()));
    ReadAt(from, fromOffset + done, n, buffer.data());
    WriteAt(to, toOffset + done, buffer.data(), n);
    done += n;
  }
}

}  // namespace

void ReadFileBytes(int fd, std::uint64_t offset, std::size_t count, BYTE* to) { ReadAt(fd, offset, count, to); }

// Only std::system_error from creating the file is turned into nullptr; any other exception, such
// as bad_alloc, still reaches the caller.
std::unique_ptr<SpillFile> SpillFile::Beside(const std::string& target) {
  try {
    return std::unique_ptr<SpillFile>(new SpillFile(target));
  } catch (const std::system_error&) {
    return nullptr;
  }
}

// A 1 MiB range is below the 2 MiB threshold and is left alone. With mode 0, fallocate also grows
// the file to offset + count when the range ends past it.
void ReserveSpace(int fd, std::uint64_t offset, std::uint64_t count) {
  // Only a hint: a file system without it, or short of room, answers the writes instead.
  if (count >= kReservedFrom) (void)fallocate(fd, 0, static_cast<off_t>(offset), static_cast<off_t>(count));
}

void SpillFile::Write(std::uint64_t position, const BYTE* bytes, std::size_t count, bool startWriteBack) {
  // Without write-back, the whole range goes to the file in one WriteAt. With write-back, 3.5
  // chunks are written as four writes, each followed by its own write-back request.
  if (!startWriteBack) return WriteAt(fd(), kBase + position, bytes, count);
  ReserveSpace(fd(), kBase + position, count);
  // A chunk at a time, so that the disk works on one while the next is copied.
  for (std::size_t done = 0; done < count;) {
    const std::size_t n = std::min(count - done, reg::kWriteBackChunk);
    WriteAt(fd(), kBase + position + done, bytes + done, n);
    StartWriteBack(fd(), kBase + position + done, n);
    done += n;
  }
}

void SpillFile::Read(std::uint64_t position, std::size_t count, BYTE* to) const {
  ReadAt(fd(), kBase + position, count, to);
}

// The length passed to ftruncate counts the header sector, so Cut(0) still leaves kBase bytes. The
// call is retried on EINTR.
void SpillFile::Cut(std::uint64_t size) {
  while (ftruncate(fd(), static_cast<off_t>(kBase + size)) != 0)
    if (errno != EINTR) throw ComError(WriteFailure(errno));
}

void CopyFileBytes(int from, std::uint64_t fromOffset, int to, std::uint64_t toOffset, std::uint64_t count,
                   bool startWriteBack) {
  // copy_file_range advances its own copies of the offsets and may copy fewer bytes than chunk.
  // The loop therefore rebuilds in and out from done on every pass and counts only what came back.
  for (std::uint64_t done = 0; done < count;) {
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, reg::kWriteBackChunk));
    auto in = static_cast<off_t>(fromOffset + done);
    auto out = static_cast<off_t>(toOffset + done);
    const ssize_t n = copy_file_range(from, &in, to, &out, chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // These errors mean the kernel cannot copy between these two files, for example across file
    // systems, so this chunk goes through memory instead.
    if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      CopyThroughBuffer(from, fromOffset + done, to, toOffset + done, chunk);
    } else if (n < 0) {
      // EIO is reported as a read fault; any other error is classified as a write failure.
      throw ComError(errno == EIO ? STG_E_READFAULT : WriteFailure(errno));
    } else if (n == 0) {
      throw ComError(STG_E_READFAULT);  // from is shorter than it was
    }
    // After the fallback n is -1, so the whole chunk counts as copied.
    const std::uint64_t copied = n > 0 ? static_cast<std::uint64_t>(n) : chunk;
    if (startWriteBack) StartWriteBack(to, toOffset + done, copied);
    done += copied;
  }
}

}  // namespace ov::stg
