// A program that shows one kind of prompt, for the tests that drive the
// console backend through a pseudo-terminal and the scripted one through files.
//   ui_console_demo box|hostile|chooser|form|progress|log|stopped-box
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/dialog_template.h"
#include "platform/stop_signals.h"
#include "platform/ui.h"

namespace {

// The list is filled on init; with LBS_SORT from Chooser it holds ENGINE, GEAR, PUMP, so positions
// 0 and 2 are ENGINE and PUMP.
INT_PTR ChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    for (const char* name : {"PUMP", "ENGINE", "GEAR"})
      SendDlgItemMessageA(dlg, 1003, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // At most eight selected positions are read, enough for a list of three.
    int positions[8];
    const auto n = SendDlgItemMessageA(dlg, 1003, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(positions));
    std::string chosen;
    for (LRESULT i = 0; i < n; ++i) {
      char text[32];
      SendDlgItemMessageA(dlg, 1003, LB_GETTEXT, static_cast<WPARAM>(positions[i]), reinterpret_cast<LPARAM>(text));
      chosen += std::string(" ") + text;
    }
    // Cancel prints none whatever was selected.
    std::printf("RESULT chosen%s\n", LOWORD(wParam) == IDOK ? chosen.c_str() : " none");
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Init checks 1005, which leaves 1003 enabled; follow() greys 1003 whenever a click leaves 1005
// cleared, which the console shows as unavailable.
INT_PTR FormProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  auto follow = [&] {
    const BOOL on = IsDlgButtonChecked(dlg, 1005) == BST_CHECKED;
    EnableWindow(GetDlgItem(dlg, 1003), on);
  };
  if (msg == WM_INITDIALOG) {
    SetDlgItemTextA(dlg, 1009, "1");
    CheckDlgButton(dlg, 1005, BST_CHECKED);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == 1005) follow();
  if (LOWORD(wParam) == IDOK) {
    char scale[64];
    GetDlgItemTextA(dlg, 1009, scale, sizeof scale);
    std::printf("RESULT scale=%s kernel=%u planar=%u\n", scale, IsDlgButtonChecked(dlg, 1005),
                IsDlgButtonChecked(dlg, 1003));
    EndDialog(dlg, IDOK);
  }
  // Every other command is reported as handled.
  return TRUE;
}

// cancelled is set by ProgressProc on Cancel and read by the loop in Progress; counter counts the
// ticks that loop sends.
int cancelled = 0;
int counter = 0;

INT_PTR ProgressProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SendDlgItemMessageA(dlg, 400, PBM_SETRANGE, 0, MAKELPARAM(0, 25));
    SendDlgItemMessageA(dlg, 400, PBM_SETSTEP, 1, 0);
    SetDlgItemTextA(dlg, 1009, "ENGINE.MODEL  (1)");
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == 400) {
    // With a range of 0 to 25 and one step every fourth tick, the bar reaches 25 at tick 100, the
    // loop's last: 100 / 4 = 25.
    if (++counter % 4 == 0) SendDlgItemMessageA(dlg, 400, PBM_STEPIT, 0, 0);
    SetDlgItemTextA(dlg, 1006, (std::to_string(counter) + " %").c_str());
  } else if (LOWORD(wParam) == IDCANCEL) {
    DestroyWindow(dlg);
    cancelled = 1;
    return FALSE;
  }
  return TRUE;
}

// MB_DEFBUTTON2 makes No the default, so Enter prints 7, while end of input on the console gives
// Cancel, 2.
int Box() {
  std::printf("RESULT %d\n", MessageBoxA(nullptr, "Confirm quit Installation ?", "Orvane Installer",
                                         MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2));
  return 0;
}

// Texts that would act on the terminal if written as they are.
int Hostile() {
  // The escape and bell bytes go into the box as they are; the console test expects them written
  // as ^[ and ^G.
  std::printf("RESULT %d\n", MessageBoxA(nullptr, "model \x1b[2J\x1b]0;owned\a name", "Fatal\x1b[31m", MB_OK));
  return 0;
}

