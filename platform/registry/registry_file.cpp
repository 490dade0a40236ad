// The registry file: where it lives, reading it through a cache that checks the
// file's identity at every call, and changing it under the writers' lock.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/process.h"
#include "platform/registry_tree.h"
#include "registry_file.h"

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
// and a parse per read would cost more than the object. A version is never
// changed once kept, so readers share it without copying.
class ParsedFileCache {
 public:
  // The kept version when path is still at version, else null.
  std::shared_ptr<const ParsedFile> Find(const std::string& path, const reg::FileVersion& version) {
    std::lock_guard guard(mutex_);
    if (!entry_ || entry_->path != path || entry_->file.version != version) return nullptr;
    return entry_;
  }

  std::shared_ptr<const ParsedFile> Keep(ParsedFile parsed) {
    auto kept = std::make_shared<const ParsedFile>(std::move(parsed));
    std::lock_guard guard(mutex_);
    entry_ = kept;
    return kept;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const ParsedFile> entry_;
};

ParsedFileCache& Cache() {
  static ParsedFileCache cache;
  return cache;
}

LONG ErrorFromSystem(const std::system_error& e, LONG otherwise) {
  int code = e.code().value();
  return code == EACCES || code == EPERM ? ERROR_ACCESS_DENIED : otherwise;
}

// The one empty registry that stands for a missing file.
std::shared_ptr<const ParsedFile> MissingFile() {
  static const auto missing = std::make_shared<const ParsedFile>();
  return missing;
}

// The version of the registry at path, parsed at most once per version.
std::shared_ptr<const ParsedFile> LoadFromFile(const std::string& path) {
  try {
    auto version = reg::StatFile(path);
    if (!version) return MissingFile();
    if (auto kept = Cache().Find(path, *version)) return kept;
    auto contents = reg::ReadFile(path);
    if (!contents) return MissingFile();
    ParsedFile parsed{path, std::move(contents->file), ERROR_SUCCESS, RegistryTree(), {}};
    // An empty file is an empty registry (a file made by touch, or emptied by
    // hand), not a damaged one that refuses every write.
    const bool blank = contents->text.find_first_not_of(" \t\r\n") == std::string::npos;
    try {
      if (!blank) parsed.tree.Apply(contents->text);
    } catch (const RegFormatError& e) {
      parsed.status = ERROR_REGISTRY_CORRUPT;
      parsed.error = path + ": " + e.what();
      parsed.tree = RegistryTree();
    }
    return Cache().Keep(std::move(parsed));
  } catch (const std::system_error& e) {
    auto failed = std::make_shared<ParsedFile>();
    failed->status = ErrorFromSystem(e, ERROR_CANTREAD);
    failed->error = e.what();
    return failed;
  }
}

// Answers the version last found at a path without a system call while the
// writers' count says no writer replaced the file since. A version changed
// by other means (an editor saving the file by hand) is noticed at the first
// look at the file after kRecheck.
class ChangeWatch {
 public:
  std::shared_ptr<const ParsedFile> Load(const std::string& path) {
    std::uint64_t count = 0;
    bool counted = false;
    {
      std::lock_guard guard(mutex_);
      if (!watched_ || watched_->path != path) watched_.emplace(path);
      Watched& w = *watched_;
      counted = w.counter && w.counter->Mapped();
      if (counted) count = w.counter->Load();  // before the look at the file, so a later write is missed by neither
      if (w.valid && counted && count == w.count && Clock::now() - w.checkedAt < kRecheck) return w.parsed;
    }
    std::shared_ptr<const ParsedFile> parsed = LoadFromFile(path);
    std::lock_guard guard(mutex_);
    if (!watched_ || watched_->path != path) return parsed;
    Watched& w = *watched_;
    if (parsed->status != ERROR_SUCCESS && parsed->status != ERROR_REGISTRY_CORRUPT) {
      w.valid = false;  // a failure to look is no version
      return parsed;
    }
    if (!counted) {
      // The count appears with the first write under the lock, which also
      // makes a new version: look for it again whenever the version changes.
      if (parsed != w.parsed) w.counter.emplace(path + ".lock");
      w.parsed = parsed;
      w.valid = false;  // no count was read before this look
      return parsed;
    }
    w.parsed = parsed;
    w.count = count;
    w.checkedAt = Clock::now();
    w.valid = true;
    return parsed;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kRecheck = std::chrono::seconds(1);

  struct Watched {
    explicit Watched(std::string p) : path(std::move(p)) {}
    std::string path;
    std::optional<reg::ChangeCount> counter;
    std::uint64_t count = 0;
    std::shared_ptr<const ParsedFile> parsed;  // the version found at the last look
    bool valid = false;                        // parsed may be answered while count holds
    Clock::time_point checkedAt;
  };

  std::mutex mutex_;
  std::optional<Watched> watched_;
};

ChangeWatch& Watch() {
  static ChangeWatch watch;
  return watch;
}

// The registry at path; out and *error are set only on their outcome.
LONG Load(const std::string& path, RegistryTree& out, std::string* error) {
  std::shared_ptr<const ParsedFile> parsed = LoadFromFile(path);
  if (parsed->status == ERROR_SUCCESS)
    out = parsed->tree;
  else if (error)
    *error = parsed->error;
  return parsed->status;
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

// The registry file's path written over out, in the room out already has: the
// shared registry is looked up at every class activation, and the environment
// may name another file between two of them.
void AssignRegistryFilePath(std::string& out) {
  if (const char* path = std::getenv("OV_REGISTRY"); path != nullptr && *path != '\0') {
    out.assign(path);
    return;
  }
  // The XDG base directory rules ignore a relative XDG_CONFIG_HOME.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/') {
    out.assign(config);
    out += '/';
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    out.assign(home);
    out += "/.config/";
  } else {
    out = HomeFolder() + "/.config/";
  }
  out += kRegistryFile;
}

}  // namespace

std::string RegistryFilePath() {
  std::string path;
  AssignRegistryFilePath(path);
  return path;
}

LONG ReadRegistry(RegistryTree& out, std::string* error) { return Load(RegistryFilePath(), out, error); }

namespace {

// The registry file's path, written into one string kept with its room for
// the reads that come at every class activation and every Reg* call; a read
// that finds it taken (by another thread) writes a string of its own. Kept
// for the process rather than per thread: the library may come with a server
// loaded at run time.
class CurrentPath {
 public:
  CurrentPath() : kept_(!Taken().test_and_set(std::memory_order_acquire)) {
    AssignRegistryFilePath(kept_ ? Kept() : own_);
  }
  ~CurrentPath() {
    if (kept_) Taken().clear(std::memory_order_release);
  }
  CurrentPath(const CurrentPath&) = delete;
  CurrentPath& operator=(const CurrentPath&) = delete;
  const std::string& get() const { return kept_ ? Kept() : own_; }

