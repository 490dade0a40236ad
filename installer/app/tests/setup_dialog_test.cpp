/*
 * Tests drive the setup dialog by queueing UI answers on ui_ before DoModal, in the order the
 * dialog will ask for them. Afterwards they check the transcript of recorded UI events, the files
 * written, pauses_ and the session's root directories. SetUp makes root_/c/Inst the current
 * directory and installs an exit handler that throws Exited, so a test can catch the exit code
 * instead of the process ending. TearDown undoes both in reverse order. Find returns positions in
 * the transcript, so EXPECT_LT can check the order in which events happened.
 */
#include <algorithm>

#include "dialog_ids.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/ui_script.h"
#include "setup_dialog.h"

namespace ov::setup::testing {
namespace {

// What ExitProcess throws here.
struct Exited {
  // The code handed to the exit handler, checked by the tests that expect the dialog to quit.
  int code;
};

class SetupDialogTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The previous directory is saved before it is changed, so TearDown can restore it even though
    // every test runs inside root_/c/Inst.
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::create_directories(root_ / "c" / "Inst");
    std::filesystem::current_path(root_ / "c" / "Inst");
    // Throwing unwinds out of DoModal into the test's catch block; without it an exit would end
    // the whole test binary.
    ov::SetExitHandler([](int code) { throw Exited{code}; });
  }
  void TearDown() override {
    // Clears the throwing handler before the directory is restored, the reverse of SetUp's order.
    ov::SetExitHandler({});
    std::filesystem::current_path(previousDirectory_);
    EngineFixture::TearDown();
  }
  SetupOptions Options() const {
    SetupOptions options;
    // Matches the path each test writes its script to with MakeFile; a test that writes nothing
    // gets a script that cannot be opened.
    options.scriptPath = "C:\\Inst\\setup.iov";
    return options;
  }
  static ov::DialogAnswer Installer() { return ov::DialogAnswer(kSetupDialogTitle); }

  std::filesystem::path previousDirectory_;
};

// One directory, id 4, is located by marker.txt with C:\Program Files\Demo as its default, and one
// File entry installs readme.txt there.
constexpr const char* kDemoScript =
    "AppName \"Demo\" DM 4\n"
    "SetDirAs 4 \"marker.txt\" \"C:\\Program Files\\Demo\" \"Main directory\"\n"
    "File 4 x 2004/01/01-00:00 1 0 0 x 0 readme.txt\n";

// Where a transcript line stands; npos-safe for EXPECT_LT.
std::size_t Find(const std::vector<std::string>& lines, const std::string& text, std::size_t from = 0) {
  // Scans from index from onward and returns the first line that contains text as a substring.
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(text) != std::string::npos) return i;
  }
  // An absent line yields lines.size(), which is larger than any found index. An EXPECT_LT with a
  // missing left side therefore fails instead of passing by accident.
  return lines.size();
}

