#pragma once
// Windows paths over the host's file system, for the programs that install
// files. Paths stay in their Windows form ("C:\Program Files\App") until they
// reach these calls, which translate them:
//   - a drive letter names a folder of the drive root: C: is <root>/c
//     (the root comes from SetDriveRoot, else OV_DRIVE_ROOT, else "/");
//   - both '\' and '/' separate; a relative path starts at the current directory;
//     a path that starts with one separator is a host path, two (UNC) name nothing;
//   - each name is matched against the folder's entries without regard to the
//     case of ASCII letters (an exact match wins);
//   - symbolic links are never followed: a path through one names nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/export.h"
#include "platform/wintypes.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

// Fails (FALSE) for dates outside 1601 to 30827 or fields out of range; the day
// of the week is not read.
OV_PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, FILETIME* lpFileTime);
OV_PLATFORM_API LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

namespace ov {

OV_PLATFORM_API void SetDriveRoot(const std::string& hostFolder);
OV_PLATFORM_API std::string DriveRoot();

// The host path that a Windows path names, or nothing when it passes through a
// symbolic link or names a drive that is not a letter. Missing trailing names
// are kept as written.
OV_PLATFORM_API std::optional<std::string> HostPath(const std::string& windowsPath);
// The current directory in Windows form ("C:\Work" when it lies under a drive
// folder; the host path otherwise).
OV_PLATFORM_API std::string CurrentDirectory();

OV_PLATFORM_API bool PathExists(const std::string& windowsPath);
OV_PLATFORM_API bool IsDirectoryPath(const std::string& windowsPath);
OV_PLATFORM_API std::optional<FILETIME> LastWriteTime(const std::string& windowsPath);
// Sets the last-write time (fixtures and copies keep the source's time).
OV_PLATFORM_API bool SetLastWriteTime(const std::string& windowsPath, const FILETIME& time);
OV_PLATFORM_API bool CreateDirectoryPath(const std::string& windowsPath);
// Tells the name lookup that this process has just made the entry at a host
// path, so a folder it keeps listed stays current without being listed again.
// Entries made by others are found when the folder's change time moves.
OV_PLATFORM_API void NoteEntryCreated(const std::string& hostPath);
// Removes an empty folder; false when it is missing, not empty or not a folder.
OV_PLATFORM_API bool RemoveDirectoryPath(const std::string& windowsPath);

// '*' matches any run of characters, '?' any one (unless questionMark is false:
// then it is an ordinary character); other characters match themselves or
// differ only in the case of an ASCII letter.
OV_PLATFORM_API bool MatchesWildcard(const std::string& text, const std::string& pattern, bool questionMark = true);

// The whole content of a file; nothing when it cannot be read.
OV_PLATFORM_API std::optional<std::string> ReadFileBytes(const std::string& windowsPath);

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  FILETIME lastWrite{};
};
// The entries of a folder whose names match the pattern, as the host lists them
// ("." and ".." first, as Windows answers them; symbolic links left out).
// Nothing when the folder cannot be read.
OV_PLATFORM_API std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& windowsFolder,
                                                                         const std::string& pattern = "*");

// Version information: a binary carries it as a version blob, the marker
// "OV-VERSION-BLOB\0" followed by the most and least significant 32-bit parts,
// little-endian; the first blob of the file counts.
struct FileVersion {
  DWORD mostSignificant = 0;   // major << 16 | minor
  DWORD leastSignificant = 0;  // build << 16 | revision
};
OV_PLATFORM_API std::string MakeVersionBlob(const FileVersion& version);
OV_PLATFORM_API std::optional<FileVersion> ReadFileVersion(const std::string& windowsPath);
// The version the platform's own binaries carry.
OV_PLATFORM_API FileVersion PlatformVersion();

}  // namespace ov
