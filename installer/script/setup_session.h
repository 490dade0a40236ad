#pragma once
// One installer's run state and the interpreter of its setup script.
//
// The script is trusted: it names the files to install and register, and the
// libraries to load into this process, so only scripts from the product's own
// media may be run.
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "extension_table.h"
#include "file_lists.h"
#include "platform/ui.h"
#include "platform/wintypes.h"
#include "root_dirs.h"

namespace ov::setup {

struct SetupOptions {
  std::string scriptPath = "setup.iov";  // as given on the command line
  std::string sourceDirectory = ".";
  bool testMode = false;
  bool autoMode = false;
};

// An entry of the directory table (0 to 19) that the user is asked to confirm.
struct ConfirmSlot {
  bool flagged = false;
  std::string description;
};
constexpr int kConfirmSlotCount = 20;

class SetupSession {
 public:
  // The engine acts on the lists of a real run; it outlives the session.
  SetupSession(SetupOptions options, FileQueueEngine& engine);

  // Interprets the whole script: a dry run (real false) only describes what it
  // would do in the check list; a real run hands the lists to the engine.
  void RunSetupScript(bool real);

  // Called when the run first passes step 2 with flagged entries (their
  // indexes, in increasing order); may change the table.
  void SetConfirmHandler(std::function<void(SetupSession&, const std::vector<int>&)> handler) {
    confirmHandler_ = std::move(handler);
  }

  // Called as the run moves from one step to a later one (after the
  // confirmation, before the step counts as reached).
  void SetStepHandler(std::function<void(int from, int to)> handler) { stepHandler_ = std::move(handler); }
  // Shows the package dialog for a package and the address of its download
  // page; answers IDOK (the page was opened with the address as the user left
  // it, or the user asked to look again), IDCANCEL (ignore the package) or
  // anything else when the dialog could not be shown.
  using PackageDialog = std::function<INT_PTR(const std::string& name, const std::string& address)>;
  void SetPackageDialog(PackageDialog dialog) { packageDialog_ = std::move(dialog); }

  // Whether the package counts as installed: its script "<name>.iov" in the
  // current directory can be read and none of its File and DeleteFile lines
  // says otherwise. Its SetDirAs lines set this run's directories; a TestOS
  // line naming another service pack ends the process.
  bool IsPackageInstalled(const std::string& name);

  // Called when an AppName line changes the caption.
  void SetCaptionHandler(std::function<void(const std::string&)> handler) { captionHandler_ = std::move(handler); }

  const SetupOptions& Options() const { return options_; }
  RootDirTable& RootDirs() { return rootDirs_; }
  const std::array<ConfirmSlot, kConfirmSlotCount>& ConfirmSlots() const { return confirm_; }
  const std::string& AppName() const { return appName_; }
  const std::string& OwnFilePrefix() const { return prefix_; }
  int ScriptDirIndex() const { return scriptDirIndex_; }
  double InstallerLanguage() const { return language_; }
  int StepNumber() const { return step_; }
  const std::string& Caption() const { return caption_; }
  // The dry run's lines.
  const std::vector<std::string>& CheckList() const { return checkList_; }
  // Lines the interpreter skipped, and why.
  const std::vector<std::string>& Diagnostics() const { return diagnostics_; }
  // A real run ended and closed the installer with OK.
  bool Completed() const { return completed_; }
  // The lists as the last line left them (emptied at the end of a run).
  const FileLists& Lists() const { return lists_; }

  // The command line that uninstalls what the script installed.
  std::string UninstallCommand() const;

  // Asks whether to quit; Yes takes back what the run in progress changed
  // (see StopRun) and ends the process with exit code 1.
  void ConfirmQuit();

 private:
  enum class SearchAnswer { NotAsked, Yes, No };

  void Interpret(const std::string& keyword, std::string& rest);
  void FinishRun();
  // "Installation is completed", or what failed.
  void ShowEndOfRun() const;
  void AdvanceStep(int step);
  void Skip(const std::string& why);
  void Log(const std::string& text);