int Chooser() {
  ov::DialogTemplate t("Catia to SOLIDWORKS", 0, 0, 273, 95);
  t.DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel").Static("Choose model to convert : ");
  t.ListBox(1003, LBS_SORT | LBS_MULTIPLESEL);
  DialogBoxIndirectParamA(nullptr, &t, nullptr, &ChooserProc, 0);
  return 0;
}

int Form() {
  ov::DialogTemplate t("Brenvik");
  t.CheckBox(1005, "&Use OLEDM to SolidWorks").CheckBox(1003, "&Planar Surfaces");
  t.Static("&Scale Factor:").Edit(1009).DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel");
  DialogBoxIndirectParamA(nullptr, &t, nullptr, &FormProc, 0);
  return 0;
}

int Progress() {
  // WS_VISIBLE shows the modeless dialog as it is created, without a ShowWindow call.
  ov::DialogTemplate t("Catia ->SolidWorks", 150, 100, 247, 175, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  t.PushButton(IDCANCEL, "Abort").Static("Inventory : ").ProgressBar(400).Edit(1006, ES_READONLY);
  t.Edit(1009, ES_READONLY);
  HWND dlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, &ProgressProc, 0);
  int step = 0;
  // Each round sends one tick, pumps messages so that a Cancel can reach ProgressProc, then sleeps
  // 40 ms; 100 rounds take at least four seconds, time for the tests to press Ctrl-C.
  for (; step < 100 && !cancelled; ++step) {
    SendMessageA(dlg, WM_COMMAND, 400, 0);
    ov::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  if (cancelled)
    std::printf("RESULT cancelled after %d\n", step);
  else
    std::printf("RESULT done\n");
  DestroyWindow(dlg);
  return 0;
}

// Handles nothing but init, because the log is written from outside the dialog.
INT_PTR LogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// A modeless log filled line after line at once, then a question: the lines
// come faster than the block is redrawn.
int Log() {
  ov::DialogTemplate t("Check Up list", 0, 0, 300, 200);
  t.Edit(1007, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER).PushButton(IDCANCEL, "Cancel");
  HWND dlg = CreateDialogIndirectParamA(nullptr, &t, nullptr, &LogProc, 0);
  ShowWindow(dlg, SW_SHOW);
  // length follows the end of the text so each EM_SETSEL places the caret there; the first line
  // adds 24 + 2 = 26.
  std::size_t length = 0;
  for (const char* line : {"Would copy C:\\Demo\\a.txt", "Would copy C:\\Demo\\b.txt", "Would copy C:\\Demo\\c.txt"}) {
    SendDlgItemMessageA(dlg, 1007, EM_SETSEL, length, static_cast<LPARAM>(length));
    SendDlgItemMessageA(dlg, 1007, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
    SendDlgItemMessageA(dlg, 1007, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\n"));
    length += std::string(line).size() + 2;
  }
  std::printf("RESULT %d\n", MessageBoxA(nullptr, "Install now ?", "Orvane Installer", MB_YESNO));
  DestroyWindow(dlg);
  return 0;
}

// A prompt of a program that acts on stop signals itself: Ctrl-C ends the
// prompt as the end of input does, and the program sees the stop noted.
int StoppedBox() {
  // The noter lives across the prompt, so Noted() afterwards shows the stop taken during it; the
  // console test expects 130.
  const ov::StopSignalsNoted stops;
  const int answer = MessageBoxA(nullptr, "Install now ?", "Orvane Installer", MB_YESNO);
  std::printf("RESULT %d noted %d\n", answer, ov::StopSignalsNoted::Noted());
  return 0;
}

}  // namespace

// A missing or unknown scenario leaves status 2; at most one of the comparisons can match.
int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  int status = 2;
  if (what == "box") status = Box();
  if (what == "hostile") status = Hostile();
  if (what == "chooser") status = Chooser();
  if (what == "form") status = Form();
  if (what == "progress") status = Progress();
  if (what == "log") status = Log();
  if (what == "stopped-box") status = StoppedBox();
  std::fflush(stdout);
  return status;
}
