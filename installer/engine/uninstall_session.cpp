#include "uninstall_session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <unordered_set>

#include "component_registration.h"
#include "install_paths.h"
#include "installation_search.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/setupapi.h"
#include "product_record.h"
#include "run_status.h"
#include "script_tokens.h"
#include "setup_session.h"
#include "shared_files.h"
#include "uninstall_cleanup.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

int ReadNumber(std::string& rest) { return ParseScriptNumber(SplitKeyword(rest, " ")); }

struct QueueCloser {
  void operator()(void* queue) const { SetupCloseFileQueue(queue); }
};

// The folders the installation recorded as its own; without a record, those
// strictly below the directories the removed files were installed into.
class RemovableFolders {
 public:
  RemovableFolders(const std::string& appName, const std::vector<std::string>& roots) {
    if (!appName.empty()) {
      const std::string key = UninstallKey(appName) + "\\" + kCreatedDirectoriesKey;
      recorded_ = RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &record_) == ERROR_SUCCESS;
    }
    for (const auto& root : roots) {
      std::string upper = UpperCase(root);
      if (upper.empty()) continue;
      if (upper.back() != '\\' && upper.back() != '/') upper += '\\';
      roots_.push_back(std::move(upper));
    }
  }
  ~RemovableFolders() {
    if (recorded_) RegCloseKey(record_);
  }
  RemovableFolders(const RemovableFolders&) = delete;
  RemovableFolders& operator=(const RemovableFolders&) = delete;

  bool operator()(const std::string& directory) const {
    if (recorded_) return RegQueryValueExA(record_, directory.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    const std::string upper = UpperCase(directory);
    for (const auto& root : roots_) {
      if (upper.size() > root.size() && upper.compare(0, root.size(), root) == 0) return true;
    }
    return false;
  }

 private:
  HKEY record_ = nullptr;
  bool recorded_ = false;
  std::vector<std::string> roots_;
};

std::vector<std::string> RecordedFolders(const std::string& appName) {
  std::vector<std::string> folders;
  if (!IsEntryName(appName)) return folders;
  const std::string key = UninstallKey(appName) + "\\" + kCreatedDirectoriesKey;
  HKEY record = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &record) != ERROR_SUCCESS) return folders;
  for (DWORD index = 0;; ++index) {
    std::vector<char> name(32768);
    DWORD length = static_cast<DWORD>(name.size());
    if (RegEnumValueA(record, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    folders.emplace_back(name.data(), length);
  }
  RegCloseKey(record);
  return folders;
}

// The default callback of the file queue, with a note of every file whose
// deletion ended without an error.
struct DeletionWatch {
  void* defaultContext;
  std::unordered_set<std::string> deleted;
};

UINT WatchDeletions(void* context, UINT notification, UINT_PTR param1, UINT_PTR param2) {
  auto& watch = *static_cast<DeletionWatch*>(context);
  if (notification == SPFILENOTIFY_ENDDELETE) {
    const auto* paths = reinterpret_cast<const FILEPATHS_A*>(param1);
    if (paths && paths->Target && paths->Win32Error == ERROR_SUCCESS) watch.deleted.insert(paths->Target);
  }
  return SetupDefaultQueueCallbackA(watch.defaultContext, notification, param1, param2);
}

}  // namespace

UninstallSession::UninstallSession(UninstallOptions options) : options_(std::move(options)) {
  InitRootDirTable(rootDirs_);
}

UninstallSession::~UninstallSession() = default;
UninstallSession::UninstallSession(UninstallSession&&) noexcept = default;

