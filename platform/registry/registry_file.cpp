// The registry file: where it lives, reading it through a cache that checks the
// file's identity at every call, and changing it under the writers' lock.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "atomic_file.h"
#include "platform/process.h"
#include "platform/registry_tree.h"

namespace ov {
namespace {

constexpr const char* kRegistryFile = "orvane/registry.reg";

std::string HomeFolder() {
  std::string home = GetEnv("HOME");
  if (!home.empty()) return home;
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return ".";
}

// A parsed version of the registry file, or the reason it could not be parsed.
struct ParsedFile {
  std::string path;
  reg::OpenFile file;  // kept open so that its identity stays unique (see FileVersion)
  LONG status = ERROR_SUCCESS;
  RegistryTree tree;
  std::string error;
};

// The last parsed version; every object creation reads the registry,
// and a parse per read would cost more than the object.
class ParsedFileCache {
 public:
  // True, with the results filled in, when path is still at version.
  bool Find(const std::string& path, const reg::FileVersion& version, LONG& status, RegistryTree& tree,
            std::string& error) {
    std::lock_guard guard(mutex_);
    if (!entry_ || entry_->path != path || entry_->file.version != version) return false;
    status = entry_->status;
    tree = entry_->tree;
    error = entry_->error;
    return true;
  }

  void Keep(ParsedFile parsed) {
    std::lock_guard guard(mutex_);
    entry_ = std::move(parsed);
  }

 private:
  std::mutex mutex_;
  std::optional<ParsedFile> entry_;
};

ParsedFileCache& Cache() {
  static ParsedFileCache cache;
  return cache;
}

LONG ErrorFromSystem(const std::system_error& e, LONG otherwise) {
  int code = e.code().value();
  return code == EACCES || code == EPERM ? ERROR_ACCESS_DENIED : otherwise;
}

// The registry at path; out and *error are set only on their outcome.
LONG Load(const std::string& path, RegistryTree& out, std::string* error) {
  LONG status = ERROR_SUCCESS;
  RegistryTree tree;
  std::string message;
  try {
    auto version = reg::StatFile(path);
    if (version && !Cache().Find(path, *version, status, tree, message)) {
      if (auto contents = reg::ReadFile(path)) {
        try {
          tree.Apply(contents->text);
        } catch (const RegFormatError& e) {
          status = ERROR_REGISTRY_CORRUPT;
          message = path + ": " + e.what();
          tree = RegistryTree();
        }
        Cache().Keep({path, std::move(contents->file), status, tree, message});
      }
    }
  } catch (const std::system_error& e) {
    status = ErrorFromSystem(e, ERROR_CANTREAD);
    message = e.what();
  }
  if (status == ERROR_SUCCESS)
    out = std::move(tree);
  else if (error)
    *error = std::move(message);
  return status;
}

// Creates the folder of path and takes the writers' lock beside the file.
LONG LockForEdit(const std::string& path, std::optional<reg::ExclusiveLock>& lock, std::string* error) {
  try {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    lock.emplace(path + ".lock");
    return ERROR_SUCCESS;
  } catch (const std::system_error& e) {
    if (error) *error = e.what();
    return ErrorFromSystem(e, ERROR_CANTWRITE);
  }
}

LONG Store(const std::string& path, RegistryTree tree, std::string* error) {
  try {
    reg::OpenFile file = reg::ReplaceFile(path, tree.Export());
    // This process wrote that version, so it need not parse it again.
    Cache().Keep({path, std::move(file), ERROR_SUCCESS, std::move(tree), {}});
    return ERROR_SUCCESS;
  } catch (const std::system_error& e) {
    if (error) *error = e.what();
    return ErrorFromSystem(e, ERROR_CANTWRITE);
  }
}

}  // namespace

std::string RegistryFilePath() {
  if (std::string path = GetEnv("OV_REGISTRY"); !path.empty()) return path;
  // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  if (std::string config = GetEnv("XDG_CONFIG_HOME"); config.starts_with('/')) return config + "/" + kRegistryFile;
  return HomeFolder() + "/.config/" + kRegistryFile;
}

LONG ReadRegistry(RegistryTree& out, std::string* error) { return Load(RegistryFilePath(), out, error); }

LONG EditRegistry(const std::function<void(RegistryTree&)>& edit, std::string* error) {
  const std::string path = RegistryFilePath();
  std::optional<reg::ExclusiveLock> lock;
  if (LONG status = LockForEdit(path, lock, error)) return status;
  RegistryTree before;
  if (LONG status = Load(path, before, error)) return status;
  RegistryTree after(before);
  edit(after);
  if (after == before) return ERROR_SUCCESS;
  return Store(path, std::move(after), error);
}

}  // namespace ov
