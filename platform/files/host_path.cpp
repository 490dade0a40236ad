#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace {

std::mutex rootMutex;
std::optional<std::string> configuredRoot;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

// A folder's names folded to lower case, kept while the folder's change time
// stays as it was when listed: a program that saves many documents into one
// folder would otherwise list it once per new name it looks up.
struct FolderNames {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  // File times move in coarse ticks: a listing taken in the same tick as the
  // folder's last change may miss an entry made a moment later in that tick,
  // so it is used once and listed again.
  bool settled = false;
  std::unordered_map<std::string, std::string> byFolded;  // first entry listed per folded name
};

constexpr std::size_t kMaxCachedFolders = 64;
std::mutex listingMutex;
std::unordered_map<std::string, FolderNames> listings;

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = Lower(c);
  return folded;
}

bool SameVersion(const FolderNames& names, const struct stat& info) {
  return names.settled && names.device == info.st_dev && names.inode == info.st_ino &&
         names.modified.tv_sec == info.st_mtim.tv_sec && names.modified.tv_nsec == info.st_mtim.tv_nsec;
}

std::optional<FolderNames> ListFolder(const std::string& folder, const struct stat& info) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const auto nanos = [](const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  constexpr std::int64_t kTickAllowance = 100'000'000;
  FolderNames names{info.st_dev, info.st_ino, info.st_mtim, nanos(now) - nanos(info.st_mtim) > kTickAllowance, {}};
  while (const dirent* entry = readdir(dir)) names.byFolded.try_emplace(Folded(entry->d_name), entry->d_name);
  closedir(dir);
  return names;
}

// The entry of folder that name stands for: itself when it exists as written,
// else the first entry equal to it but for case; empty when there is none.
std::string FindEntry(const std::string& folder, const std::string& name) {
  struct stat info {};
  if (lstat(Join(folder, name).c_str(), &info) == 0) return name;
  const std::string key = folder.empty() ? "." : folder;
  if (stat(key.c_str(), &info) != 0) return {};
  std::lock_guard lock(listingMutex);
  auto cached = listings.find(key);
  if (cached == listings.end() || !SameVersion(cached->second, info)) {
    auto names = ListFolder(key, info);
    if (!names) return {};
    if (cached == listings.end() && listings.size() >= kMaxCachedFolders) listings.clear();
    cached = listings.insert_or_assign(key, std::move(*names)).first;
  }
  const auto found = cached->second.byFolded.find(Folded(name));
  return found == cached->second.byFolded.end() ? std::string() : found->second;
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
  if (!host || mkdir(host->c_str(), 0777) != 0) return false;
  NoteEntryCreated(*host);
  return true;
}

void NoteEntryCreated(const std::string& hostPath) {
  const std::size_t slash = hostPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  struct stat info {};
  std::lock_guard lock(listingMutex);
  const auto cached = listings.find(folder);
  if (cached == listings.end()) return;
  if (name.empty() || stat(folder.c_str(), &info) != 0) {
    listings.erase(cached);
    return;
  }
  // The folder now differs from its listing by this entry alone, unless
  // another process changed it in the same moment: a race Windows has too.
  cached->second.byFolded.try_emplace(Folded(name), name);
  cached->second.modified = info.st_mtim;
  cached->second.device = info.st_dev;
  cached->second.inode = info.st_ino;
  cached->second.settled = true;
}

bool RemoveDirectoryPath(const std::string& windowsPath) {
  const auto host = HostPath(windowsPath);
  return host && rmdir(host->c_str()) == 0;
}

}  // namespace ov