UninstallResult UninstallSession::RunUninstall() {
  // The directories the installation was given through D0 to D24 are found
  // the same way again.
  PrepareRootDirsForRun(rootDirs_);
  fromEnvironment_.assign(kRootDirCount, false);
  for (int n = 0; n < kRootDirCount; ++n) {
    fromEnvironment_[static_cast<std::size_t>(n)] = ov::GetEnv(("D" + std::to_string(n)).c_str()).size() > 1;
  }
  step_ = 0;
  const int registrationFailuresBefore = RegistrationFailures();
  removals_.clear();
  removed_.clear();
  roots_.clear();
  lowered_.clear();
  left_.clear();

  const auto script = ov::ReadFileBytes(options_.scriptPath);
  if (!script) return UninstallResult::ScriptUnreadable;
  // Without its entry the product is not installed (or was uninstalled
  // already): its files, if any, are not the script's to take, and the
  // shared-file counts belong to the products still installed.
  const std::string product = ReadScriptAppName(options_.scriptPath).value_or("");
  record_ = std::make_unique<ProductRecord>(product);
  if (!record_->Exists()) {
    ReportNotInstalled(product);
    return UninstallResult::NotInstalled;
  }
  for (const auto& text : SplitScriptLines(*script)) {
    std::string rest = text;
    const std::string keyword = SplitKeyword(rest, " ");
    Interpret(keyword, rest);
  }
  AdvanceStep(4);
  AdvanceStep(8);
  RemoveEmptiedFolders();
  for (auto& entry : removals_) {
    if (std::find(left_.begin(), left_.end(), entry.target) == left_.end()) removed_.push_back(std::move(entry));
  }
  removals_.clear();
  record_.reset();
  if (!left_.empty()) {
    // Files that stay can still be uninstalled later: the entry and what it
    // records of them stay too.
    KeepRecordOfWhatIsLeft();
    for (const auto& path : left_) {
      std::fprintf(stderr, "OVInstaller: %s could not be removed; it stays recorded for the next uninstall\n",
                   path.c_str());
    }
    const std::string text = "Uninstallation is not complete: " + std::to_string(left_.size()) +
                             (left_.size() == 1 ? " file" : " files") + " could not be removed (" + left_.front() +
                             (left_.size() > 1 ? ", ..." : "") + ")";
    std::fprintf(stderr, "OVInstaller: %s\n", text.c_str());
    MessageBoxA(owner_, text.c_str(), kInstallerTitle, MB_OK | MB_ICONERROR);
    return UninstallResult::Incomplete;
  }
  if (IsEntryName(appName_)) DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallKey(appName_));
  // Standard error has named each component.
  const bool unregistered = RegistrationFailures() == registrationFailuresBefore;
  MessageBoxA(owner_,
              unregistered ? "Uninstallation is completed"
                           : "Uninstallation is completed, but a component could not be unregistered",
              kInstallerTitle, MB_OK);
  return UninstallResult::Completed;
}

void UninstallSession::KeepRecordOfWhatIsLeft() {
  if (!IsEntryName(appName_)) return;
  const std::string record = UninstallKey(appName_) + "\\" + kSharedFilesKey;
  for (const auto& path : lowered_) {
    if (std::find(left_.begin(), left_.end(), path) != left_.end()) {
      IncrementSharedDll(path);  // still in place, and still this product's use
    } else {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, record.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, path.c_str());
        RegCloseKey(key);
      }
    }
  }
}

void UninstallSession::ReportNotInstalled(const std::string& product) const {
  const std::string text =
      product.empty() ? "The script " + options_.scriptPath + " names no product (no AppName line); nothing was removed"
                      : product + " is not installed (there is no uninstall entry HKEY_LOCAL_MACHINE\\" +
                            UninstallKey(product) + "); nothing was removed";
  std::fprintf(stderr, "OVInstaller: %s\n", text.c_str());
  MessageBoxA(owner_, text.c_str(), kInstallerTitle, MB_OK);
}

void UninstallSession::Interpret(const std::string& keyword, std::string& rest) {
  if (keyword == "AppName") {
    DoAppName(rest);
  } else if (keyword == "SetDirAs") {
    DoSetDirAs(rest);
  } else if (keyword == "SetDirSameAs") {
    DoSetDirSameAs(rest);
  } else if (keyword == "File") {
    DoFile(rest);
  } else if (keyword == "SetEnv" || keyword == "ODBC") {
    AdvanceStep(3);
  }
  // Everything else was the installation's business only.
}

