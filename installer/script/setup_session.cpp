/*
 * Interprets a setup script one line at a time and then acts on what the lines gathered. Each
 * line's keyword goes to a matching handler, or to the extension table if no handler matches;
 * handlers fill the file lists and the directory table. FinishRun hands those lists to the engine
 * in a real run, or describes them in the check list in a dry run. Steps only move forward, and
 * the first move past step 2 asks about flagged table entries. Until copying starts, a stop signal
 * or a confirmed quit runs the undo actions in reverse order and ends the process.
 */
#include "setup_session.h"

#include <iostream>
#include <optional>
#include <set>

#include "platform/files.h"
#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "platform/shell.h"
#include "platform/stop_signals.h"
#include "platform/ui.h"
#include "install_paths.h"
#include "product_record.h"
#include "run_status.h"
#include "script_tokens.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

// Any other non-zero status reads as "terminated".
const char* StopWord(int status) {
  return status == ov::StopSignalsNoted::kInterrupted ? "aborted by the user" : "terminated";
}

}  // namespace

void SetupSession::ConfirmQuit() {
  if (MessageBoxA(nullptr, "Confirm quit Installation ?", kInstallerTitle, MB_YESNO) == IDYES) StopRun(kExitQuit);
}

// Returns nothing if the file cannot be read, an empty string if the file has no AppName line, and
// otherwise the value of the first AppName line.
std::optional<std::string> ReadScriptAppName(const std::string& scriptPath) {
  const auto script = ov::ReadFileBytes(scriptPath);
  if (!script) return std::nullopt;
  for (const auto& text : SplitScriptLines(*script)) {
    std::string rest = text;
    if (SplitKeyword(rest, " ") == "AppName") return ParseScriptValue(rest);
  }
  return std::string();
}

SetupSession::SetupSession(SetupOptions options, FileQueueEngine& engine)
    : options_(std::move(options)), engine_(engine) {
  InitRootDirTable(rootDirs_);
}

void SetupSession::RunSetupScript(bool real) {
  real_ = real;
  copying_ = false;
  completed_ = false;
  // A real run keeps the check list that the dry run before it filled.
  if (!real) checkList_.clear();
  PrepareRootDirsForRun(rootDirs_);
  for (auto& slot : confirm_) slot.flagged = false;
  step_ = 0;
  searchAnswer_ = SearchAnswer::NotAsked;
  workingSource_ = options_.sourceDirectory;
  undo_.clear();
  adoptedFolders_.clear();
  keptFiles_.clear();
  // This is a snapshot, so ShowEndOfRun reports only the registration failures that this run
  // added.
  registrationFailuresAtStart_ = RegistrationFailures();

  const auto script = ov::ReadFileBytes(options_.scriptPath);
  // An unreadable script skips FinishRun: no entry is written, no message is shown, and completed_
  // stays false.
  if (!script) return;
  // A dry run changes nothing, so a stop signal may end it where it lands.
  std::optional<ov::StopSignalsNoted> stops;
  if (real) stops.emplace();
  lineNumber_ = 0;
  for (const auto& text : SplitScriptLines(*script)) {
    ++lineNumber_;
    std::string rest = text;
    const std::string keyword = SplitKeyword(rest, " ");
    Interpret(keyword, rest);
    // This check runs after each line; before copying it takes back the run's changes and exits.
    StopIfSignalled();
  }
  FinishRun();
  // copying_ is still true here, so StopIfSignalled let the run finish. A signal noted during the
  // copy now ends the process with its status, for example 130.
  if (const int status = ov::StopSignalsNoted::Noted(); real && status != 0) {
    std::cerr << "OVInstaller: " << StopWord(status) << " after the files were installed\n";
    ExitProcess(static_cast<UINT>(status));
  }
}

