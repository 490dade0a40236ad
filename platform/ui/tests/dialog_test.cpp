// Modal and modeless dialogs answered by the scripted and unattended users.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui.h"
#include "platform/ui_script.h"
#include "testing/ui_script.h"
#include "unattended_backend.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ---- A model chooser: a sorted multiple-selection list, OK and Cancel ----------

struct Chooser {
  // The two fields are shared by Proc and the tests. names is the order the test gives, and chosen
  // holds 1-based indexes into names rather than list positions.
  static inline std::vector<std::string> names;
  static inline std::vector<int> chosen;

  // Controls are added in this order, and the transcript lists them in the same order. List 1003
  // sorts its items and allows several selections.
  static ov::DialogTemplate Template() {
    ov::DialogTemplate t("Catia to SOLIDWORKS", 0, 0, 273, 95);
    t.DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel").Static("Choose model to convert : ");
    t.ListBox(1003, LBS_SORT | LBS_MULTIPLESEL | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT);
    return t;
  }

  // On WM_INITDIALOG it fills the list from names. Because the list sorts, its positions differ
  // from names, so on OK each selected item's text is looked up in names again. Example: names
  // PUMP, ENGINE, GEAR are listed as ENGINE, GEAR, PUMP. Selecting positions 1 and 2 gives GEAR
  // (names[2], stored as 3) and PUMP (names[0], stored as 1).
  static INT_PTR Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
      for (const auto& n : names) SendDlgItemMessageA(dlg, 1003, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == IDOK) {
      // Cleared first so that a later run never appends to the result of an earlier one.
      chosen.clear();
      const auto count = SendDlgItemMessageA(dlg, 1003, LB_GETSELCOUNT, 0, 0);
      std::vector<int> positions(static_cast<std::size_t>(count));
      SendDlgItemMessageA(dlg, 1003, LB_GETSELITEMS, positions.size(), reinterpret_cast<LPARAM>(positions.data()));
      for (int p : positions) {
        char text[81];
        SendDlgItemMessageA(dlg, 1003, LB_GETTEXT, static_cast<WPARAM>(p), reinterpret_cast<LPARAM>(text));
        // With duplicate names the first equal entry wins, so every copy of a repeated name maps
        // to the same 1-based index.
        for (std::size_t i = 0; i < names.size(); ++i)
          if (names[i] == text) {
            chosen.push_back(static_cast<int>(i) + 1);
            break;
          }
      }
      // The IDOK passed here becomes the value that Run and DialogBoxParamA return.
      EndDialog(dlg, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      chosen.clear();
      EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    // Other commands, such as list notifications, are left unhandled.
    return FALSE;
  }

  // The template is rebuilt on each call and lives only for the modal call, which returns the
  // EndDialog value.
  static INT_PTR Run() {
    const auto t = Template();
    return DialogBoxIndirectParamA(nullptr, &t, nullptr, &Proc, 0);
  }
};

TEST(ModalDialog, ChooserGivesTheSelectedModelsInListOrder) {
  Chooser::names = {"PUMP", "ENGINE", "GEAR"};
  ov::testing::UiScript ui;
  // Select indexes the list as it is displayed (sorted), not the order of names.
  ui.Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(1003, {1, 2}).Press(IDOK));
  EXPECT_EQ(Chooser::Run(), IDOK);
  EXPECT_THAT(Chooser::chosen, ElementsAre(3, 1));  // GEAR, PUMP: sorted by name
  // Each selected item adds its own transcript line, and an asterisk marks the items selected so
  // far.
  EXPECT_THAT(
      ui.Transcript(),
      ElementsAre("Dialog \"Catia to SOLIDWORKS\" modal shown", "  button 1 \"OK\" default", "  button 2 \"Cancel\"",
                  "  static \"Choose model to convert : \"", "  list 1003 multiple [\"ENGINE\" \"GEAR\" \"PUMP\"]",
                  "Answer \"Catia to SOLIDWORKS\": select 1003 [1 2]; press 1 \"OK\"",
                  "\"Catia to SOLIDWORKS\": list 1003 multiple [\"ENGINE\" \"GEAR\" \"PUMP\"]",
                  "\"Catia to SOLIDWORKS\": list 1003 multiple [\"ENGINE\" *\"GEAR\" \"PUMP\"]",
                  "\"Catia to SOLIDWORKS\": list 1003 multiple [\"ENGINE\" *\"GEAR\" *\"PUMP\"]",
                  "Dialog \"Catia to SOLIDWORKS\" modal closed with 1"));
}

