#pragma once
// The dry run's log: a modeless window with one multi-line text. Cancel hides
// it; it goes when its window is destroyed (with the installer's dialog at the
// latest).
#include <string>

#include "platform/ui.h"

namespace ov::setup {

class CheckListWindow {
 public:
  explicit CheckListWindow(HWND owner);
  ~CheckListWindow();
  CheckListWindow(const CheckListWindow&) = delete;
  CheckListWindow& operator=(const CheckListWindow&) = delete;

  bool Exists() const { return window_ != nullptr; }
  void Show();
  void Hide();
  bool Visible() const;
  // Appends the text and a line break at the end of the log.
  void AddLine(const std::string& text);
  void ClearLines();
  // Shows the lines added so far now, before the program goes on.
  void Update();
  std::string Text() const;

 private:
  static INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::size_t length_ = 0;  // of the text so far
};

}  // namespace ov::setup
