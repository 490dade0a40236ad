// The progress hooks and their modeless dialog.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "catia/import_entry.h"
#include "catia/progress.h"
#include "platform/dialog_template.h"
#include "platform/stop_signals.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov::catia {

int cancel_flag = 0;
HWND parent_window = nullptr;
HINSTANCE module_instance = nullptr;
int current_model_number = 0;
char input_name[256] = {};

namespace {

constexpr int kBarSteps = 25;
constexpr int kPointsPerStep = 100 / kBarSteps;

int phase = -1;
HWND window = nullptr;
int last_percent = 0;
int last_command_percent = 0;
int phase_counters[3] = {};

const DialogTemplate& progress_template() {
  static const DialogTemplate dialog = [] {
    DialogTemplate d("Catia ->SolidWorks", 150, 100, 247, 175,
                     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
    d.PushButton(IDCANCEL, "Abort");
    d.Static("Inventory : ").ProgressBar(kFirstBar).Edit(kFirstPercentText, ES_READONLY);
    d.Static("Writing Solids : ").ProgressBar(kFirstBar + 1).Edit(kFirstPercentText + 1, ES_READONLY);
    d.Edit(kSolidCountText, ES_READONLY);
    d.Static("Writing Other Entities : ").ProgressBar(kFirstBar + 2).Edit(kFirstPercentText + 2, ES_READONLY);
    d.Edit(kModelText, ES_READONLY);
    d.Picture().Picture();
    return d;
  }();
  return dialog;
}

void pump_messages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void init_progress_dialog(HWND dialog) {
  // Numbered as the chooser numbered it, the number the user knows it by.
  const std::string model = std::string(input_name) + vx_format("  (%d)", chooser_place_of(current_model_number));
  for (int bar = kFirstBar; bar < kFirstBar + 3; ++bar) {
    SendDlgItemMessageA(dialog, bar, PBM_SETRANGE, 0, MAKELPARAM(0, kBarSteps));
    SendDlgItemMessageA(dialog, bar, PBM_SETSTEP, 1, 0);
  }
  SetDlgItemTextA(dialog, kModelText, model.c_str());
  pump_messages();
  for (int& counter : phase_counters) counter = 0;
}

// One more percentage point of a bar: its text always, a bar step every 4.
// Each bar runs once: the solids bar over all the solids of the model.
void advance_bar(HWND dialog, int bar) {
  int& counter = phase_counters[bar - kFirstBar];
  ++counter;
  const std::string text = vx_format("%d %c", counter, '%');
  if (counter % kPointsPerStep == 0) SendDlgItemMessageA(dialog, bar, PBM_STEPIT, 0, 0);
  SetDlgItemTextA(dialog, kFirstPercentText + (bar - kFirstBar), text.c_str());
}

}  // namespace

void progress_announce(const char*) {}

void progress_open(const char*) {
  ++phase;
  if (phase == 0) {
    InitCommonControls();
    window = CreateDialogIndirectParamA(module_instance, &progress_template(), parent_window, progress_dialog_proc, 0);
    ShowWindow(window, SW_SHOW);
  }
  pump_messages();
  progress_step(1, -1);
}

namespace {

// A report below 0 or beyond its total is held to 0..100 %, so one bad
// report can neither flood the dialog with points nor hide the next ones.
int report_percent(int total, int done) {
  if (done == -1) return 0;
  const long long raw = total <= 0 ? 100 : static_cast<long long>(done) * 100 / total;
  return static_cast<int>(std::clamp(raw, 0LL, 100LL));
}

// Sends `command` once per point gained over `stored`, then stores the new percent.
int step_with_command(int& stored, int total, int done, int command) {
  const int percent = report_percent(total, done);
  if (percent > stored) {
    for (int k = stored; k < percent && IsWindow(window); ++k)
      SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
    pump_messages();
  }
  stored = percent;
  // A host that notes stop signals (a script's kill) stops the import as
  // the user's Abort does, and ends when the import has put its state back.
  if (StopSignalsNoted::Noted() != 0) cancel_flag = 1;
  return cancel_flag ? 1 : 0;
}

}  // namespace

int progress_step(int total, int done) { return step_with_command(last_percent, total, done, kFirstBar + phase); }

int progress_step_command(int total, int done, int command) {
  return step_with_command(last_command_percent, total, done, command);
}

int progress_command() {
  if (window && IsWindow(window)) SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(kIdleProgressCommand), 0);
  return 0;
}

void close_progress_dialog() {
  if (window && IsWindow(window)) DestroyWindow(window);
  window = nullptr;
  phase = -1;
  // The next conversion's percentages start from nothing, as the first did.
  last_percent = 0;
  last_command_percent = 0;
}

HWND progress_window() { return window && IsWindow(window) ? window : nullptr; }

INT_PTR progress_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    init_progress_dialog(dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int command = LOWORD(wparam);
  if (command >= kFirstBar && command < kFirstBar + 3) {
    advance_bar(dialog, command);
    return TRUE;
  }
  if (command == IDCANCEL) {
    DestroyWindow(dialog);
    cancel_flag = 1;
    return FALSE;
  }
  return TRUE;
}

INT_PTR progress_text_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    EndDialog(dialog, IDOK);
  } else if (LOWORD(wparam) == IDCANCEL) {
    DestroyWindow(dialog);
    cancel_flag = 1;
  }
  return TRUE;
}

int max_int(int a, int b) { return a > b ? a : b; }

long file_size(const char* path) {
  std::error_code error;
  const auto size = path ? std::filesystem::file_size(path, error) : 0;
  if (!path || error) {
    vx_fprintf(message_stream(), "> acces impossible a \"%s\".\n", path ? path : "");
    return 0;
  }
  return static_cast<long>(size);
}

}  // namespace ov::catia
