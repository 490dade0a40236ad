#pragma once
// Whether an installed file is at least the version and date a script names.
#include <optional>
#include <string>

#include "platform/wintypes.h"

namespace ov::setup {

struct FileVersionData {
  FILETIME lastWrite{};
  WORD major = 0;
  WORD minor = 0;
  DWORD low = 0;
};

// The file's last-write time and version (0 without version information);
// nothing when the file does not exist.
std::optional<FileVersionData> GetFileVersionData(const std::string& path);

// The version is compared as one ordered number (major, minor, low part): a
// file 2.0 is newer than a script's 1.5. Only for the same version does the
// date decide: a script dated later than the file's last write wants it
// copied.
bool IsFileUpToDate(const std::string& installedPath, const FILETIME& scriptDate, WORD major, WORD minor, DWORD low);

}  // namespace ov::setup