TEST_F(SetupDialogTest, CheckTwiceLogsTheSameLinesOnceThenOKInstallsAndHidesTheLog) {
  MakeFile("C:\\Inst\\setup.iov", kDemoScript);
  MakeFile("C:\\Inst\\readme.txt", "read me");
  MakeFile("C:\\Program Files\\Demo\\marker.txt");
  // Three presses are queued in order: Check, Check again, then OK, which performs the real
  // install.
  ui_.Answer(Installer().Press(kIdCheck)).Answer(Installer().Press(kIdCheck)).Answer(Installer().Press(IDOK));
  ui_.Answer(IDOK, kInstallerTitle);  // "Installation is completed"
  SetupDialog dialog(Options());
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Read("C:\\Program Files\\Demo\\readme.txt"), "read me");

  const auto& t = ui_.Transcript();
  const std::string fullLog =
      R"("Check Up list": edit 1007 "Would copy C:\\Program Files\\Demo\\readme.txt\r\n)"
      R"(Would Set Shared C:\\Program Files\\Demo\\readme.txt\r\n" read-only)";
  const auto firstCheck = Find(t, "press 1011");
  const auto firstLog = Find(t, fullLog, firstCheck);
  const auto secondCheck = Find(t, "press 1011", firstCheck + 1);
  // The second Check must first empty the log edit, so the same two lines appear once per check
  // instead of piling up.
  const auto cleared = Find(t, R"("Check Up list": edit 1007 "" read-only)", secondCheck);
  const auto secondLog = Find(t, fullLog, cleared);
  // The trailing space makes this match only IDOK, which is 1, and not ids such as 1011 that begin
  // with 1.
  const auto ok = Find(t, "press 1 ");
  const auto hidden = Find(t, R"(Dialog "Check Up list" modeless closed)", ok);
  EXPECT_LT(firstLog, secondCheck);
  EXPECT_LT(cleared, secondLog);
  EXPECT_LT(secondLog, ok);
  EXPECT_LT(hidden, Find(t, "Installation is completed"));
  // The first "shown" event anywhere is the one after the first Check, so the log window does not
  // exist before the dry run.
  EXPECT_EQ(Find(t, R"(Dialog "Check Up list" modeless shown)"), Find(t, "modeless shown", firstCheck))
      << "one window, made by the first dry run";
  // No window is shown after the first log, so the second Check reuses the existing window.
  EXPECT_EQ(Find(t, "modeless shown", firstLog), t.size());
  for (int step = 0; step < kStepCount; ++step) {
    // Every step bitmap is revealed during the first dry run, before its log is written.
    EXPECT_LT(Find(t, R"("Orvane Installer": picture )" + std::to_string(kIdFirstStepBitmap + step)), firstLog);
  }
  EXPECT_EQ(pauses_, std::vector<DWORD>(24, 100)) << "three runs pass the eight steps, each with its pause";
}

TEST_F(SetupDialogTest, FlaggedDirectoriesAreConfirmedFourRowsAtMost) {
  struct Case {
    int flagged;
    int rowsShown;
  } cases[] = {{3, 3}, {5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flagged);
    std::string script = "AppName \"Demo\" DM 4\n";
    for (int i = 0; i < c.flagged; ++i) {
      // Directory ids start at 2, so 5 flagged entries use ids 2 through 6 with defaults
      // C:\Default0 through C:\Default4.
      script += "SetDirAs " + std::to_string(2 + i) + " \"marker.txt\" \"C:\\Default" + std::to_string(i) +
                "\" \"Dir " + std::to_string(i) + "\"\n";
    }
    MakeFile("C:\\Inst\\setup.iov", script);
    ui_.ClearTranscript();
    ui_.Answer(Installer().Press(kIdCheck));
    ui_.Answer(IDNO, kInstallerTitle);  // no search for an existing installation
    // Browses on row 0, types C:\Chosen into the browse dialog, and accepts both the browse and
    // the confirmation dialogs.
    ui_.Answer(ov::DialogAnswer(kDirConfirmTitle).Press(kDirRows[0].browse));
    ui_.Answer(ov::DialogAnswer(kBrowseTitle).Type(kIdBrowsePath, "C:\\Chosen").Press(IDOK));
    ui_.Answer(ov::DialogAnswer(kDirConfirmTitle).Press(IDOK));
    ui_.Answer(Installer().Press(IDOK));
    ui_.Answer(IDOK, kInstallerTitle);
    SetupDialog dialog(Options());
    EXPECT_EQ(dialog.DoModal(), IDOK);

    const auto& t = ui_.Transcript();
    const auto shown = Find(t, R"(Dialog "Directory Confirmation Dialog" modal shown)");
    ASSERT_LT(shown, t.size());
    for (int row = 0; row < 4; ++row) {
      const auto label = Find(t, "static " + std::to_string(kDirRows[row].label) + " \"Dir " + std::to_string(row),
                              shown);
      // A row counts as shown when its label appears before the first Answer after the dialog
      // opens. With 3 flagged, row 3 must be absent.
      EXPECT_EQ(label < Find(t, "Answer", shown), row < c.rowsShown) << "row " << row;
    }
    EXPECT_LT(Find(t, R"(edit 1007 "C:\\Chosen" disabled)", shown), t.size());
    auto& dirs = dialog.Session().RootDirs();
    // Id 2 is row 0 and takes the browsed path; id 3 was left untouched and keeps its default.
    EXPECT_EQ(dirs[2], "C:\\Chosen");
    EXPECT_EQ(dirs[3], "C:\\Default1");
    if (c.flagged == 5) {
      // Id 6 is 2 + 4, the fifth entry, which had no row in the dialog.
      EXPECT_EQ(dirs[6], "C:\\Default4") << "the fifth keeps its directory";
    }
    EXPECT_EQ(Find(t, "Do you want this program to find an existing installation ?", shown), t.size())
        << "asked once, in the dry run; the real run finds the entries set";
  }
}

