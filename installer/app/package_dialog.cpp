/*
 * Shows a modal dialog, built in memory, that offers to download a missing package. The package
 * name field is read-only and the address field can be edited. The strings reach the dialog as a
 * pointer to a stack struct passed in WM_INITDIALOG, which stays valid because the call is modal.
 * Download opens the address through the shell and ends with IDOK, Recheck ends with IDOK without
 * opening anything, and Ignore ends with IDCANCEL. When no one can answer prompts, the dialog is
 * skipped and a note goes to standard error.
 */
#include "package_dialog.h"

#include <cstdio>
#include <vector>

#include "dialog_ids.h"
#include "platform/dialog_template.h"
#include "platform/shell_execute.h"

namespace ov::setup {

namespace {

struct PackageFields {
  std::string name;
  std::string address;
};

ov::DialogTemplate PackageTemplate() {
  ov::DialogTemplate dialog(kPackageDialogTitle, 0, 0, 260, 90);
  dialog.Static("Package").At(7, 9, 50, 10);
  dialog.Edit(kIdPackageName).At(60, 7, 193, 14).Disabled();
  dialog.Static("Address").At(7, 29, 50, 10);
  dialog.Edit(kIdPackageAddress).At(60, 27, 193, 14);
  dialog.DefPushButton(IDOK, "&Download and Install").At(7, 69, 90, 14);
  dialog.PushButton(kIdRecheck, "&Recheck").At(103, 69, 70, 14);
  dialog.PushButton(IDCANCEL, "&Ignore").At(183, 69, 70, 14);
  return dialog;
}

std::string FieldText(HWND dialog, int id) {
  // The buffer holds the text length plus one for the terminator. Returning text.data() copies up
  // to the first null, so a shorter read than the length gives a shorter string.
  std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(GetDlgItem(dialog, id))) + 1, '\0');
  GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

INT_PTR Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // lParam is the address of the PackageFields that RunPackageDialog passes in. That object
    // outlives the dialog because DialogBoxIndirectParamA does not return until EndDialog.
    const auto& fields = *reinterpret_cast<const PackageFields*>(lParam);
    SetDlgItemTextA(window, kIdPackageName, fields.name.c_str());
    SetDlgItemTextA(window, kIdPackageAddress, fields.address.c_str());
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // The address is read from the field at the moment of the press, so an address the user
      // typed is the one opened. IDOK tells the caller to check for the package again.
      ShellExecuteA(nullptr, "open", FieldText(window, kIdPackageAddress).c_str(), nullptr, "", SW_SHOWNORMAL);
      EndDialog(window, IDOK);
      return TRUE;
    case kIdRecheck:
      EndDialog(window, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR RunPackageDialog(HWND owner, const std::string& name, const std::string& address) {
  // Downloading asks the dialog again until the package is there, which
  // nobody can bring about without a person: ignore it then.
  if (!OvPromptsAreAnswered()) {
    std::fprintf(stderr, "OVInstaller: no one to answer the download of %s from %s: ignored\n", name.c_str(),
                 address.c_str());
    // The same result as Ignore, so the caller stops asking instead of looping on a download
    // nobody performs.
    return IDCANCEL;
  }
  const auto dialog = PackageTemplate();
  PackageFields fields{name, address};
  return DialogBoxIndirectParamA(nullptr, &dialog, owner, &Procedure, reinterpret_cast<LPARAM>(&fields));
}

}  // namespace ov::setup
