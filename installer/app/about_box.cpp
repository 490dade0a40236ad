/*
 * Builds the About box as an in-memory template and runs it modally under the owner. Its procedure
 * ends the dialog with the button's id on OK or Cancel, and ignores everything else.
 */
#include "about_box.h"

#include "dialog_ids.h"
#include "platform/dialog_template.h"

namespace ov::setup {

namespace {
INT_PTR AboutProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
}  // namespace

void RunAboutBox(HWND owner) {
  ov::DialogTemplate about(kAboutTitle, 0, 0, 217, 55);
  about.Picture().At(11, 17, 20, 20);
  about.Static("OVInstaller Version 1.0").At(40, 10, 119, 8);
  about.DefPushButton(IDOK, "OK").At(178, 7, 32, 14);
  // The call returns only after EndDialog; its result is not used.
  DialogBoxIndirectParamA(nullptr, &about, owner, AboutProcedure, 0);
}

}  // namespace ov::setup