void SetupSession::Interpret(const std::string& keyword, std::string& rest) {
  using Handler = void (SetupSession::*)(std::string&);
  static const std::pair<const char*, Handler> kKeywords[] = {
      {"InstallerLanguage", &SetupSession::DoInstallerLanguage},
      {"AppName", &SetupSession::DoAppName},
      {"TestOS", &SetupSession::DoTestOS},
      {"CheckSolidWorks", &SetupSession::DoCheckSolidWorks},
      {"SetDirAs", &SetupSession::DoSetDirAs},
      {"SetDirSameAs", &SetupSession::DoSetDirSameAs},
      {"File", &SetupSession::DoFile},
      {"DeleteFile", &SetupSession::DoDeleteFile},
      {"loadlib", &SetupSession::DoLoadLib},
      {"SetEnv", &SetupSession::DoSetEnv},
      {"AddPath", &SetupSession::DoAddPath},
      {"ODBC", &SetupSession::DoOdbc},
      {"execute", &SetupSession::DoExecute},
      {"Menu", &SetupSession::DoMenu},
      {"Link", &SetupSession::DoLink},
      {"PackageInstall", &SetupSession::DoPackageInstall},
      {"PackageDownload", &SetupSession::DoPackageDownload},
  };
  // The match is an exact, case-sensitive comparison, so "loadlib" and "execute" must be written
  // in lower case.
  for (const auto& [name, handler] : kKeywords) {
    if (keyword == name) {
      (this->*handler)(rest);
      return;
    }
  }
  extensions_.Offer(keyword, rest);
}

void SetupSession::FinishRun() {
  AdvanceStep(4);
  LeaveCountedSharedFiles();
  // Only a real run with an own-file prefix writes or removes an uninstall entry.
  const bool recorded = real_ && !prefix_.empty();
  if (real_) {
    // This is read before WriteUninstallEntry, so it shows whether the product was installed
    // before this run.
    const bool installedBefore = ProductRecord(appName_).Exists();
    const bool hasFiles = !lists_.toCopy.empty() || !lists_.upToDate.empty();
    // This must be computed before copying, because afterwards the folders exist and would no
    // longer count as missing.
    const std::vector<std::string> folders = FoldersToMake();
    if (recorded && IsEntryName(appName_)) lists_.product = appName_;
    if (recorded) WriteUninstallEntry(folders);
    // Files half copied cannot be taken back: a stop from here on waits for
    // the end of the run, which records them for the uninstaller.
    copying_ = true;
    engine_.ProcessFileQueues(lists_, options_.testMode, [this](int step) { AdvanceStep(step); });
    if (recorded && IsEntryName(appName_) && !installedBefore && hasFiles && engine_.FilesInPlace() == 0u) {
      // Not one file is in place: an entry would say the product is installed
      // and its uninstall would remove nothing.
      for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) ov::RemoveDirectoryPath(*folder);
      RegDeleteTreeA(HKEY_LOCAL_MACHINE, UninstallKey(appName_).c_str());
      Log("nothing was installed; no uninstall entry is kept for " + appName_);
    }
  } else {
    DescribeFileQueues(lists_, options_.testMode, checkList_);
  }
  AdvanceStep(7);
  if (recorded && IsEntryName(appName_)) WarnIfUninstallCannotRun();
  AdvanceStep(8);
  extensions_.EndAll();
  lists_.Clear();
  // What the run changed is the installation's now: quitting later keeps it.
  undo_.clear();
  // A dry run shows no message and never sets completed_.
  if (!real_) return;
  ShowEndOfRun();
  completed_ = true;
}

std::vector<std::string> SetupSession::FoldersToMake() const {
  std::vector<std::string> folders;
  std::set<std::string> seen;
  const std::set<std::string> othersMade = FoldersMadeByInstallations();
  for (const auto* list : {&lists_.toCopy, &lists_.upToDate}) {
    for (const auto& entry : *list) {
      std::vector<std::string> missing;
      // The walk goes up to the top for every file, so an outer folder that another installation
      // recorded is still listed even above a folder that already exists. For example, if neither
      // C:\A nor C:\A\B exists, the target C:\A\B\f.dll gives missing = [C:\A\B, C:\A], which is
      // added as C:\A and then C:\A\B.
      for (std::string folder = GetDirectoryPart(entry.target); !folder.empty(); folder = GetDirectoryPart(folder)) {
        // A folder another installation made is this one's too once it holds
        // this product's files: whichever product goes last removes it.
        if (!IsDirectory(folder) || othersMade.contains(UpperCase(folder))) missing.push_back(folder);
      }
      for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        // The set skips a folder that an earlier file already added.
        if (seen.insert(*at).second) folders.push_back(*at);
      }
    }
  }
  return folders;
}

