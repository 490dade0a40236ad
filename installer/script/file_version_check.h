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

// Each part is compared on its own, not as one ordered number: a file 2.0 is
// older than a script's 1.5 (its minor 0 is below 5).
bool IsFileUpToDate(const std::string& installedPath, const FILETIME& scriptDate, WORD major, WORD minor, DWORD low);

}  // namespace ov::setup
