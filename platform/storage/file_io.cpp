/*
 * Opens, reads, stamps and replaces the files under compound files, and turns system errors into
 * storage results through ResultOf. LoadFile returns an open FileSource together with its version
 * stamp. SaveFile writes an image's pieces into a replacement file and places it over the path.
 * The replacement is either a fresh file or the spill file that already holds the first stream.
 * The claiming helpers reserve a name by creating the file exclusively.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/com_error.h"
#include "platform/storage.h"
#include "spill_file.h"

namespace ov::stg {
namespace {

FileStamp StampFrom(const reg::FileVersion& v) { return {v.device, v.inode, v.size, v.mtimeNs}; }

// Compares through the generic condition, so any error category that maps to the same errno value
// matches.
bool Is(const std::error_code& code, std::errc which) { return code == std::make_error_condition(which); }

HRESULT ResultOf(const std::system_error& e, HRESULT otherwise) {
  const std::error_code& code = e.code();
  // Errors not listed here take the caller's fallback, such as STG_E_READFAULT when reading or
  // STG_E_WRITEFAULT when saving.
  if (Is(code, std::errc::no_such_file_or_directory) || Is(code, std::errc::not_a_directory)) return STG_E_PATHNOTFOUND;
  if (Is(code, std::errc::permission_denied) || Is(code, std::errc::operation_not_permitted) ||
      Is(code, std::errc::read_only_file_system) || Is(code, std::errc::is_a_directory))
    return STG_E_ACCESSDENIED;
  if (Is(code, std::errc::no_space_on_device) || Is(code, std::errc::file_too_large)) return STG_E_MEDIUMFULL;
  if (Is(code, std::errc::too_many_files_open) || Is(code, std::errc::too_many_files_open_in_system))
    return STG_E_TOOMANYOPENFILES;
  return otherwise;
}

}  // namespace

LoadedFile LoadFile(const std::string& path) {
  reg::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) {
    std::error_code code(errno, std::generic_category());
    // A missing file gets its own result here; ResultOf would give STG_E_PATHNOTFOUND for it.
    if (Is(code, std::errc::no_such_file_or_directory) || Is(code, std::errc::not_a_directory))
      throw ComError(STG_E_FILENOTFOUND);
    throw ComError(ResultOf(std::system_error(code), STG_E_READFAULT));
  }
  std::optional<reg::FileVersion> version;
  try {
    version = reg::VersionOf(fd.get(), path);
  } catch (const std::system_error& e) {
    throw ComError(ResultOf(e, STG_E_READFAULT));
  }
  const FileStamp stamp = StampFrom(*version);
  // The source is sized by the stamp, so a read past that size fails rather than seeing later
  // growth of the file.
  return {std::make_shared<FileSource>(std::move(fd), static_cast<std::size_t>(stamp.size)), stamp};
}

std::optional<std::vector<cfb::Byte>> LoadFilePrefix(const std::string& path, std::size_t size) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::error_code code(errno, std::generic_category());
    // A missing file gives nullopt instead of an error; any other failure to open is raised.
    if (Is(code, std::errc::no_such_file_or_directory) || Is(code, std::errc::not_a_directory)) return std::nullopt;
    throw ComError(ResultOf(std::system_error(code), STG_E_READFAULT));
  }
  reg::UniqueFd owner(fd);
  std::vector<cfb::Byte> bytes(size);
  std::size_t got = 0;
  while (got < size) {
    ssize_t n = read(fd, bytes.data() + got, size - got);
    // End of file stops the loop early, and the vector is cut to what was read: a 100-byte file
    // asked for 512 bytes yields 100.
    if (n == 0) break;
    if (n < 0) {
      // An interrupted read is retried.
      if (errno == EINTR) continue;
      throw ComError(ResultOf(std::system_error(errno, std::generic_category()), STG_E_READFAULT));
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  try {
    std::optional<reg::FileVersion> version = reg::StatFile(path);
    if (!version) return std::nullopt;
    return StampFrom(*version);
  } catch (const std::system_error& e) {
    throw ComError(ResultOf(e, STG_E_READFAULT));
  }
}

namespace {

// Writes pieces into fd from offset: runs of bytes in memory gathered into as
// few writes as they allow, runs of files copied inside the kernel.
void WriteImagePieces(int fd, std::uint64_t offset, std::span<const cfb::ImagePiece> pieces, const std::string& path,
                      bool startWriteBack) {
  std::vector<std::string_view> memory;
  const auto writeMemory = [&] {
    // offset becomes the position that WritePieces returns, and the gathered runs are cleared so
    // they are written only once.
    offset = reg::WritePieces(fd, offset, memory, path, startWriteBack);
    memory.clear();
  };
  for (const cfb::ImagePiece& piece : pieces) {
    if (!piece.InFile()) {
      memory.emplace_back(reinterpret_cast<const char*>(piece.bytes.data()), piece.bytes.size());
      continue;
    }
    // Memory gathered so far is written before the file run, so the pieces land in image order.
    writeMemory();
    CopyFileBytes(piece.file.fd, piece.file.offset, fd, offset, piece.file.count, startWriteBack);
    offset += piece.file.count;
  }
  // Writes whatever memory follows the last file run.
  writeMemory();
}

// The stream file that already holds the image's first stream where the image
// puts it, so that the image can be completed around it: a file beside path
// that is no document yet.
SpillFile* InPlaceSpill(const std::string& path, const cfb::FileImage& image) {
  const std::span<const cfb::ImagePiece> pieces = image.Pieces();
  // Only an image that starts with a header piece exactly kBase long, followed by a spill file's
  // run from kBase, already has its stream where the image places it.
  if (pieces.size() < 2 || pieces[0].Size() != SpillFile::kBase) return nullptr;
  const cfb::FileRange& first = pieces[1].file;
  if (!pieces[1].InFile() || !first.spill || first.offset != SpillFile::kBase) return nullptr;
  // A spill file that is already placed is a document, and one that stands beside another path
  // cannot become this file.
  if (first.spill->placed() || first.spill->target() != path) return nullptr;
  return first.spill;
}

FileStamp Place(reg::Replacement& file, bool durable) {
  // Synced placement is asked for only when durable is set.
  return StampFrom(file.Place(durable ? reg::Durability::kSynced : reg::Durability::kUnsynced));
}

}  // namespace

FileStamp SaveFile(const std::string& path, const cfb::FileImage& image, bool durable) {
  try {
    const std::span<const cfb::ImagePiece> pieces = image.Pieces();
    if (SpillFile* spill = InPlaceSpill(path, image)) {
      // The first stream is in place: the rest of the file goes after it, the header before.
      reg::Replacement& file = spill->replacement();
      // With a stream of N bytes, the rest of the image is written from kBase+N and the header
      // from 0, so the stream's bytes are never copied.
      const std::uint64_t streamEnd = SpillFile::kBase + pieces[1].file.count;
      try {
        WriteImagePieces(file.fd(), streamEnd, pieces.subspan(2), file.temporary(), durable);
        WriteImagePieces(file.fd(), 0, pieces.first(1), file.temporary(), durable);
        return Place(file, durable);
      } catch (...) {
        // The stream's file is left holding the stream alone, as before.
        if (ftruncate(file.fd(), static_cast<off_t>(streamEnd)) != 0) {
          // It stays longer; the stream reads none of what lies past its bytes.
        }
        throw;
      }
    }
    reg::Replacement file(path);
    // Space for the whole image is reserved before any byte is written, and only for a durable
    // save.
    if (durable) ReserveSpace(file.fd(), 0, image.Size());
    WriteImagePieces(file.fd(), 0, pieces, file.temporary(), durable);
    return Place(file, durable);
  } catch (const std::system_error& e) {
    // A system error from any step above becomes a storage result, with STG_E_WRITEFAULT as the
    // fallback.
    throw ComError(ResultOf(e, STG_E_WRITEFAULT));
  }
}

void CheckReplaceable(const std::string& path) {
  struct stat st {};
  // A folder at path cannot be replaced by a file; a path where nothing exists passes this check.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw ComError(STG_E_ACCESSDENIED);
  std::string folder = std::filesystem::path(path).parent_path().string();
  // A bare file name lies in the current folder.
  if (folder.empty()) folder = ".";
  // Write and search permission on the folder are checked together, using the effective ids
  // (AT_EACCESS).
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    throw ComError(ResultOf(std::system_error(errno, std::generic_category()), STG_E_ACCESSDENIED));
}

void ClaimNewFile(const std::string& path) {
  // O_EXCL makes creation fail when any file is already there, so two callers cannot claim the
  // same name.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    // The empty file stays as the claim; its descriptor is not needed.
    close(fd);
    return;
  }
  std::error_code code(errno, std::generic_category());
  if (Is(code, std::errc::file_exists)) throw ComError(STG_E_FILEALREADYEXISTS);
  throw ComError(ResultOf(std::system_error(code), STG_E_WRITEFAULT));
}

std::string ClaimTemporaryFile() {
  // The process id and a counter shared across threads give each attempt a new name, for example
  // stg-1234-0.tmp and then stg-1234-1.tmp.
  static std::atomic<unsigned> counter{0};
  std::error_code ignored;
  auto folder = std::filesystem::temp_directory_path(ignored);
  // Falls back to /tmp when the temporary folder cannot be found.
  if (folder.empty()) folder = "/tmp";
  for (int attempt = 0;; ++attempt) {
    auto path = (folder / ("stg-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp")).string();
    try {
      ClaimNewFile(path);
      return path;
    } catch (const ComError& e) {
      // Only a name that is already taken is retried, up to 101 attempts in all; any other failure
      // is raised at once.
      if (e.hr() != STG_E_FILEALREADYEXISTS || attempt == 100) throw;
    }
  }
}

void RemoveFile(const std::string& path) noexcept {
  std::error_code ignored;
  // A missing file or a failed removal is ignored, which keeps the call noexcept.
  std::filesystem::remove(path, ignored);
}

std::string AbsolutePath(const std::string& path) {
  std::error_code ignored;
  auto absolute = std::filesystem::absolute(path, ignored);
  // When no absolute form can be made, the path is returned as given; otherwise its . and .. parts
  // are resolved lexically.
  return absolute.empty() ? path : absolute.lexically_normal().string();
}

}  // namespace ov::stg