 private:
  // Never destroyed: a read may come from another object's destructor at exit.
  static std::string& Kept() {
    static std::string& path = *new std::string;
    return path;
  }
  static std::atomic_flag& Taken() {
    static std::atomic_flag taken = ATOMIC_FLAG_INIT;
    return taken;
  }

  const bool kept_;
  std::string own_;
};

}  // namespace

LONG ReadSharedRegistry(std::shared_ptr<const RegistryTree>& out, std::string* error) {
  const CurrentPath path;
  std::shared_ptr<const ParsedFile> parsed = Watch().Load(path.get());
  if (parsed->status != ERROR_SUCCESS) {
    if (error) *error = parsed->error;
    return parsed->status;
  }
  out = std::shared_ptr<const RegistryTree>(parsed, &parsed->tree);
  return ERROR_SUCCESS;
}

LONG reg::ReadCurrentRegistry(std::shared_ptr<const RegistryTree>& out) {
  const CurrentPath path;
  std::shared_ptr<const ParsedFile> parsed = LoadFromFile(path.get());
  if (parsed->status != ERROR_SUCCESS) return parsed->status;
  out = std::shared_ptr<const RegistryTree>(parsed, &parsed->tree);
  return ERROR_SUCCESS;
}

LONG EditRegistry(const std::function<void(RegistryTree&)>& edit, std::string* error) {
  const std::string path = RegistryFilePath();
  std::optional<reg::ExclusiveLock> lock;
  if (LONG status = LockForEdit(path, lock, error)) return status;
  RegistryTree before;
  if (LONG status = Load(path, before, error)) return status;
  RegistryTree after(before);
  edit(after);
  if (after == before) return ERROR_SUCCESS;
  LONG status = Store(path, std::move(after), error);
  if (status == ERROR_SUCCESS) lock->CountChange();
  return status;
}

}  // namespace ov
