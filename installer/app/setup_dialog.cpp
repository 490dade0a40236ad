/*
 * Runs the installer's main dialog and links a SetupSession to it through callbacks set in the
 * constructor: step progress, the caption, the package dialog and directory confirmation. The
 * window handle is valid only from WM_INITDIALOG until DoModal returns, so every callback checks
 * or uses window_ within that span. Check performs a dry run, fills the log window and prints the
 * list to standard output. OK, or a posted message in auto mode, performs the real run and ends
 * the dialog only if the session completed.
 */
#include "setup_dialog.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "about_box.h"
#include "dialog_ids.h"
#include "dir_confirm_dialog.h"
#include "package_dialog.h"
#include "platform/dialog_template.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "script_tokens.h"

namespace ov::setup {

namespace {

// Posted rather than called from WM_INITDIALOG, so the dialog is shown and its message loop runs
// before the real run starts.
constexpr UINT kStartRealRun = WM_USER + 100;
// Each revealed step waits this many milliseconds, so revealing all eight steps takes up to 800
// ms.
constexpr DWORD kStepPause = 100;

constexpr const char* kStepTexts[kStepCount] = {
    "Analysing System",        "Installing necessary packages", "Choosing Directories",
    "Pre Registration settings", "Unregistrating old components", "Copying Files",
    "Registrating components",   "Other settings"};

ov::DialogTemplate SetupTemplate() {
  ov::DialogTemplate dialog(kSetupDialogTitle, 0, 0, 330, 200);
  dialog.Picture().At(7, 7, 100, 160);
  dialog.Static("Installing ...", kIdCaptionLine).At(115, 7, 208, 10);
  for (int step = 0; step < kStepCount; ++step) {
    // Rows sit 16 units apart from 24 down, so the last of eight steps is at 24 + 16 * 7 = 136.
    // Each bitmap starts hidden until ShowSteps reveals it.
    const auto y = static_cast<short>(24 + 16 * step);
    dialog.Picture(kIdFirstStepBitmap + step).At(115, y, 10, 10).Hidden();
    dialog.Static(kStepTexts[step]).At(130, y, 190, 10);
  }
  dialog.DefPushButton(IDOK, "&OK").At(155, 179, 50, 14);
  dialog.PushButton(IDCANCEL, "&Cancel").At(212, 179, 50, 14);
  dialog.PushButton(kIdCheck, "Chec&k").At(269, 179, 50, 14);
  return dialog;
}

}  // namespace

// engine_ is declared before session_, so it is already constructed when the session receives a
// reference to it.
SetupDialog::SetupDialog(SetupOptions options) : session_(std::move(options), engine_) {
  session_.SetStepHandler([this](int from, int to) { ShowSteps(from, to); });
  session_.SetCaptionHandler([this](const std::string& caption) {
    if (window_) SetDlgItemTextA(window_, kIdCaptionLine, caption.c_str());
  });
  session_.SetPackageDialog(
      [this](const std::string& name, const std::string& address) { return RunPackageDialog(window_, name, address); });
  // The flagged values are indexes into both RootDirs and ConfirmSlots, and ConfirmDirectories
  // relies on that.
  session_.SetConfirmHandler([this](SetupSession&, const std::vector<int>& flagged) { ConfirmDirectories(flagged); });
}

SetupDialog::~SetupDialog() { checkList_.reset(); }

INT_PTR SetupDialog::DoModal() {
  const auto dialog = SetupTemplate();
  const INT_PTR result = DialogBoxIndirectParamA(nullptr, &dialog, nullptr, &SetupDialog::Procedure,
                                                 reinterpret_cast<LPARAM>(this));
  // Cleared so that session callbacks running after the dialog ends no longer touch the destroyed
  // window.
  window_ = nullptr;
  return result;
}

INT_PTR SetupDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stores this for every later message. Messages that arrive before WM_INITDIALOG find no
    // pointer and fall to the null check below.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* self = reinterpret_cast<SetupDialog*>(lParam);
    self->window_ = window;
    self->engine_.SetOwner(window);
    return self->OnInitDialog() ? TRUE : FALSE;
  }
  auto* self = reinterpret_cast<SetupDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (!self) return FALSE;
  switch (message) {
    case kStartRealRun:
      self->OnOK();
      return TRUE;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are used by the system, so they are masked off
      // before the id is compared.
      if ((wParam & 0xFFF0) == kIdmAboutBox) {
        RunAboutBox(window);
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          self->OnOK();
          return TRUE;
        case IDCANCEL:
          // Cancel only asks for confirmation. The header notes that a confirmed quit ends the
          // process from inside the run.
          self->session_.ConfirmQuit();
          return TRUE;
        case kIdCheck:
          self->OnCheck();
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DESTROY:
      // Destroys the log window together with the dialog, so CheckList cannot return a window
      // whose owner is gone.
      self->checkList_.reset();
      return TRUE;
    default:
      return FALSE;
  }
}

