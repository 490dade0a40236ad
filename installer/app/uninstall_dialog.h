#pragma once
// The uninstaller's main dialog: OK (or, in auto mode, the start itself)
// removes what the script installed and shows the run's steps; Cancel closes
// it without a question.
#include "platform/ui.h"
#include "uninstall_session.h"

namespace ov::setup {

class UninstallDialog {
 public:
  explicit UninstallDialog(UninstallOptions options);
  UninstallDialog(const UninstallDialog&) = delete;
  UninstallDialog& operator=(const UninstallDialog&) = delete;

  // The dialog's result when the script's product is not installed.
  static constexpr INT_PTR kNotInstalled = 100;
  // The result when files of the product could not be removed.
  static constexpr INT_PTR kIncomplete = 101;

  // Runs the dialog modally; answers IDOK once an uninstall completed,
  // kNotInstalled when there was nothing to uninstall.
  INT_PTR DoModal();
  UninstallSession& Session() { return session_; }

 private:
  static INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool OnInitDialog();
  void OnOK();
  void ShowSteps(int from, int to);

  HWND window_ = nullptr;
  UninstallSession session_;
};

}  // namespace ov::setup
