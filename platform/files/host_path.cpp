#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/files.h"

namespace {

std::mutex rootMutex;
std::optional<std::string> configuredRoot;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return i == a.size() && !b[i];
}

std::vector<std::string> SplitNames(const std::string& path, std::size_t from) {
  std::vector<std::string> names;
  std::string current;
  for (std::size_t i = from; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (!current.empty()) names.push_back(current);
      current.clear();
    } else {
      current += path[i];
    }
  }
  return names;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The entry of folder that name stands for: itself when it exists as written,
// else the first entry equal to it but for case; empty when there is none.
std::string FindEntry(const std::string& folder, const std::string& name) {
  struct stat info {};
  if (lstat(Join(folder, name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = readdir(dir)) {
    if (SameIgnoringCase(name, entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string HostCurrentDirectory() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (buffer.size() > (1u << 20)) return ".";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace

namespace ov {

void SetDriveRoot(const std::string& hostFolder) {
  std::lock_guard lock(rootMutex);
  configuredRoot = hostFolder;
}

std::string DriveRoot() {
  std::lock_guard lock(rootMutex);
  if (configuredRoot) return *configuredRoot;
  const char* env = std::getenv("OV_DRIVE_ROOT");
  return env && *env ? env : "/";
}

std::optional<std::string> HostPath(const std::string& windowsPath) {
  if (windowsPath.empty()) return std::nullopt;
  std::string base;
  std::size_t from = 0;
  if (windowsPath.size() >= 2 && windowsPath[1] == ':') {
    const char letter = Lower(windowsPath[0]);
    if (letter < 'a' || letter > 'z') return std::nullopt;
    base = Join(DriveRoot(), std::string(1, letter));
    from = 2;
  } else if (IsSeparator(windowsPath[0])) {
    if (windowsPath.size() >= 2 && IsSeparator(windowsPath[1])) return std::nullopt;
    base = "/";
  } else {
    base = HostCurrentDirectory();
  }
  std::string result = base;
  bool resolving = true;  // false once a name is missing: the rest stays as written
  std::vector<std::size_t> marks;
  for (const auto& name : SplitNames(windowsPath, from)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!marks.empty()) {
        result.resize(marks.back());
        marks.pop_back();
      }
      continue;
    }
    std::string entry = resolving ? FindEntry(result, name) : std::string();
    if (entry.empty()) {
      resolving = false;
      entry = name;
    } else {
      struct stat info {};
      if (lstat(Join(result, entry).c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return std::nullopt;
    }
    marks.push_back(result.size());
    result = Join(result, entry);
  }
  return result;
}

std::string CurrentDirectory() {
  const std::string host = HostCurrentDirectory();
  std::string root = DriveRoot();
  if (!root.empty() && root.back() != '/') root += '/';
  if (host.size() >= root.size() + 1 && host.compare(0, root.size(), root) == 0) {
    const char letter = host[root.size()];
    const bool endsThere = host.size() == root.size() + 1 || host[root.size() + 1] == '/';
    if (letter >= 'a' && letter <= 'z' && endsThere) {
      std::string windows = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":";
      std::string rest = host.substr(root.size() + 1);
      if (rest.empty()) rest = "/";
      for (char& c : rest) {
        if (c == '/') c = '\\';
      }
      return windows + rest;
    }
  }
  return host;
}

bool PathExists(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  struct stat info {};
  return host && lstat(host->c_str(), &info) == 0 && !S_ISLNK(info.st_mode);
}

bool IsDirectoryPath(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  struct stat info {};
  return host && lstat(host->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectoryPath(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  return host && mkdir(host->c_str(), 0777) == 0;
}

bool RemoveDirectoryPath(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  return host && rmdir(host->c_str()) == 0;
}

}  // namespace ov
