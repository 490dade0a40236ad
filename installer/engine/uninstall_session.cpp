#include "uninstall_session.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "component_registration.h"
#include "install_paths.h"
#include "installation_search.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/setupapi.h"
#include "product_record.h"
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
  removals_.clear();
  removed_.clear();
  roots_.clear();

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
  removed_ = std::move(removals_);
  removals_.clear();
  if (IsEntryName(appName_)) DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallKey(appName_));
  record_.reset();
  MessageBoxA(owner_, "Uninstallation is completed", kInstallerTitle, MB_OK);
  return UninstallResult::Completed;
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
  *entry = "%" + std::to_string(other) + "%\\" + tail;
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
  const bool shared = index == 0 || index == 10 || index == 11 || !WildcardMatch(relative, prefix_ + "*");
  if (shared) {
    // A count this product never raised is another product's to lower.
    if (record_->HasDirectories() && !record_->CountedShared(target)) return;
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
  for (const auto& entry : removals_) {
    if (IsOwnProgram(entry.target)) {
      ownProgramInstalled = true;
      continue;
    }
    SetupQueueDeleteA(queue.get(), entry.target.c_str(), nullptr);
  }
  if (ownProgramInstalled) SetupQueueDeleteA(queue.get(), options_.ownProgram.c_str(), nullptr);
  void* context = SetupInitDefaultQueueCallback(owner_);
  SetupCommitFileQueueA(owner_, queue.get(), SetupDefaultQueueCallbackA, context);
  SetupTermDefaultQueueCallback(context);
  queue.reset();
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
  const RemovableFolders removable(appName_, roots_);
  for (const auto& folder : folders) {
    if (IsDirectoryEmpty(folder)) RemoveEmptyDirectories(folder, std::ref(removable));
  }
}

std::string* UninstallSession::Entry(int index, int count) {
  if (index < 0 || index >= count) return nullptr;
  return &rootDirs_[static_cast<std::size_t>(index)];
}

}  // namespace ov::setup
