// The progress dialog and the model chooser, driven through the scripted user.
#include "catia/progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"
#include "platform/dialog_template.h"
#include "testing/ui_script.h"
#include "toolkit/pool.h"

namespace ov::catia {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Fixture for the progress dialog. SetUp clears cancel_flag and sets the model number 2 and input
// name that the model field later shows. TearDown closes the dialog and clears the flag again, so
// the next test opens a fresh window with no pending cancel.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cancel_flag = 0;
    current_model_number = 2;
    std::snprintf(input_name, sizeof input_name, "%s", "ENGINE.model");
  }
  void TearDown() override {
    close_progress_dialog();
    cancel_flag = 0;
  }
  // Reads a control's text into a zero-filled 32-byte buffer, so a control that holds no text
  // reads back as an empty string.
  std::string Text(int id) {
    char text[32] = {};
    GetDlgItemTextA(progress_window(), id, text, sizeof text);
    return text;
  }
  // Reads the bar control's current position straight from the control with PBM_GETPOS.
  LRESULT Bar(int id) { return SendDlgItemMessageA(progress_window(), id, PBM_GETPOS, 0, 0); }
};

// One progress_step call (total, done), then the percentage text and bar position expected after
// it. The bar values fit a 0..25 bar at percent × 25 / 100, rounded down: 37 % gives 9 and 87 %
// gives 21.
struct Report {
  int total, done;
  const char* text;  // of the phase's percentage field after the report
  int bar;
};

// Each phase opens with progress_open and writes to its own field, kFirstPercentText plus the
// phase index. In phase 0, -9/8 and 0/8 leave the field empty and 20/8 shows 100 %. Phase 1's
// total of 0 shows 100 % at once. In phase 2, 2/4 after 3/4 keeps 75 %.
TEST_F(ProgressTest, PercentagesGrowOnlyForward) {
  // Reports below 0 or beyond the total count as 0 and 100 %.
  const std::vector<std::vector<Report>> phases = {
      {{8, -9, "", 0}, {8, 0, "", 0}, {8, 3, "37 %", 9}, {8, 7, "87 %", 21}, {8, 20, "100 %", 25}},
      {{0, 0, "100 %", 25}},
      {{4, 3, "75 %", 18}, {4, 2, "75 %", 18}, {10, 6, "85 %", 21}},
  };
  ov::testing::UiScript ui;
  for (std::size_t p = 0; p < phases.size(); ++p) {
    progress_open("phase");
    const int field = kFirstPercentText + static_cast<int>(p);
    for (const Report& r : phases[p]) {
      EXPECT_EQ(progress_step(r.total, r.done), 0);
      SCOPED_TRACE(std::to_string(r.done) + "/" + std::to_string(r.total));
      EXPECT_EQ(Text(field), r.text);
      // The solids bar starts again once it has reached 100.
      if (p != 1) {
        EXPECT_EQ(Bar(kFirstBar + static_cast<int>(p)), r.bar);
      }
    }
  }
  // The model field joins input_name and current_model_number from SetUp: two spaces, then the
  // number in brackets.
  EXPECT_EQ(Text(kModelText), "ENGINE.model  (2)");
  // The scripted user records the bar set to 9 on its 0..25 range, from the 3/8 report of the
  // first phase.
  EXPECT_THAT(ui.Transcript(), Contains("\"Catia ->SolidWorks\": progress 400 9 [0..25]"));
  // The dialog is shown modeless before any report reaches it.
  EXPECT_EQ(ui.Transcript()[0], "Dialog \"Catia ->SolidWorks\" modeless shown");
}

// A report with done -1 restarts the phase's count without touching the shown text. The field
// stays at 50 %, and the next report of 1 out of 4 adds 25 points on top of that, giving 75 %.
TEST_F(ProgressTest, ResetStartsThePhaseAgainSilently) {
  ov::testing::UiScript ui;
  progress_open("Inventory ");
  progress_step(2, 1);
  EXPECT_EQ(progress_step(1, -1), 0);
  EXPECT_EQ(Text(kFirstPercentText), "50 %");
  progress_step(4, 1);
  EXPECT_EQ(Text(kFirstPercentText), "75 %");  // 25 more points
}