// Three answers are queued and used by three runs in order. The first has no caption, so it
// matches any dialog, and SelectText picks items by their text. names {B, A} are listed as A, B,
// so choosing B gives names[0], stored as 1.
TEST(ModalDialog, ChooserByTextCancelAndCloseBox) {
  Chooser::names = {"B", "A"};
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer().SelectText(1003, {"B"}).Press(IDOK))
      .Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(1003, {0}).Press(IDCANCEL))
      .Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Close());
  EXPECT_EQ(Chooser::Run(), IDOK);
  EXPECT_THAT(Chooser::chosen, ElementsAre(1));
  EXPECT_EQ(Chooser::Run(), IDCANCEL);
  EXPECT_TRUE(Chooser::chosen.empty());
  EXPECT_EQ(Chooser::Run(), IDCANCEL);  // the close box reaches the dialog as Cancel
}

// The address of a local int serves as the module handle under which template 105 is registered.
// Number 106 was never registered, so the modal call gives -1. With a null instance, number 105 is
// expected to find nothing.
TEST(ModalDialog, RegisteredTemplateIsFoundByNumber) {
  Chooser::names = {"A"};
  int module = 0;
  HINSTANCE instance = &module;
  ov::RegisterDialogTemplate(instance, 105, Chooser::Template());
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Catia to SOLIDWORKS").Select(1003, {0}).Press(IDOK));
  EXPECT_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(105), nullptr, &Chooser::Proc, 0), IDOK);
  EXPECT_EQ(DialogBoxParamA(instance, MAKEINTRESOURCEA(106), nullptr, &Chooser::Proc, 0), -1);
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(105), nullptr, &Chooser::Proc, 0), nullptr);
}

// ---- A form: edits and check boxes, one of which greys two others --------------

struct Options {
  // Filled only on OK: the edit text and the states of check boxes 1003 and 1005.
  static inline std::string scale;
  static inline UINT planar = 0, kernel = 0;

  // follow enables 1003 and 1004 only while 1005 is checked. Init checks 1005 and calls follow, so
  // both start enabled. Every WM_COMMAND returns TRUE.
  static INT_PTR Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    auto follow = [&] {
      const BOOL on = IsDlgButtonChecked(dlg, 1005) == BST_CHECKED;
      EnableWindow(GetDlgItem(dlg, 1003), on);
      EnableWindow(GetDlgItem(dlg, 1004), on);
    };
    if (msg == WM_INITDIALOG) {
      SetDlgItemTextA(dlg, 1009, "1");
      CheckDlgButton(dlg, 1005, BST_CHECKED);
      follow();
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    // There is no return here, so a click on 1005 falls through to the IDOK test, which does not
    // match.
    if (LOWORD(wParam) == 1005 && HIWORD(wParam) == BN_CLICKED) follow();
    if (LOWORD(wParam) == IDOK) {
      char text[100];
      GetDlgItemTextA(dlg, 1009, text, sizeof text);
      scale = text;
      planar = IsDlgButtonChecked(dlg, 1003);
      kernel = IsDlgButtonChecked(dlg, 1005);
      EndDialog(dlg, IDOK);
    }
    return TRUE;
  }