  void DoAppName(std::string& rest);
  void DoInstallerLanguage(std::string& rest);
  void DoTestOS(std::string& rest);
  void DoCheckSolidWorks(std::string& rest);
  void DoSetDirAs(std::string& rest);
  void DoSetDirSameAs(std::string& rest);
  void DoFile(std::string& rest);
  void DoDeleteFile(std::string& rest);
  void DoLoadLib(std::string& rest);
  void DoSetEnv(std::string& rest);
  void DoAddPath(std::string& rest);
  void ChangeVariable(std::string& rest, bool addPath);
  void DoOdbc(std::string& rest);
  void DoExecute(std::string& rest);
  void DoMenu(std::string& rest);
  void DoLink(std::string& rest);
  bool IsScriptFolder(const std::string& path) const;
  void DoPackageInstall(std::string& rest);
  void DoPackageDownload(std::string& rest);
  void PackageTestOS(std::string& rest);
  void PackageSetDirAs(std::string& rest);
  std::vector<std::string> PackageEnvironment() const;
  // Marks the shared files this product counted before as not to count
  // again; answers the others.
  std::vector<std::string> LeaveCountedSharedFiles();
  // Written before any file is copied or counted, so that the uninstaller
  // finds whatever a stop at a later moment leaves.
  void WriteUninstallEntry(const std::vector<std::string>& foldersToMake);
  // The folders the copies will make, outermost first.
  std::vector<std::string> FoldersToMake() const;
  // The folders, in upper case, that the installations recorded as made.
  std::set<std::string> FoldersMadeByInstallations() const;
  void WarnIfUninstallCannotRun();

  bool AskForSearch();
  // Shows a folder the search found; true when the person takes it.
  bool ConfirmFoundFolder(const std::string& folder);
  bool KeepsUsersFile(int index, const std::string& root, const std::string& target);
  // Ends the process with the code after taking back what the run changed
  // outside the files (variables, menu folders, links, data sources it
  // made): a run that stops before the copy writes no uninstall entry that
  // could remove them later.
  void StopRun(UINT exitCode);
  // A stop signal noted during a real run (Ctrl-C, a kill) stops it as
  // quitting does, with the status the signal stands for (130, 143).
  void StopIfSignalled();
  void OnStop(std::function<void()> undo) { undo_.push_back(std::move(undo)); }
  // The entry the index names, or nothing (logged) when it lies outside the table.
  std::string* Entry(int index, int count, const char* keyword);

  SetupOptions options_;
  FileQueueEngine& engine_;
  RootDirTable rootDirs_{};
  std::array<ConfirmSlot, kConfirmSlotCount> confirm_{};
  ExtensionTable extensions_;
  FileLists lists_;
  std::function<void(SetupSession&, const std::vector<int>&)> confirmHandler_;
  std::function<void(int, int)> stepHandler_;
  std::function<void(const std::string&)> captionHandler_;
  PackageDialog packageDialog_;

  std::string appName_;
  std::string prefix_;
  int scriptDirIndex_ = 0;
  double language_ = 0;
  std::string caption_ = "Installing ...";
  int step_ = 0;
  SearchAnswer searchAnswer_ = SearchAnswer::NotAsked;
  std::string workingSource_;
  bool real_ = false;
  bool copying_ = false;  // the real run's files are being copied
  int lineNumber_ = 0;
  bool completed_ = false;
  std::vector<std::string> checkList_;
  std::vector<std::string> diagnostics_;
  std::vector<std::function<void()>> undo_;
  std::vector<std::string> adoptedFolders_;  // found by the search and taken, in upper case
  std::vector<std::string> keptFiles_;       // found in place and not replaced
  int registrationFailuresAtStart_ = 0;  // in the order the changes were made
};

// What a run hands the package installers it starts: the product it holds
// the lock of (a child of the same product runs under that lock).
inline constexpr const char* kLockedProductVariable = "OVSetupLockedProduct";

// The message boxes' caption.
inline constexpr const char* kInstallerTitle = "OVInstaller";

// Exit codes: the user quit; a system or product check was refused (non-zero,
// so that an installer that started this one sees the failure).
constexpr UINT kExitQuit = 1;
constexpr UINT kExitCheckRefused = 2;
// The run went to its end but a file of it was not copied.
constexpr UINT kExitCopyFailed = 3;
// The run completed but a registry record of it could not be written.
constexpr UINT kExitRegistryFailed = 4;
// The run went to its end but a component could not be registered (or
// unregistered) because the program that does it is missing.
constexpr UINT kExitRegistrarMissing = 5;
// The uninstaller found no uninstall entry for the script's product.
constexpr UINT kExitNotInstalled = 6;
// The command line held a switch the installer does not know.
constexpr UINT kExitUsage = 7;
// The uninstaller could not remove every file of the product: its uninstall
// entry stays, recording what is left.
constexpr UINT kExitUninstallIncomplete = 8;
// A component could not be (un)registered: its registration ran and failed.
constexpr UINT kExitRegistrationFailed = 9;
// The script names no product (no AppName line): nothing is installed.
constexpr UINT kExitNoProduct = 10;

// The attribute list of an ODBC line's data source: "key=value" texts, each
// ending in a zero, the list in a second zero.
std::string OdbcAttributes(const std::string& dataSource, const std::string& databasePath,
                           const std::string& description, const std::string& systemDirectory);

// The first value of the script's first AppName line (empty without one);
// nothing when the script cannot be read.
std::optional<std::string> ReadScriptAppName(const std::string& scriptPath);

}  // namespace ov::setup