// Runs once with the Cancel button and once with the close box. The answer arrives only after 3
// message pumps, so some reports return 0 before one returns 1.
TEST_F(ProgressTest, AbortStopsTheConversionAtItsNextReport) {
  for (const bool close_box : {false, true}) {
    ov::testing::UiScript ui;
    cancel_flag = 0;
    auto answer = DialogAnswer("Catia ->SolidWorks").AfterPumps(3);
    ui.Answer(close_box ? answer.Close() : answer.Press(IDCANCEL));
    progress_open("Inventory ");
    int reports = 0;
    while (reports < 100 && progress_step(100, reports + 1) == 0) ++reports;
    EXPECT_LT(reports, 100);
    EXPECT_EQ(cancel_flag, 1);
    // Cancelling also destroys the window, so progress_window returns null.
    EXPECT_EQ(progress_window(), nullptr);
    // Later reports of the conversion reach no window and keep answering 1.
    progress_open("Traitement & Ecriture des solides");
    EXPECT_EQ(progress_step(10, 5), 1);
    close_progress_dialog();
    EXPECT_EQ(ui.Transcript().back(), "Dialog \"Catia ->SolidWorks\" modeless closed");
  }
}

// progress_step_command keeps its own percentage for the bar it is given (kFirstBar + 2 writes
// kFirstPercentText + 2). 3/10 shows 30 %. -1 restarts its count and leaves 30 % shown. 5/10 then
// adds 50 points, giving 80 %. Through all this, progress_step's 60 % in the first field is
// untouched.
TEST_F(ProgressTest, StepCommandSendsItsOwnCommandFromItsOwnPercent) {
  ov::testing::UiScript ui;
  progress_open("Inventory ");
  progress_step(10, 6);
  EXPECT_EQ(progress_step_command(10, 3, kFirstBar + 2), 0);
  EXPECT_EQ(Text(kFirstPercentText + 2), "30 %") << "its percent is apart from progress_step's";
  EXPECT_EQ(progress_step_command(10, -1, kFirstBar + 2), 0);
  EXPECT_EQ(Text(kFirstPercentText + 2), "30 %");
  EXPECT_EQ(progress_step_command(10, 5, kFirstBar + 2), 0);
  EXPECT_EQ(Text(kFirstPercentText + 2), "80 %") << "-1 restarted its count at 0 %";
  EXPECT_EQ(Text(kFirstPercentText), "60 %");
  // progress_command answers 0 while no cancel is pending and leaves the first field at 60 %.
  EXPECT_EQ(progress_command(), 0);
  EXPECT_EQ(Text(kFirstPercentText), "60 %");
  cancel_flag = 1;
  // With cancel_flag set, the step answers 1 instead of 0.
  EXPECT_EQ(progress_step_command(10, 9, kFirstBar + 2), 1);
}

// After a close, progress_window is null. Reopening builds a new window whose first field is
// empty, so the earlier 100 % is not carried over.
TEST_F(ProgressTest, CloseThenOpenShowsAFreshDialog) {
  ov::testing::UiScript ui;
  progress_open("Inventory ");
  progress_step(1, 1);
  close_progress_dialog();
  EXPECT_EQ(progress_window(), nullptr);
  progress_open("Inventory ");
  ASSERT_NE(progress_window(), nullptr);
  EXPECT_EQ(Text(kFirstPercentText), "");
}

// Drives progress_text_dialog_proc directly on a dialog built in memory, without the scripted
// user. Any other command returns TRUE with no effect. IDOK keeps the window and the flag.
// IDCANCEL destroys the window and sets cancel_flag to 1.
TEST_F(ProgressTest, TextDialogCancelStopsAndOkEnds) {
  DialogTemplate t("Progress", 0, 0, 100, 40, WS_POPUP | WS_CAPTION);
  t.DefPushButton(IDOK, "OK").PushButton(IDCANCEL, "Cancel");
  HWND dialog = CreateDialogIndirectParamA(nullptr, &t, nullptr, progress_text_dialog_proc, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(dialog, WM_COMMAND, 7, 0), TRUE);  // any other command
  EXPECT_EQ(cancel_flag, 0);
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(cancel_flag, 0);
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(cancel_flag, 1);
}

// max_int returns the larger of its two values, or that value when they are equal. file_size gives
// the byte count, and 0 for a file that does not exist.
TEST(ProgressUtilities, MaxIntAndFileSize) {
  EXPECT_EQ(max_int(-3, 2), 2);
  EXPECT_EQ(max_int(7, 7), 7);
  catia_test::TempDir dir;
  EXPECT_EQ(file_size(dir.Write("five", {1, 2, 3, 4, 5}).c_str()), 5);
  EXPECT_EQ(file_size(dir.Path("missing").c_str()), 0);
}