  static INT_PTR Run() {
    // The check boxes are created enabled, and WM_INITDIALOG then sets their state through follow.
    ov::DialogTemplate t("Brenvik", 0, 0, 216, 217);
    t.GroupBox("Conversions")
        .CheckBox(1005, "&Use OLEDM to SolidWorks")
        .CheckBox(1003, "&Planar Surfaces")
        .CheckBox(1004, "&Analytical Surfaces")
        .Static("&Scale Factor:")
        .Edit(1009)
        .DefPushButton(IDOK, "OK")
        .PushButton(IDCANCEL, "Cancel");
    return DialogBoxIndirectParamA(nullptr, &t, nullptr, &Proc, 0);
  }
};

// Checking 1003 works because 1005 starts checked, which leaves 1003 enabled.
TEST(ModalDialog, FormFieldsAndCheckBoxesReachTheDialog) {
  ov::testing::UiScript ui;
  ui.Answer(ov::DialogAnswer("Brenvik").Type(1009, "2.5").Check(1003, BST_CHECKED).Press(IDOK));
  EXPECT_EQ(Options::Run(), IDOK);
  EXPECT_EQ(Options::scale, "2.5");
  EXPECT_EQ(Options::planar, static_cast<UINT>(BST_CHECKED));
  EXPECT_THAT(ui.Transcript(), Contains("  check 1005 \"&Use OLEDM to SolidWorks\" [x]"));
  EXPECT_THAT(ui.Transcript(), Contains("\"Brenvik\": edit 1009 \"2.5\""));
}

// ScriptedUi passes its failures to the callback instead of failing the test. Unchecking 1005
// first greys 1003, so the next Check is refused and reported. The script then goes on and presses
// OK, so planar keeps its unchecked state.
TEST(ModalDialog, ScriptedUserCannotUseAGreyedControl) {
  std::vector<std::string> reports;
  ov::ScriptedUi ui([&](const std::string& r) { reports.push_back(r); });
  ui.Answer(ov::DialogAnswer("Brenvik").Check(1005, BST_UNCHECKED).Check(1003, BST_CHECKED).Press(IDOK));
  EXPECT_EQ(Options::Run(), IDOK);
  EXPECT_EQ(Options::kernel, static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(Options::planar, static_cast<UINT>(BST_UNCHECKED));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], HasSubstr("check box 1003 is disabled"));
  EXPECT_THAT(ui.Transcript(), Contains("\"Brenvik\": check 1003 \"&Planar Surfaces\" [ ] disabled"));
}

// With no answer queued, the prompt is reported together with its description and ended by its
// default button. A queued answer with another caption is also reported, and the dialog again ends
// by the default.
TEST(ModalDialog, UnexpectedDialogFailsAndEndsByItsDefault) {
  Chooser::names = {"A"};
  std::vector<std::string> reports;
  ov::ScriptedUi ui([&](const std::string& r) { reports.push_back(r); });
  EXPECT_EQ(Chooser::Run(), IDOK);  // the default button
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_THAT(reports[0], HasSubstr("unexpected dialog: Dialog \"Catia to SOLIDWORKS\" modal"));
  EXPECT_THAT(reports[0], HasSubstr("list 1003 multiple [\"A\"]"));

  ui.Answer(ov::DialogAnswer("Other").Press(IDOK));
  EXPECT_EQ(Chooser::Run(), IDOK);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_THAT(reports[1], HasSubstr("where the script expected dialog \"Other\""));
}

// A dialog whose procedure ignores every button: nobody can end it.
INT_PTR Stubborn(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

// The unattended backend presses the default button. When the dialog ignores that, as Stubborn
// does, it closes the dialog, which gives IDCANCEL instead of hanging. Each decision is logged as
// one stderr line.
TEST(ModalDialog, UnattendedPressesTheDefaultThenClosesThenGivesUp) {
  ov::ui::UnattendedBackend unattended;
  ov::ui::InstallBackend(&unattended);
  Chooser::names = {"A"};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Chooser::Run(), IDOK);
  ov::DialogTemplate t("Stubborn");
  t.DefPushButton(IDOK, "OK");
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, &Stubborn, 0), IDCANCEL);  // no hang
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Removed before the checks, because the installed pointer is to a local that the test's end
  // destroys.
  ov::ui::RemoveBackend(&unattended);
  EXPECT_THAT(log, HasSubstr("ui: Dialog \"Catia to SOLIDWORKS\" modal -> press 1 \"OK\" (unattended)\n"));
  EXPECT_THAT(log, HasSubstr("ui: Dialog \"Stubborn\" modal -> close (unattended)\n"));
}

