#include "uninstall_session.h"

#include <memory>
#include <unordered_set>

#include "component_registration.h"
#include "install_paths.h"
#include "installation_search.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/setupapi.h"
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

bool UninstallSession::RunUninstall() {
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
  if (!script) return false;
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
  if (!appName_.empty() && appName_.find('\\') == std::string::npos) {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, UninstallKey(appName_));
  }
  MessageBoxA(owner_, "Uninstallation is completed", kInstallerTitle, MB_OK);
  return true;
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
  if (!fromEnvironment_[static_cast<std::size_t>(index)]) {
    std::string found;
    if (!FileExists(JoinPath(defaultDirectory, name)) &&
        MessageBoxA(owner_, "Do you want this program to find an existing installation ?", kInstallerTitle,
                    MB_YESNOCANCEL) == IDYES) {
      for (const char* drive : {"C:\\", "D:\\"}) {
        if (FindExistingInstallation(drive, name, found, "", nullptr)) break;
        found.clear();
      }
    }
    *entry = found.empty() ? defaultDirectory : found;
  }
  ExpandRootDirMacros(rootDirs_);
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
  const std::string* root = Entry(index, kRootDirCount);
  // Nothing outside the product's directory is deleted on a script's word.
  if (!root || root->empty() || relative.empty() || !StaysInside(relative)) return;
  const std::string target = JoinPath(*root, relative);
  bool shared = index == 0 || index == 10 || index == 11 || !WildcardMatch(relative, prefix_ + "*");
  if (shared && DecrementSharedDll(target)) shared = false;
  if (shared) return;
  removals_.push_back({relative, target, registerFlag, false});
  roots_.push_back(*root);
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
  for (const auto& entry : removals_) SetupQueueDeleteA(queue.get(), entry.target.c_str(), nullptr);
  if (!options_.ownProgram.empty()) SetupQueueDeleteA(queue.get(), options_.ownProgram.c_str(), nullptr);
  void* context = SetupInitDefaultQueueCallback(owner_);
  SetupCommitFileQueueA(owner_, queue.get(), SetupDefaultQueueCallbackA, context);
  SetupTermDefaultQueueCallback(context);
  queue.reset();
  AdvanceStep(6);
  AdvanceStep(7);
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
