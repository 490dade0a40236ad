#pragma once
// The uninstaller's run: it reads the setup script that installed a product
// whose uninstall entry exists, takes the directories the installation
// recorded (or, for an installation that recorded none, finds them again), unregisters and deletes each installed file
// that no other product shares (a shared file goes when its count reaches 0),
// deletes the uninstaller's own program file last, removes the folders that
// the installation made and that are now empty, and deletes the product's
// uninstall key. Environment variables, data sources, menu entries, links,
// packages and the files of DeleteFile lines stay.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file_lists.h"
#include "platform/ui.h"
#include "root_dirs.h"

namespace ov::setup {

struct UninstallOptions {
  std::string scriptPath = "setup.iov";
  bool testMode = false;  // no effect here
  bool autoMode = false;
  // The running program's file, deleted after the others; empty: none.
  std::string ownProgram;
};

class ProductRecord;

enum class UninstallResult {
  Completed,         // ended with "Uninstallation is completed"
  ScriptUnreadable,  // nothing done
  NotInstalled,      // no uninstall entry for the script's product: nothing done
  Incomplete,        // files that could not be removed stay recorded under the entry
};

class UninstallSession {
 public:
  explicit UninstallSession(UninstallOptions options);
  ~UninstallSession();
  UninstallSession(UninstallSession&&) noexcept;

  // Removes what the script installed, when its product's uninstall entry
  // says it is installed: files only from the directories the installation
  // recorded, shared-file counts only those it raised.
  UninstallResult RunUninstall();

  void SetOwner(HWND owner) { owner_ = owner; }
  void SetStepHandler(std::function<void(int from, int to)> handler) { stepHandler_ = std::move(handler); }
  void SetCaptionHandler(std::function<void(const std::string&)> handler) { captionHandler_ = std::move(handler); }

  const UninstallOptions& Options() const { return options_; }
  const RootDirTable& RootDirs() const { return rootDirs_; }
  const std::string& AppName() const { return appName_; }
  const std::string& Caption() const { return caption_; }
  int StepNumber() const { return step_; }
  // The files the last run removed (targets and register flags).
  const std::vector<FileEntry>& Removed() const { return removed_; }
  // The files the last run could not remove.
  const std::vector<std::string>& Left() const { return left_; }

 private:
  void Interpret(const std::string& keyword, std::string& rest);
  void DoAppName(std::string& rest);
  void DoSetDirAs(std::string& rest);
  void DoSetDirSameAs(std::string& rest);
  void DoFile(std::string& rest);
  void AdvanceStep(int step);
  void RemoveInstalledFiles();
  void RemoveEmptiedFolders();
  // Keeps the entry for what is left: the counts of shared files left are
  // raised again, the others' records go.
  void KeepRecordOfWhatIsLeft();
  std::string* Entry(int index, int count);
  // The directory a File line's index names: the recorded one when the
  // installation recorded its directories.
  std::optional<std::string> FileRoot(int index);
  bool AskForSearch();
  void ReportNotInstalled(const std::string& product) const;
  bool IsOwnProgram(const std::string& target) const;

  UninstallOptions options_;
  HWND owner_ = nullptr;
  RootDirTable rootDirs_{};
  std::vector<bool> fromEnvironment_;
  std::unique_ptr<ProductRecord> record_;
  std::string appName_;
  std::string prefix_;
  int scriptDirIndex_ = 0;
  std::string caption_ = "Uninstalling ...";
  int step_ = 0;
  std::vector<FileEntry> removals_;
  std::vector<FileEntry> removed_;
  std::vector<std::string> roots_;  // of the removed files
  std::vector<std::string> lowered_;  // shared files whose count this run lowered
  std::vector<std::string> left_;     // files the commit did not remove
  std::function<void(int, int)> stepHandler_;
  std::function<void(const std::string&)> captionHandler_;
};

}  // namespace ov::setup