// A caller that shows a dialog again until it hears something else once
// looped for ever on the unattended default.
TEST(ModalDialog, UnattendedClosesADialogAskedAgainRightAway) {
  // The first showing is answered with the default OK. Showing the same dialog again right away is
  // closed instead, so the loop ends after one pass. A message box in between counts as a new
  // question, and the next showing gets OK again. OvPromptsAreAnswered is false under this backend
  // and true once a UiScript exists.
  ov::ui::UnattendedBackend unattended;
  ov::ui::InstallBackend(&unattended);
  EXPECT_FALSE(OvPromptsAreAnswered());
  ov::DialogTemplate again("Again");
  again.DefPushButton(IDOK, "OK");
  // The dialog ends with the command's id, so a press of OK gives IDOK and a close gives IDCANCEL.
  auto ends = [](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
    if (msg == WM_COMMAND) EndDialog(dlg, LOWORD(wParam));
    return msg == WM_INITDIALOG || msg == WM_COMMAND;
  };
  ::testing::internal::CaptureStderr();
  int shown = 0;
  while (DialogBoxIndirectParamA(nullptr, &again, nullptr, ends, 0) == IDOK) ASSERT_LT(++shown, 3);
  EXPECT_EQ(shown, 1);
  MessageBoxA(nullptr, "between", "Box", MB_OK);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &again, nullptr, ends, 0), IDOK) << "a new question after the box";
  const std::string log = ::testing::internal::GetCapturedStderr();
  ov::ui::RemoveBackend(&unattended);
  EXPECT_THAT(log, HasSubstr("ui: Dialog \"Again\" modal -> close, asked again with no one to answer (unattended)\n"));
  ov::testing::UiScript scripted;
  EXPECT_TRUE(OvPromptsAreAnswered());
}

// EndDialog during WM_INITDIALOG returns the init parameter, here 42. The dialog is never shown,
// so no answer is needed and nothing is transcribed.
TEST(ModalDialog, EndedDuringInitialisationIsNeverShown) {
  ov::testing::UiScript ui;
  ov::DialogTemplate t("Quick");
  auto proc = [](HWND dlg, UINT msg, WPARAM, LPARAM init) -> INT_PTR {
    if (msg == WM_INITDIALOG) EndDialog(dlg, init);
    return TRUE;
  };
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, &t, nullptr, proc, 42), 42);
  EXPECT_TRUE(ui.Transcript().empty());
}

// ---- A modeless progress dialog and a caller that loops and pumps -------------

struct Progress {
  // cancel is set by Proc and read by Work between steps, and counter counts the ticks of command
  // 400.
  static inline int cancel = 0;
  static inline int counter = 0;

