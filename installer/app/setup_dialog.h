#pragma once
// The installer's main dialog: it runs the setup script as a dry run (Check)
// or for real (OK, or at once in auto mode), shows the run's eight steps,
// asks the user to confirm the directories the script fell back to, and keeps
// the dry run's log in its own window.
#include <memory>
#include <string>

#include "check_list_window.h"
#include "copy_engine.h"
#include "platform/ui.h"
#include "setup_session.h"

namespace ov::setup {

class SetupDialog {
 public:
  explicit SetupDialog(SetupOptions options);
  ~SetupDialog();
  SetupDialog(const SetupDialog&) = delete;
  SetupDialog& operator=(const SetupDialog&) = delete;

  // Runs the dialog modally; answers its result (IDOK once a real run ended).
  INT_PTR DoModal();

  SetupSession& Session() { return session_; }
  // The dry run's log window (null before the first dry run, or once gone).
  CheckListWindow* CheckList() { return checkList_ && checkList_->Exists() ? checkList_.get() : nullptr; }

 private:
  static INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnInitDialog();
  void OnCheck();
  void OnOK();
  void EnableButtons(bool enable);
  void ShowSteps(int from, int to);
  void ConfirmDirectories(const std::vector<int>& flagged);

  HWND window_ = nullptr;
  CopyEngine engine_;
  SetupSession session_;
  std::unique_ptr<CheckListWindow> checkList_;
};

}  // namespace ov::setup