bool SetupDialog::OnInitDialog() {
  const auto name = ReadScriptAppName(session_.Options().scriptPath);
  // An unreadable script gives no name, and the dialog stops its initialisation here. An empty
  // name keeps the template caption.
  if (!name) return false;
  if (!name->empty()) SetDlgItemTextA(window_, kIdCaptionLine, ("Installing " + *name).c_str());
  if (session_.Options().autoMode) {
    // Shown first, then the run starts as OK starts it.
    PostMessageA(window_, kStartRealRun, 0, 0);
  }
  return true;
}

void SetupDialog::EnableButtons(bool enable) {
  EnableWindow(GetDlgItem(window_, IDOK), enable ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window_, kIdCheck), enable ? TRUE : FALSE);
}

void SetupDialog::OnCheck() {
  EnableButtons(false);
  // CheckList() is null both before the first dry run and after the user closed the log window. In
  // either case a new window is made; otherwise the existing one is cleared.
  if (!CheckList()) {
    checkList_ = std::make_unique<CheckListWindow>(window_);
    checkList_->Show();
  } else {
    checkList_->ClearLines();
  }
  // false selects the dry run, which fills session_.CheckList() instead of changing the system.
  session_.RunSetupScript(false);
  if (auto* log = CheckList()) {
    for (const auto& line : session_.CheckList()) log->AddLine(line);
    log->Update();
  }
  // The whole list on standard output too, a line each, for scripts to read.
  std::printf("%s:\n", kCheckListTitle);
  for (const auto& line : session_.CheckList()) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
  EnableButtons(true);
}

void SetupDialog::OnOK() {
  if (auto* log = CheckList()) log->Hide();
  EnableButtons(false);
  session_.RunSetupScript(true);
  // A run that could not open its script leaves only Cancel.
  if (session_.Completed()) EndDialog(window_, IDOK);
}

void SetupDialog::ShowSteps(int from, int to) {
  if (!window_) return;
  // Reveals steps from+1 through to, capped at kStepCount. For example, from 2 to 4 shows the
  // bitmaps at kIdFirstStepBitmap + 2 and + 3. from >= to shows nothing.
  for (int step = from + 1; step <= to && step <= kStepCount; ++step) {
    const HWND bitmap = GetDlgItem(window_, kIdFirstStepBitmap + step - 1);
    ShowWindow(bitmap, SW_SHOW);
    UpdateWindow(bitmap);
    Sleep(kStepPause);
  }
}

void SetupDialog::ConfirmDirectories(const std::vector<int>& flagged) {
  DirConfirmation confirmation;
  auto& table = session_.RootDirs();
  const auto& slots = session_.ConfirmSlots();
  // At most kCapacity entries are offered. Flagged entries beyond that are neither shown nor
  // written back.
  const std::size_t count = std::min<std::size_t>(flagged.size(), DirConfirmation::kCapacity);
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = static_cast<std::size_t>(flagged[i]);
    confirmation.directories[i] = table[entry];
    confirmation.labels[i] = slots[entry].description;
  }
  if (RunDirConfirmDialog(window_, confirmation) == IDOK) {
    // Only a confirmed dialog writes the edited directories back, using the same indexes in the
    // same order.
    for (std::size_t i = 0; i < count; ++i) table[static_cast<std::size_t>(flagged[i])] = confirmation.directories[i];
  } else {
    // Refusing the directory confirmation asks to quit, exactly as Cancel does.
    session_.ConfirmQuit();
  }
}

}  // namespace ov::setup
