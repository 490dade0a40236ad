#pragma once
// Dialogs and their controls as this process holds them. A handle is never
// reused, so a stale one is simply not found.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace ov::ui {

struct Control {
  HWND handle = nullptr;
  ControlKind kind = ControlKind::Static;
  int id = kNoId;
  DWORD style = 0;
  std::string text;
  bool enabled = true;
  bool visible = true;
  // Buttons.
  int check = BST_UNCHECKED;
  // List boxes: entries, their selection, the caret of a single-selection list.
  std::vector<std::string> items;
  std::vector<bool> selected;
  int current = -1;
  // Progress bars.
  int low = 0, high = 100, pos = 0, step = 10;
  // Edit controls: the selection, in characters.
  std::size_t selStart = 0, selEnd = 0;

  DWORD ButtonType() const { return style & BS_TYPEMASK; }
  bool IsDefaultButton() const { return kind == ControlKind::PushButton && ButtonType() == BS_DEFPUSHBUTTON; }
  bool MultipleSelection() const { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  bool ReadOnly() const { return (style & ES_READONLY) != 0; }
  bool MultiLine() const { return (style & ES_MULTILINE) != 0; }
  // Visible and enabled: the user can reach it.
  bool Usable() const { return visible && enabled; }
};

class Dialog {
 public:
  HWND handle = nullptr;
  HWND owner = nullptr;
  std::string title;
  DWORD style = 0;
  DLGPROC proc = nullptr;
  bool modal = false;
  bool visible = false;
  bool ended = false;
  bool destroyed = false;
  INT_PTR result = 0;
  LONG_PTR userData = 0, dlgUser = 0, msgResult = 0;
  std::vector<Control> controls;
  std::chrono::steady_clock::time_point shownAt{};

  Control* Find(int id);
  const Control* Find(int id) const;
  int IndexOf(int id) const;
  // The button Enter presses: the default push button, else OK, else Cancel.
  const Control* DefaultButton() const;
  // The text of the static control before index, which labels it; empty when none.
  std::string LabelOf(std::size_t index) const;
};

// A window found by handle: its dialog, and the control's index or -1 for the dialog.
struct Target {
  std::shared_ptr<Dialog> dialog;
  int index = -1;
  explicit operator bool() const { return dialog != nullptr; }
  Control* control() const { return index >= 0 ? &dialog->controls[static_cast<std::size_t>(index)] : nullptr; }
};

std::shared_ptr<Dialog> CreateDialogWindow(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, bool modal);
Target FindWindow(HWND handle);
// Open dialogs in the order they were created.
std::vector<std::shared_ptr<Dialog>> OpenDialogs();
// Takes the dialog and its controls out of the table.
void ForgetDialog(const Dialog& dialog);

// Tells the backend that a control of a shown dialog changed.
void NotifyChanged(const Dialog& dialog, const Control& control);

// Text copied Windows-style into a caller's buffer of `size` characters:
// at most size - 1 and a terminator; answers the count copied.
std::size_t CopyOut(const std::string& text, char* buffer, std::size_t size);

// The answer to a message sent to a control of the dialog.
LRESULT ControlMessage(Dialog& dialog, int index, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace ov::ui

namespace ov {
// A template registered under module and number, or null.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);
}  // namespace ov
