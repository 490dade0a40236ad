/*
 * Reads an installed file's last-write time and version through the platform layer, and compares
 * them with the version and date that a script line names.
 */
#include "file_version_check.h"

#include <tuple>

#include "platform/files.h"

namespace ov::setup {

std::optional<FileVersionData> GetFileVersionData(const std::string& path) {
  const auto lastWrite = ov::LastWriteTime(path);
  if (!lastWrite) return std::nullopt;
  FileVersionData data;
  data.lastWrite = *lastWrite;
  if (const auto version = ov::ReadFileVersion(path)) {
    // mostSignificant holds major in its high 16 bits and minor in its low 16, so 0x00020005 gives
    // 2.5.
    data.major = static_cast<WORD>(version->mostSignificant >> 16);
    data.minor = static_cast<WORD>(version->mostSignificant & 0xFFFF);
    data.low = version->leastSignificant;
  }
  return data;
}

bool IsFileUpToDate(const std::string& installedPath, const FILETIME& scriptDate, WORD major, WORD minor, DWORD low) {
  const auto installed = GetFileVersionData(installedPath);
  // A missing file is never up to date.
  if (!installed) return false;
  const auto wanted = std::make_tuple(major, minor, low);
  const auto present = std::make_tuple(installed->major, installed->minor, installed->low);
  // Tuple comparison is lexicographic: wanted 1.5.0 against installed 2.0.0 gives true, up to
  // date.
  if (wanted != present) return wanted < present;
  // For equal versions, the file is up to date when the script's date is not later than its last
  // write, so a zero script date always passes.
  return CompareFileTime(&scriptDate, &installed->lastWrite) <= 0;
}

}  // namespace ov::setup
