#pragma once
// The file under a compound file, with failures as storage results. A file
// is read as its parts are asked for and replaced whole: written beside the target, synced, and
// renamed over it, so a crash leaves the previous version or the new one.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cfb_format.h"
#include "file_image.h"
#include "file_source.h"

namespace ov::stg {

// What tells one version of a file from another (device, inode, size, time).
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

struct LoadedFile {
  std::shared_ptr<FileSource> source;  // the file, open, its bytes read as they are asked for
  FileStamp stamp;
};

// STG_E_FILENOTFOUND when there is no file, STG_E_ACCESSDENIED when it may
// not be read, STG_E_READFAULT when reading fails.
LoadedFile LoadFile(const std::string& path);
// At most size bytes from the start; nullopt when there is no file.
std::optional<std::vector<cfb::Byte>> LoadFilePrefix(const std::string& path, std::size_t size);
// nullopt when there is no file.
std::optional<FileStamp> StampOf(const std::string& path);
// Replaces the file (or makes it) with the image's bytes, synced to the disk
// before it takes the name unless durable is false. When the image's first
// stream lies in a stream file beside path already (see SpillFile), that file
// is completed around it and becomes the new version. STG_E_PATHNOTFOUND,
// STG_E_ACCESSDENIED, STG_E_MEDIUMFULL or STG_E_WRITEFAULT on failure, which
// leaves the previous file as it was.
FileStamp SaveFile(const std::string& path, const cfb::FileImage& image, bool durable = true);
// Whether the file at path could be replaced now: STG_E_ACCESSDENIED when it
// is a folder or its folder takes no new files, STG_E_PATHNOTFOUND when the
// folder is missing.
void CheckReplaceable(const std::string& path);
// Makes an empty file where there is none, so that no one else takes the
// name; STG_E_FILEALREADYEXISTS when there is one.
void ClaimNewFile(const std::string& path);
// Makes an empty file with a new name in the temporary folder; answers its path.
std::string ClaimTemporaryFile();
void RemoveFile(const std::string& path) noexcept;
// The absolute form of a path, as Stat reports the file of a root storage.
std::string AbsolutePath(const std::string& path);

}  // namespace ov::stg
