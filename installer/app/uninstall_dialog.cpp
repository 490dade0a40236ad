/*
 * Builds the uninstaller's dialog from an in-memory template and ties it to an UninstallSession.
 * The constructor registers step and caption handlers with the session. DoModal passes this as the
 * init parameter; Procedure stores it in DWLP_USER and records the window as window_ and as the
 * session's owner. After the dialog returns, DoModal clears both, so later handler calls do
 * nothing. OK, or the private start message posted in auto mode, runs the uninstall and turns its
 * result into the dialog's end code.
 */
#include "uninstall_dialog.h"

#include "dialog_ids.h"
#include "platform/dialog_template.h"
#include "platform/shell.h"
#include "setup_session.h"

namespace ov::setup {

namespace {

// Posted from OnInitDialog, so an auto-mode uninstall runs only after WM_INITDIALOG has returned.
constexpr UINT kStartUninstall = WM_USER + 101;
// Milliseconds slept after each revealed step; five revealed steps give five pauses.
constexpr DWORD kStepPause = 100;

// The steps that show a bitmap, with their texts; the others pass unseen.
struct UninstallStep {
  int step;
  const char* text;
};
// Steps 5 and 6 have no row. Each listed step's bitmap id is kIdFirstStepBitmap + step - 1, so
// step 7 uses the seventh id.
constexpr UninstallStep kUninstallSteps[] = {{1, "Remove Other settings"},
                                             {2, "Unregistrating components"},
                                             {3, "Removing Files"},
                                             {4, "Remove Pre Registration settings"},
                                             {7, "Remove necessary packages"}};

ov::DialogTemplate UninstallTemplate() {
  ov::DialogTemplate dialog(kUninstallDialogTitle, 0, 0, 330, 150);
  dialog.Picture().At(7, 7, 100, 110);
  dialog.Static("Uninstalling ...", kIdCaptionLine).At(115, 7, 208, 10);
  // Rows are 16 units apart starting at 24, so the five rows sit at y = 24, 40, 56, 72 and 88.
  short y = 24;
  for (const auto& step : kUninstallSteps) {
    // Each step bitmap stays hidden until ShowSteps reveals it.
    dialog.Picture(kIdFirstStepBitmap + step.step - 1).At(115, y, 10, 10).Hidden();
    dialog.Static(step.text).At(130, y, 190, 10);
    y = static_cast<short>(y + 16);
  }
  dialog.DefPushButton(IDOK, "&OK").At(212, 129, 50, 14);
  dialog.PushButton(IDCANCEL, "&Cancel").At(269, 129, 50, 14);
  return dialog;
}

}  // namespace

UninstallDialog::UninstallDialog(UninstallOptions options) : session_(std::move(options)) {
  session_.SetStepHandler([this](int from, int to) { ShowSteps(from, to); });
  session_.SetCaptionHandler([this](const std::string& caption) {
    if (window_) SetDlgItemTextA(window_, kIdCaptionLine, caption.c_str());
  });
}

INT_PTR UninstallDialog::DoModal() {
  const auto dialog = UninstallTemplate();
  const INT_PTR result = DialogBoxIndirectParamA(nullptr, &dialog, nullptr, &UninstallDialog::Procedure,
                                                 reinterpret_cast<LPARAM>(this));
  // Nulling window_ turns the caption and step handlers into no-ops once the window is gone.
  window_ = nullptr;
  session_.SetOwner(nullptr);
  return result;
}

INT_PTR UninstallDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Messages that arrive before WM_INITDIALOG find no pointer and return FALSE.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<UninstallDialog*>(lParam);
    self->window_ = window;
    self->session_.SetOwner(window);
    // A false result only makes WM_INITDIALOG return FALSE; the dialog still opens, with just
    // Cancel of any use.
    return self->OnInitDialog() ? TRUE : FALSE;
  }
  auto* self = reinterpret_cast<UninstallDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!self) return FALSE;
  if (message == kStartUninstall) {
    self->OnOK();
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      self->OnOK();
      return TRUE;
    case IDCANCEL:
      // Ends the dialog at once, without a confirmation question.
      EndDialog(window, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

bool UninstallDialog::OnInitDialog() {
  const auto name = ReadScriptAppName(session_.Options().scriptPath);
  if (!name) return false;
  // An empty AppName keeps the template caption "Uninstalling ...".
  if (!name->empty()) SetDlgItemTextA(window_, kIdCaptionLine, ("Uninstalling " + *name).c_str());
  if (session_.Options().autoMode) PostMessageA(window_, kStartUninstall, 0, 0);
  return true;
}

void UninstallDialog::OnOK() {
  switch (session_.RunUninstall()) {
    case UninstallResult::Completed:
      EndDialog(window_, IDOK);
      break;
    case UninstallResult::NotInstalled:
      EndDialog(window_, kNotInstalled);
      break;
    case UninstallResult::Incomplete:
      EndDialog(window_, kIncomplete);
      break;
    case UninstallResult::ScriptUnreadable:
      break;  // the dialog stays; Cancel closes it
  }
}

void UninstallDialog::ShowSteps(int from, int to) {
  if (!window_) return;
  for (const auto& step : kUninstallSteps) {
    // Shows steps in the half-open range (from, to]. For example, from 0 to 3 shows steps 1, 2 and
    // 3, and from 3 to 7 shows steps 4 and 7.
    if (step.step <= from || step.step > to) continue;
    const HWND bitmap = GetDlgItem(window_, kIdFirstStepBitmap + step.step - 1);
    ShowWindow(bitmap, SW_SHOW);
    UpdateWindow(bitmap);
    // The pause follows each revealed bitmap, so steps without a row add no delay.
    Sleep(kStepPause);
  }
}

}  // namespace ov::setup