// TearDown frees the model list and then the pool, so each test scans into empty state.
class ChooserTest : public ::testing::Test {
 protected:
  void TearDown() override {
    free_model();
    st_free_all();
  }
  // A file of models with these names; answers the model count.
  int Scan(const std::vector<std::string>& names) {
    std::vector<catia_testing::ContainerEntry> entries;
    for (const std::string& name : names) {
      // Each name gets its own ModelWriter entry, so model numbers follow the order of the names,
      // starting at 1.
      catia_testing::ModelWriter w;
      entries.push_back(w.Entry(name));
    }
    int count = 0, error = 0;
    // The scan builds the model list that choose_models reads; its error is not checked here.
    gimnum_scan(dir_.Write("models.model", catia_testing::WriteContainer(entries)).c_str(), &count, &error);
    return count;
  }
  catia_test::TempDir dir_;
};

TEST_F(ChooserTest, ChosenModelsComeInListOrderEachEntryItsOwnModel) {
  // Listed as AB, ALPHA, BETA, BETA, GAMMA; the two BETA entries are models 1
  // and 4, so neither is converted twice.
  const int n = Scan({"BETA", "ALPHA", "GAMMA", "BETA", "AB"});
  ASSERT_EQ(n, 5);
  ov::testing::UiScript ui;
  // Rows 4, 3, 0 and 2 of the sorted list are GAMMA (model 3), the second BETA (model 4), AB
  // (model 5) and the first BETA (model 1).
  ui.Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {4, 3, 0, 2}).Press(IDOK));
  std::vector<int> chosen(5, 0);
  EXPECT_EQ(choose_models("ignored", chosen.data(), n), 4);
  // The chosen models come back in list order (AB 5, BETA 1, BETA 4, GAMMA 3), and the fifth slot
  // stays 0.
  EXPECT_THAT(chosen, ElementsAre(5, 1, 4, 3, 0));
}

// The number a summary gives a model is its place in the chooser, the one a
// user picks it by: the order the dialog itself lists, equal names in model
// order.
TEST_F(ChooserTest, ChooserOrderIsTheOrderTheDialogLists) {
  // The models are BETA 1, ALPHA 2, GAMMA 3, BETA 4, AB 5 and ALPHA 6. Sorted, with equal names in
  // model order, they read 5, 2, 6, 1, 4, 3.
  const int n = Scan({"BETA", "ALPHA", "GAMMA", "BETA", "AB", "ALPHA"});
  ASSERT_EQ(n, 6);
  const std::vector<int> order = models_in_chooser_order(n);
  ASSERT_EQ(order.size(), 6u);
  // Picking each row alone must choose exactly the model that models_in_chooser_order gives for
  // that place.
  for (int place = 0; place < n; ++place) {
    ov::testing::UiScript ui;
    ui.Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {place}).Press(IDOK));
    int chosen[6] = {};
    ASSERT_EQ(choose_models("ignored", chosen, n), 1);
    EXPECT_EQ(order[static_cast<std::size_t>(place)], chosen[0]) << "entry " << place + 1;
  }
  EXPECT_THAT(order, ElementsAre(5, 2, 6, 1, 4, 3));
}

// Cancel returns 0 and leaves chosen unchanged, even though a row was selected.
TEST_F(ChooserTest, CancelChoosesNothing) {
  const int n = Scan({"ONE", "TWO"});
  ov::testing::UiScript ui;
  ui.Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, {0}).Press(IDCANCEL));
  int chosen[2] = {0, 0};
  EXPECT_EQ(choose_models("ignored", chosen, n), 0);
  EXPECT_EQ(chosen[0], 0);
}

TEST_F(ChooserTest, AFailedLookupShowsNoDialog) {
  const int n = Scan({"ONE"});
  ov::testing::UiScript ui;  // any prompt would fail the test
  int chosen[3] = {};
  // The count passed is two past the one scanned model, so a name lookup fails and choose_models
  // returns 0 without prompting.
  EXPECT_EQ(choose_models("ignored", chosen, n + 2), 0);
}

// The names M000 to M299 already sort in model order. Selecting all 300 rows must give models 1 to
// 300, with none dropped past the 256th.
TEST_F(ChooserTest, MoreThan256SelectionsAreAllKept) {
  std::vector<std::string> names;
  std::vector<int> all;
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%03d", i);
    names.emplace_back(name);
    all.push_back(i);
  }
  const int n = Scan(names);
  ASSERT_EQ(n, 300);
  ov::testing::UiScript ui;
  ui.Answer(DialogAnswer("Catia to SOLIDWORKS").Select(kModelList, all).Press(IDOK));
  std::vector<int> chosen(300, 0);
  ASSERT_EQ(choose_models("ignored", chosen.data(), n), 300);
  EXPECT_EQ(chosen.front(), 1);
  EXPECT_EQ(chosen.back(), 300);
}

}  // namespace
}  // namespace ov::catia
