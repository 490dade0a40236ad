/*
 * Builds the directory-confirmation dialog in memory and runs it modally. The caller's
 * DirConfirmation reaches the procedure through lParam and is kept in DWLP_USER. Init copies the
 * first four labels and directories into the rows, and rows after the first show only while labels
 * continue. A row's "..." button opens a small modal chooser that starts at the current directory.
 * OK copies the four edit texts back before closing; Cancel leaves the struct unchanged.
 */
#include "dir_confirm_dialog.h"

#include <vector>

#include "dialog_ids.h"
#include "platform/dialog_template.h"
#include "platform/files.h"

namespace ov::setup {

namespace {

ov::DialogTemplate DirConfirmTemplate() {
  ov::DialogTemplate dialog(kDirConfirmTitle, 0, 0, 320, 130);
  // Each row takes 28 units, so rows start at y 7, 35, 63 and 91. The label sits at y and the edit
  // and button at y + 10, so the last edit ends at 115, above the buttons at 120.
  short y = 7;
  bool first = true;
  for (const auto& row : kDirRows) {
    dialog.Static("", row.label).At(7, y, 300, 8);
    // Rows after the first start hidden; LoadRows reveals them.
    if (!first) dialog.Hidden();
    // The edit is disabled, so a directory changes only through the row's "..." button.
    dialog.Edit(row.edit).At(7, static_cast<short>(y + 10), 270, 14).Disabled();
    if (!first) dialog.Hidden();
    dialog.PushButton(row.browse, "...").At(283, static_cast<short>(y + 10), 24, 14);
    if (!first) dialog.Hidden();
    first = false;
    y = static_cast<short>(y + 28);
  }
  dialog.DefPushButton(IDOK, "OK").At(200, 120, 50, 14);
  dialog.PushButton(IDCANCEL, "Cancel").At(257, 120, 50, 14);
  return dialog;
}

std::string ItemText(HWND dialog, int id) {
  const HWND item = GetDlgItem(dialog, id);
  // The length plus one leaves room for the terminator.
  std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
  GetWindowTextA(item, buffer.data(), static_cast<int>(buffer.size()));
  return buffer.data();
}

void ShowRow(HWND dialog, const DirRow& row) {
  for (int id : {row.label, row.edit, row.browse}) ShowWindow(GetDlgItem(dialog, id), SW_SHOW);
}

void LoadRows(HWND dialog, const DirConfirmation& confirmation) {
  for (std::size_t i = 0; i < 4; ++i) {
    SetDlgItemTextA(dialog, kDirRows[i].label, confirmation.labels[i].c_str());
    SetDlgItemTextA(dialog, kDirRows[i].edit, confirmation.directories[i].c_str());
  }
  // A row shows when it and every row before it has a label.
  for (std::size_t i = 1; i < 4 && !confirmation.labels[i].empty(); ++i) ShowRow(dialog, kDirRows[i]);
}

void SaveRows(HWND dialog, DirConfirmation& confirmation) {
  // All four rows are read back; hidden rows still hold what LoadRows put there, so their
  // directories come back unchanged.
  for (std::size_t i = 0; i < 4; ++i) confirmation.directories[i] = ItemText(dialog, kDirRows[i].edit);
}

INT_PTR DirConfirmProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    LoadRows(dialog, *reinterpret_cast<DirConfirmation*>(lParam));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* confirmation = reinterpret_cast<DirConfirmation*>(GetWindowLongPtrA(dialog, DWLP_USER));
  const int id = LOWORD(wParam);
  // Browse buttons are matched before OK and Cancel.
  for (const auto& row : kDirRows) {
    if (id == row.browse) {
      BrowseForFolder(dialog, row.edit);
      return TRUE;
    }
  }
  if (id == IDOK) {
    SaveRows(dialog, *confirmation);
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

// Carries the chooser's starting path in and the chosen path out.
struct BrowseState {
  std::string path;
};

INT_PTR BrowseProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    SetDlgItemTextA(dialog, kIdBrowsePath, reinterpret_cast<BrowseState*>(lParam)->path.c_str());
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDOK) {
    // Only OK copies the typed path back; Cancel leaves the state as it started.
    reinterpret_cast<BrowseState*>(GetWindowLongPtrA(dialog, DWLP_USER))->path = ItemText(dialog, kIdBrowsePath);
  }
  if (id == IDOK || id == IDCANCEL) {
    EndDialog(dialog, id);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR RunDirConfirmDialog(HWND owner, DirConfirmation& confirmation) {
  const auto dialog = DirConfirmTemplate();
  return DialogBoxIndirectParamA(nullptr, &dialog, owner, DirConfirmProcedure,
                                 reinterpret_cast<LPARAM>(&confirmation));
}

void BrowseForFolder(HWND dialog, int editId) {
  ov::DialogTemplate chooser(kBrowseTitle, 0, 0, 260, 60);
  chooser.Static("Folder:").At(7, 7, 246, 8);
  chooser.Edit(kIdBrowsePath).At(7, 18, 246, 14);
  chooser.DefPushButton(IDOK, "OK").At(146, 39, 50, 14);
  chooser.PushButton(IDCANCEL, "Cancel").At(203, 39, 50, 14);
  BrowseState state{ov::CurrentDirectory()};
  if (DialogBoxIndirectParamA(nullptr, &chooser, dialog, BrowseProcedure, reinterpret_cast<LPARAM>(&state)) != IDOK) {
    return;
  }
  // A cancelled or emptied chooser leaves the edit field's text as it was.
  if (state.path.empty()) return;
  SetDlgItemTextA(dialog, editId, state.path.c_str());
}

}  // namespace ov::setup