std::set<std::string> SetupSession::FoldersMadeByInstallations() const {
  std::set<std::string> made;
  ov::RegistryTree tree;
  // If the registry cannot be read, the set is empty, and only folders that do not exist count as
  // ones to make.
  if (ov::ReadRegistry(tree) != ERROR_SUCCESS) return made;
  std::string products = std::string("HKEY_LOCAL_MACHINE\\") + kUninstallKeyRoot;
  products.pop_back();  // the trailing backslash
  for (const auto& product : tree.SubKeys(products)) {
    for (const auto& [name, value] : tree.Values(products + "\\" + product + "\\" + kCreatedDirectoriesKey)) {
      // Each value name is a folder path. It is stored in upper case so it can be compared with
      // UpperCase(folder).
      made.insert(UpperCase(name));
    }
  }
  return made;
}

void SetupSession::ShowEndOfRun() const {
  const int failed = CopyFailures();
  if (failed == 0 && RegistrationFailures() == registrationFailuresAtStart_ && !RegistrarMissing()) {
    if (!options_.autoMode) MessageBoxA(nullptr, "Installation is completed", kInstallerTitle, MB_OK);
    return;
  }
  // Standard error has named each file.
  const std::string text = failed == 0 ? std::string("Installation failed: a component could not be registered")
                                       : "Installation failed: " + std::to_string(failed) +
                                             (failed == 1 ? " file was" : " files were") + " not installed";
  std::cerr << "OVInstaller: " << text << "\n";
  if (!options_.autoMode) MessageBoxA(nullptr, text.c_str(), kInstallerTitle, MB_OK | MB_ICONERROR);
}

std::vector<std::string> SetupSession::LeaveCountedSharedFiles() {
  std::vector<std::string> fresh;
  // Only a product with an uninstall entry keeps a record of its counts.
  if (prefix_.empty() || !IsEntryName(appName_)) return fresh;
  const ProductRecord record(appName_);
  for (auto* list : {&lists_.upToDate, &lists_.toCopy}) {
    for (auto& entry : *list) {
      if (!entry.shared) continue;
      if (record.CountedShared(entry.target)) {
        // Clearing the flag keeps the engine from raising the count of a file this product counted
        // already.
        entry.shared = false;  // a repair or a test run uses it no more than before
      } else {
        fresh.push_back(entry.target);
      }
    }
  }
  return fresh;
}

void SetupSession::AdvanceStep(int step) {
  StopIfSignalled();
  // A step never goes back, so a second AdvanceStep(3) from a later line does nothing.
  if (step_ >= step) return;
  // This fires only when crossing from step 2 or below to step 3 or above, such as 0 to 3 on the
  // first ODBC line, so it fires at most once per run.
  if (step_ < 3 && step > 2 && confirmHandler_) {
    std::vector<int> flagged;
    for (int i = 0; i < kConfirmSlotCount; ++i) {
      if (confirm_[static_cast<std::size_t>(i)].flagged) flagged.push_back(i);
    }
    if (!flagged.empty()) confirmHandler_(*this, flagged);
  }
  // The handler sees the old step, because step_ changes only after it returns.
  if (stepHandler_) stepHandler_(step_, step);
  step_ = step;
}

void SetupSession::StopRun(UINT exitCode) {
  // Undo actions run in reverse order, so later changes are taken back before the ones they were
  // made on top of.
  for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) (*undo)();
  undo_.clear();
  ExitProcess(exitCode);
}

void SetupSession::StopIfSignalled() {
  const int status = ov::StopSignalsNoted::Noted();
  // A dry run, or a real run that has started copying, ignores the signal here.
  if (!real_ || copying_ || status == 0) return;
  std::cerr << "OVInstaller: " << StopWord(status) << "; what this run set is taken back\n";
  StopRun(static_cast<UINT>(status));
}

void SetupSession::Skip(const std::string& why) { Log("line " + std::to_string(lineNumber_) + " skipped: " + why); }

void SetupSession::Log(const std::string& text) {
  diagnostics_.push_back(text);
  std::cerr << options_.scriptPath << ": " << text << "\n";
}

std::string* SetupSession::Entry(int index, int count, const char* keyword) {
  // count is the limit the caller passes. For example, index 20 with count 20 is skipped with
  // "outside 0 to 19".
  if (index < 0 || index >= count) {
    Skip(std::string(keyword) + " index " + std::to_string(index) + " is outside 0 to " + std::to_string(count - 1));
    return nullptr;
  }
  return &rootDirs_[static_cast<std::size_t>(index)];
}

}  // namespace ov::setup