  // The bar runs from 0 to 25 with a step of 1, and it advances on every fourth tick. So 100 ticks
  // put it at 25: ticks 4, 8, and so on up to 100 make 25 steps. The edit shows the tick count
  // followed by " %". Cancel destroys the window and then raises the flag.
  static INT_PTR Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
      SendDlgItemMessageA(dlg, 400, PBM_SETRANGE, 0, MAKELPARAM(0, 25));
      SendDlgItemMessageA(dlg, 400, PBM_SETSTEP, 1, 0);
      counter = 0;
      return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    if (LOWORD(wParam) == 400) {
      ++counter;
      if (counter % 4 == 0) SendDlgItemMessageA(dlg, 400, PBM_STEPIT, 0, 0);
      SetDlgItemTextA(dlg, 1006, (std::to_string(counter) + " %").c_str());
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      DestroyWindow(dlg);
      cancel = 1;
      return FALSE;
    }
    return TRUE;
  }

  static HWND Open() {
    // WS_VISIBLE makes the dialog show without a ShowWindow call, which the test checks with
    // IsWindowVisible.
    ov::DialogTemplate t("Catia ->SolidWorks", 150, 100, 247, 175,
                         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE);
    t.PushButton(IDCANCEL, "Abort").Static("Inventory : ").ProgressBar(400).Edit(1006, ES_READONLY);
    // Reset before creating, so an abort in an earlier run does not stop the next Work.
    cancel = 0;
    return CreateDialogIndirectParamA(nullptr, &t, nullptr, &Proc, 0);
  }

  // The long-running caller: one percentage point per step, pumping after each.
  static int Work(HWND dlg) {
    int steps = 0;
    // Each tick is sent synchronously and then messages are pumped, so a scripted answer can
    // arrive between steps. The loop stops at 100 or once cancel is set.
    for (; steps < 100 && !cancel; ++steps) {
      SendMessageA(dlg, WM_COMMAND, 400, 0);
      ov::PumpMessages();
    }
    return steps;
  }
};

TEST(ModelessDialog, ProgressDialogReceivesAbortWhileItsCallerPumps) {
  ov::testing::UiScript ui;
  // The answer is delivered after ten pumps, so the work stops part way, strictly between 0 and
  // 100 steps.
  ui.Answer(ov::DialogAnswer("Catia ->SolidWorks").AfterPumps(10).Press(IDCANCEL));
  HWND dlg = Progress::Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  const int steps = Progress::Work(dlg);
  EXPECT_EQ(Progress::cancel, 1);
  EXPECT_LT(steps, 100);
  EXPECT_GT(steps, 0);
  EXPECT_FALSE(IsWindow(dlg));
  const auto& t = ui.Transcript();
  EXPECT_EQ(t[0], "Dialog \"Catia ->SolidWorks\" modeless shown");
  // This line is the bar after its first step, at tick 4.
  EXPECT_THAT(t, Contains("\"Catia ->SolidWorks\": progress 400 1 [0..25]"));
  EXPECT_THAT(t, Contains("Answer \"Catia ->SolidWorks\": press 2 \"Abort\""));
  EXPECT_EQ(t.back(), "Dialog \"Catia ->SolidWorks\" modeless closed");
}

TEST(ModelessDialog, CloseBoxStopsLikeAbort) {
  ov::testing::UiScript ui;
  // The close is delivered on the first pump and reaches Proc as Cancel. The loop has already
  // counted that step, so Work returns 1.
  ui.Answer(ov::DialogAnswer("Catia ->SolidWorks").AfterPumps(0).Close());
  HWND dlg = Progress::Open();
  EXPECT_EQ(Progress::Work(dlg), 1);
  EXPECT_EQ(Progress::cancel, 1);
}

// With nothing to stop it, all 100 ticks run. The window then outlives Work and must be destroyed
// by the test.
TEST(ModelessDialog, WithoutAnAnswerTheWorkRunsToItsEnd) {
  ov::testing::UiScript ui;
  HWND dlg = Progress::Open();
  EXPECT_EQ(Progress::Work(dlg), 100);
  char text[16];
  GetDlgItemTextA(dlg, 1006, text, sizeof text);
  EXPECT_STREQ(text, "100 %");
  EXPECT_EQ(SendDlgItemMessageA(dlg, 400, PBM_GETPOS, 0, 0), 25);
  DestroyWindow(dlg);
}

// The dialogs have no procedure. Destroying the owner also destroys the dialog it owns.
TEST(ModelessDialog, OwnedDialogsGoWithTheirOwner) {
  ov::DialogTemplate t("Owner");
  HWND owner = CreateDialogIndirectParamA(nullptr, &t, nullptr, nullptr, 0);
  ov::DialogTemplate l("Check Up list");
  HWND owned = CreateDialogIndirectParamA(nullptr, &l, owner, nullptr, 0);
  EXPECT_EQ(GetParent(owned), owner);
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

}  // namespace