TEST_F(SetupDialogTest, CancellingTheConfirmationAsksToQuitAndStayingKeepsTheEntries) {
  MakeFile("C:\\Inst\\setup.iov", "SetDirAs 2 \"marker.txt\" \"C:\\Default\" \"Data\"\n");
  ui_.Answer(Installer().Press(kIdCheck));
  ui_.Answer(IDNO, kInstallerTitle);
  // Cancelling the confirmation raises the quit question; No keeps the dialog open. Closing the
  // installer asks again, and Yes exits with code 1.
  ui_.Answer(ov::DialogAnswer(kDirConfirmTitle).Press(IDCANCEL));
  ui_.Answer(IDNO, kInstallerTitle);  // "Confirm quit Installation ?": stay
  ui_.Answer(Installer().Close());
  ui_.Answer(IDYES, kInstallerTitle);  // quit now
  SetupDialog dialog(Options());
  std::optional<int> exitCode;
  try {
    dialog.DoModal();
  } catch (const Exited& exited) {
    exitCode = exited.code;
  }
  EXPECT_EQ(exitCode, 1);
  // Staying after the cancel leaves entry 2 at its script default.
  EXPECT_EQ(dialog.Session().RootDirs()[2], "C:\\Default");
  EXPECT_EQ(std::count_if(ui_.Transcript().begin(), ui_.Transcript().end(),
                          [](const std::string& line) { return line.find("Confirm quit Installation ?") != line.npos; }),
            2);
}

TEST_F(SetupDialogTest, AScriptThatCannotBeOpenedLeavesOnlyCancel) {
  // No script is written here, so opening it fails. In manual mode OK is pressed first and must
  // achieve nothing before Cancel quits.
  for (bool autoMode : {false, true}) {
    SCOPED_TRACE(autoMode);
    ui_.ClearTranscript();
    if (!autoMode) ui_.Answer(Installer().Press(IDOK));
    ui_.Answer(Installer().Press(IDCANCEL));
    ui_.Answer(IDYES, kInstallerTitle);
    SetupOptions options = Options();
    options.autoMode = autoMode;
    SetupDialog dialog(options);
    std::optional<int> exitCode;
    try {
      dialog.DoModal();
    } catch (const Exited& exited) {
      exitCode = exited.code;
    }
    EXPECT_EQ(exitCode, 1);
    const auto& t = ui_.Transcript();
    // The caption keeps its template text because no AppName could be read.
    EXPECT_LT(Find(t, R"(static 1010 "Installing ...")"), t.size());
    if (!autoMode) {
      EXPECT_LT(Find(t, R"(button 1011 "Chec&k" disabled)"), t.size());
    }
    // Bitmap 1000 is the first step's picture, so no step ran.
    EXPECT_EQ(Find(t, "picture 1000"), t.size()) << "no step was reached";
  }
}

TEST_F(SetupDialogTest, AutoModeRunsAtOnceAndSaysNothingAtTheEnd) {
  MakeFile("C:\\Inst\\setup.iov", kDemoScript);
  MakeFile("C:\\Inst\\readme.txt", "read me");
  MakeFile("C:\\Program Files\\Demo\\marker.txt");
  SetupOptions options = Options();
  options.autoMode = true;
  SetupDialog dialog(options);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Read("C:\\Program Files\\Demo\\readme.txt"), "read me");
  // Auto mode needs no queued answers at all: the install starts by itself and no message box
  // appears.
  EXPECT_EQ(Find(ui_.Transcript(), "MessageBox"), ui_.Transcript().size());
}

}  // namespace
}  // namespace ov::setup::testing