void UninstallSession::DoAppName(std::string& rest) {
  std::string name = ParseScriptValue(rest);
  std::string prefix = ParseScriptValue(rest);
  const int index = ParseScriptNumber(rest);
  if (!Entry(index, kRootDirCount)) return;
  appName_ = std::move(name);
  prefix_ = std::move(prefix);
  scriptDirIndex_ = index;
  caption_ = "Uninstalling " + appName_;
  if (captionHandler_) captionHandler_(caption_);
}

void UninstallSession::DoSetDirAs(std::string& rest) {
  AdvanceStep(2);
  const int index = ReadNumber(rest);
  const std::string name = ParseScriptValue(rest);
  const std::string defaultDirectory = ParseScriptValue(rest);
  ParseScriptValue(rest);  // the description
  std::string* entry = Entry(index, kRootDirCount);
  if (!entry) return;
  if (record_->HasDirectories()) {
    // The installation said where it installed: nothing to look for.
    if (const auto recorded = record_->Directory(index)) *entry = *recorded;
  } else if (!fromEnvironment_[static_cast<std::size_t>(index)]) {
    std::string found;
    if (!FileExists(JoinPath(defaultDirectory, name)) && AskForSearch()) {
      for (const char* drive : {"C:\\", "D:\\"}) {
        if (FindExistingInstallation(drive, name, found, "", nullptr)) break;
        found.clear();
      }
    }
    *entry = found.empty() ? defaultDirectory : found;
  }
  ExpandRootDirMacros(rootDirs_);
}

// Searching the drives finds any folder that holds a file of that name (a
// backup, another copy) and deletes the script's files there: only a person
// may choose it, so no answer is assumed for one (No is the default) and an
// automatic run does not ask.
bool UninstallSession::AskForSearch() {
  if (options_.autoMode) return false;
  return MessageBoxA(owner_, "Do you want this program to find an existing installation ?", kInstallerTitle,
                     MB_YESNOCANCEL | MB_DEFBUTTON2) == IDYES;
}

void UninstallSession::DoSetDirSameAs(std::string& rest) {
  AdvanceStep(2);
  const int index = ReadNumber(rest);
  const std::string tail = ParseScriptValue(rest);
  const int other = ParseScriptNumber(ParseScriptValue(rest));
  std::string* entry = Entry(index, kRootDirCount);
  if (!entry || !Entry(other, kRootDirCount)) return;
  if (other == index && !entry->empty()) {
    // The entry's own reference stands for what the entry held until now.
    *entry += "\\" + tail;
  } else {
    *entry = "%" + std::to_string(other) + "%\\" + tail;
  }
  ExpandRootDirMacros(rootDirs_);
}

void UninstallSession::DoFile(std::string& rest) {
  const int index = ReadNumber(rest);
  for (int skipped = 0; skipped < 6; ++skipped) SplitKeyword(rest, " ");  // word, date, version, word
  const bool registerFlag = ReadNumber(rest) == 1;
  const std::string relative = ParseScriptValue(rest);
  const auto root = FileRoot(index);
  // Nothing outside the product's directory is deleted on a script's word.
  if (!root || root->empty() || relative.empty() || !StaysInside(relative)) return;
  const std::string target = JoinPath(*root, relative);
  if (record_->Kept(target)) {
    std::fprintf(stderr, "OVInstaller: %s was there before the installation and is not removed\n", target.c_str());
    return;
  }
  const bool shared = index == 0 || index == 10 || index == 11 || !WildcardMatch(relative, prefix_ + "*");
  if (shared) {
    // A count this product never raised is another product's to lower.
    if (record_->HasDirectories() && !record_->CountedShared(target)) return;
    lowered_.push_back(target);
    if (!DecrementSharedDll(target)) return;
  }
  if (!FileExists(target)) {
    std::fprintf(stderr, "OVInstaller: %s is not there; it is not looked for elsewhere\n", target.c_str());
    return;
  }
  removals_.push_back({relative, target, registerFlag, false});
  roots_.push_back(*root);
}

