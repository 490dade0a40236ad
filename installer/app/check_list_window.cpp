/*
 * A modeless dialog built from an in-memory template, holding a read-only multi-line edit and
 * Cancel. The object's pointer travels through WM_INITDIALOG's lParam into DWLP_USER, so the
 * static procedure can reach it. Cancel only hides the window. When the window is destroyed,
 * window_ becomes null, after which every member is a no-op. AddLine appends at the character
 * count kept in length_.
 */
#include "check_list_window.h"

#include <vector>

#include "dialog_ids.h"
#include "platform/dialog_template.h"

namespace ov::setup {

namespace {

ov::DialogTemplate CheckListTemplate() {
  ov::DialogTemplate dialog(kCheckListTitle, 0, 0, 300, 200);
  dialog.Edit(kIdCheckListText, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER).At(7, 7, 286, 165);
  dialog.PushButton(IDCANCEL, "Cancel").At(243, 179, 50, 14);
  return dialog;
}

}  // namespace

CheckListWindow::CheckListWindow(HWND owner) {
  const auto dialog = CheckListTemplate();
  // If creation fails, window_ stays null and every member does nothing.
  window_ = CreateDialogIndirectParamA(nullptr, &dialog, owner, &CheckListWindow::Procedure,
                                       reinterpret_cast<LPARAM>(this));
}

CheckListWindow::~CheckListWindow() {
  if (window_) {
    // Clearing the pointer first means the WM_DESTROY sent during DestroyWindow finds no object
    // and does not write into this one.
    SetWindowLongPtrA(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

INT_PTR CheckListWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    return TRUE;
  }
  // Any message before WM_INITDIALOG, or after the destructor cleared the slot, finds zero here
  // and gets default handling.
  auto* self = reinterpret_cast<CheckListWindow*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        ShowWindow(window, SW_HIDE);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // Its owner went first: the log goes with the window.
      self->window_ = nullptr;
      return TRUE;
    default:
      return FALSE;
  }
}

void CheckListWindow::Show() {
  if (window_) ShowWindow(window_, SW_SHOW);
}

void CheckListWindow::Hide() {
  if (window_) ShowWindow(window_, SW_HIDE);
}

bool CheckListWindow::Visible() const { return window_ && IsWindowVisible(window_); }

void CheckListWindow::AddLine(const std::string& text) {
  if (!window_) return;
  // An empty selection at the tracked end places the caret there, so EM_REPLACESEL appends; each
  // line adds its size plus 2 for "\r\n" ("ok" adds 4).
  const auto end = static_cast<WPARAM>(length_);
  SendDlgItemMessageA(window_, kIdCheckListText, EM_SETSEL, end, static_cast<LPARAM>(end));
  SendDlgItemMessageA(window_, kIdCheckListText, EM_SCROLLCARET, 0, 0);
  SendDlgItemMessageA(window_, kIdCheckListText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessageA(window_, kIdCheckListText, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n"));
  length_ += text.size() + 2;
}

void CheckListWindow::ClearLines() {
  length_ = 0;
  if (window_) SetDlgItemTextA(window_, kIdCheckListText, "");
}

void CheckListWindow::Update() {
  if (window_) UpdateWindow(window_);
}

std::string CheckListWindow::Text() const {
  if (!window_) return {};
  const HWND edit = GetDlgItem(window_, kIdCheckListText);
  // The length plus one leaves room for the terminator, and the string is built up to the first
  // NUL.
  std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1, '\0');
  GetWindowTextA(edit, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

}  // namespace ov::setup
