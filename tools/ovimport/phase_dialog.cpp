/*
 * Builds a modeless dialog from an in-memory template: an Abort button and two rows, each a
 * progress bar beside a read-only edit that shows its percentage. The constructor clears the
 * shared abort flag, creates the window, sets both bars to 0..100 and shows it. Show turns done of
 * total into a clamped percentage and redraws a row only when that number changes. Every call ends
 * in PumpMessages, so an Abort press reaches PhasesProc, which sets the file-level flag and
 * destroys the window.
 */
#include "phase_dialog.h"

#include <string>

#include "platform/dialog_template.h"

namespace ov::ovimport {
namespace {

constexpr int kSavingBar = 1100;
constexpr int kDrawingBar = 1102;

// One dialog at a time: its Abort is noted here.
bool aborted = false;

const DialogTemplate& PhasesTemplate() {
  static const DialogTemplate dialog = [] {
    DialogTemplate d(kPhasesTitle, 150, 100, 247, 60, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    d.PushButton(IDCANCEL, "Abort");
    d.Static("Saving the document : ").ProgressBar(kSavingBar).Edit(kSavingPercent, ES_READONLY);
    d.Static("Drawing : ").ProgressBar(kDrawingBar).Edit(kDrawingPercent, ES_READONLY);
    return d;
  }();
  return dialog;
}

INT_PTR PhasesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    aborted = true;
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

PhaseDialog::PhaseDialog() {
  aborted = false;
  InitCommonControls();
  window_ = CreateDialogIndirectParamA(nullptr, &PhasesTemplate(), nullptr, &PhasesProc, 0);
  if (!window_) return;
  // The range matches Show's clamped 0..100 percentage, so that number goes to PBM_SETPOS as it
  // is.
  for (const int bar : {kSavingBar, kDrawingBar}) SendDlgItemMessageA(window_, bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  ShowWindow(window_, SW_SHOW);
  PumpMessages();
}

PhaseDialog::~PhaseDialog() {
  // Abort may already have destroyed the window, so IsWindow guards against a second
  // DestroyWindow.
  if (window_ && IsWindow(window_)) DestroyWindow(window_);
  PumpMessages();
}

void PhaseDialog::Show(Phase phase, long long done, long long total) {
  const int index = phase == Phase::Saving ? 0 : 1;
  // Integer division truncates, e.g. 3 of 8 gives 300 / 8 = 37; total 0 or below reads as
  // finished, 100.
  const long long raw = total <= 0 ? 100 : done * 100 / total;
  const int percent = static_cast<int>(raw < 0 ? 0 : raw > 100 ? 100 : raw);
  // shown_ starts at -1, so the first Show of each phase always draws.
  if (window_ && IsWindow(window_) && percent != shown_[index]) {
    shown_[index] = percent;
    SendDlgItemMessageA(window_, index == 0 ? kSavingBar : kDrawingBar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    SetDlgItemTextA(window_, index == 0 ? kSavingPercent : kDrawingPercent, (std::to_string(percent) + " %").c_str());
  }
  PumpMessages();
}

bool PhaseDialog::Aborted() const { return aborted; }

}  // namespace ov::ovimport