std::optional<std::string> UninstallSession::FileRoot(int index) {
  if (index < 0 || index >= kRootDirCount) return std::nullopt;
  if (record_->HasDirectories()) return record_->Directory(index);
  return rootDirs_[static_cast<std::size_t>(index)];
}

void UninstallSession::AdvanceStep(int step) {
  if (step_ >= step) return;
  if (step_ < 5 && step > 7) RemoveInstalledFiles();
  if (stepHandler_) stepHandler_(step_, step);
  step_ = step;
}

void UninstallSession::RemoveInstalledFiles() {
  for (const auto& entry : removals_) UnregisterComponent(entry.target, entry.registerFlag);
  AdvanceStep(5);
  std::unique_ptr<void, QueueCloser> queue(SetupOpenFileQueue());
  // The running program goes last, and only when it is one of the product's
  // own files (never a copy run from elsewhere, such as a build tree).
  bool ownProgramInstalled = false;
  std::string ownTarget;
  for (const auto& entry : removals_) {
    if (IsOwnProgram(entry.target)) {
      ownProgramInstalled = true;
      ownTarget = entry.target;
      continue;
    }
    SetupQueueDeleteA(queue.get(), entry.target.c_str(), nullptr);
  }
  if (ownProgramInstalled) SetupQueueDeleteA(queue.get(), options_.ownProgram.c_str(), nullptr);
  DeletionWatch watch{SetupInitDefaultQueueCallback(owner_), {}};
  SetupCommitFileQueueA(owner_, queue.get(), WatchDeletions, &watch);
  SetupTermDefaultQueueCallback(watch.defaultContext);
  queue.reset();
  // A deletion put off until the next start counts as done; one that failed,
  // was skipped or never came (the commit aborted) leaves the file.
  for (const auto& entry : removals_) {
    const std::string& deleted = IsOwnProgram(entry.target) ? options_.ownProgram : entry.target;
    if (!watch.deleted.contains(deleted) && FileExists(entry.target)) left_.push_back(entry.target);
  }
  // The running program goes at the next start; so do the folders the
  // installation made for it, which it keeps from being empty until then.
  if (ownProgramInstalled && FileExists(ownTarget)) {
    std::set<std::string> made;
    for (const auto& folder : RecordedFolders(appName_)) made.insert(UpperCase(folder));
    for (std::string folder = GetDirectoryPart(ownTarget); made.contains(UpperCase(folder));
         folder = GetDirectoryPart(folder)) {
      MoveFileExA(folder.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
  }
  AdvanceStep(6);
  AdvanceStep(7);
}

bool UninstallSession::IsOwnProgram(const std::string& target) const {
  if (options_.ownProgram.empty()) return false;
  const auto own = ov::HostPath(options_.ownProgram);
  const auto installed = ov::HostPath(target);
  if (!own || !installed) return false;
  std::error_code error;
  const bool same = std::filesystem::equivalent(*own, *installed, error);
  return !error && same;
}

void UninstallSession::RemoveEmptiedFolders() {
  std::vector<std::string> folders;
  std::unordered_set<std::string> seen;
  for (const auto& entry : removals_) {
    std::string folder = GetDirectoryPart(entry.target);
    if (seen.insert(folder).second) folders.push_back(std::move(folder));
  }
  // Folders the installation made and left without a file (a run stopped
  // before its copies) go too, the deepest first.
  std::vector<std::string> made = RecordedFolders(appName_);
  std::sort(made.begin(), made.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (auto& folder : made) {
    if (seen.insert(folder).second) folders.push_back(std::move(folder));
  }
  const RemovableFolders removable(appName_, roots_);
  for (const auto& folder : folders) {
    // What a killed copy of the installation left there is the installation's.
    if (removable(folder)) ov::RemoveStaleCopyTemporaries(folder);
    if (IsDirectoryEmpty(folder)) RemoveEmptyDirectories(folder, std::ref(removable));
  }
}

std::string* UninstallSession::Entry(int index, int count) {
  if (index < 0 || index >= count) return nullptr;
  return &rootDirs_[static_cast<std::size_t>(index)];
}

}  // namespace ov::setup
