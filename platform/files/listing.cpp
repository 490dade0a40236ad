/*
 * Lists a Windows-style folder through its host path, keeping only names that match a case-folding
 * wildcard, and returns each entry's name, directory flag and modification time. It returns
 * nullopt when the path does not translate or is not a real directory.
 */
#include <dirent.h>
#include <sys/stat.h>

#include "files_internal.h"
#include "platform/files.h"

namespace ov {

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& windowsFolder, const std::string& pattern) {
  const auto host = HostPath(windowsFolder);
  struct stat folderInfo {};
  // lstat rather than stat, so a folder that is itself a symbolic link is refused.
  if (!host || lstat(host->c_str(), &folderInfo) != 0 || !S_ISDIR(folderInfo.st_mode)) return std::nullopt;
  DIR* dir = opendir(host->c_str());
  if (!dir) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  // The two dot entries are added first, both stamped with the listed folder's own time, because
  // readdir's copies of them are skipped below.
  for (const char* dots : {".", ".."}) {
    if (MatchesWildcard(dots, pattern)) entries.push_back({dots, true, files::FileTimeOf(folderInfo.st_mtim)});
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !MatchesWildcard(name, pattern)) continue;
    struct stat info {};
    const std::string full = *host + (host->back() == '/' ? "" : "/") + name;
    // Symbolic links, and entries that vanish between readdir and lstat, are left out.
    if (lstat(full.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) continue;
    entries.push_back({name, S_ISDIR(info.st_mode), files::FileTimeOf(info.st_mtim)});
  }
  closedir(dir);
  return entries;
}

}  // namespace ov
