/*
 * Drives SetDirAs and SetDirSameAs through whole script runs on the fixture's temporary drives,
 * and calls the installation search directly. Each decision-table row rebuilds the fixture,
 * creates its files, may preset D5 and queues the user's answers. It then runs the script in dry
 * mode and compares the message-box transcript, the exit code, root entry 5, and whether slot 5
 * was flagged along with its description. Expected texts are built from the constants below, so a
 * row lists exactly which questions were asked and which button answered each.
 */
#include "installation_search.h"
#include "platform/process.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using SetDirAs = SetupFixture;

// The first question, asked only when entry 5 is unset and the default folder lacks the file; the
// arrow is followed by the button the scripted user pressed.
constexpr const char* kQuestion =
    R"(MessageBox caption="OVInstaller" text="Do you want this program to find an existing installation ?" buttons=Yes/No/Cancel default=No -> )";
// The folder found is shown; only a Yes takes it (the search takes any folder
// holding a file of that name).
std::string Found(const std::string& escapedFolder) {
  // The folder arrives with its backslashes already doubled, as the transcript writes them:
  // D:\Tools\Old appears as D:\\Tools\\Old.
  return R"(MessageBox caption="OVInstaller" text="An existing installation was found in )" + escapedFolder +
         R"(. Install there ?" buttons=Yes/No default=No -> )";
}
// Asked after Cancel at the first question; Yes ends the run with exit code 1, while No continues
// as if No had been the first answer.
constexpr const char* kQuit = R"(MessageBox caption="OVInstaller" text="Confirm quit Installation ?" buttons=Yes/No -> )";

// The rows show the search rules. C is searched before D, the file name matches regardless of case
// (APP.EXE), and the current folder C:\Inst is never searched. Only the first SetDirAs of a run
// asks, and an index of 20 or more skips the line without a question.
TEST_F(SetDirAs, DecisionTable) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // made before the run
    const char* d5;                  // the D5 variable, or null
    std::string script;
    std::vector<int> answers;
    std::vector<std::string> transcript;
    std::string entry;
    bool flagged;
    // Set only when the run ends through the fixture's exit handler.
    std::optional<int> exitCode;
  } cases[] = {
      {"entry already set asks nothing", {}, "C:\\Given", "SetDirAs 5 app.exe C:\\App \"The app\"\n", {}, {},
       "C:\\Given", false, {}},
      {"default holds the name", {"C:\\App\\app.exe"}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n", {}, {},
       "C:\\App", false, {}},
      {"No takes the default and flags it", {}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDNO},
       {std::string(kQuestion) + "No"}, "C:\\App", true, {}},
      {"Yes finds it on D", {"D:\\Tools\\Old\\APP.EXE"}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n",
       {IDYES, IDYES}, {std::string(kQuestion) + "Yes", Found(R"(D:\\Tools\\Old)") + "Yes"}, "D:\\Tools\\Old", false, {}},
      {"C wins over D", {"D:\\Old\\app.exe", "C:\\Prog\\Old\\app.exe"}, nullptr,
       "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDYES, IDYES},
       {std::string(kQuestion) + "Yes", Found(R"(C:\\Prog\\Old)") + "Yes"}, "C:\\Prog\\Old", false, {}},
      {"a folder found and refused leaves the default flagged", {"C:\\Users\\Docs\\app.exe"}, nullptr,
       "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDYES, IDNO},
       {std::string(kQuestion) + "Yes", Found(R"(C:\\Users\\Docs)") + "No"}, "C:\\App", true, {}},
      {"the source directory is never entered", {"C:\\Inst\\Sub\\app.exe"}, nullptr,
       "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDYES}, {std::string(kQuestion) + "Yes"}, "C:\\App", true, {}},
      {"Yes finding nothing flags the default", {}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDYES},
       {std::string(kQuestion) + "Yes"}, "C:\\App", true, {}},
      {"Cancel then staying counts as No", {}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n", {IDCANCEL, IDNO},
       {std::string(kQuestion) + "Cancel", std::string(kQuit) + "No"}, "C:\\App", true, {}},
      {"Cancel then quitting ends with 1", {}, nullptr, "SetDirAs 5 app.exe C:\\App \"The app\"\n",
       {IDCANCEL, IDYES}, {std::string(kQuestion) + "Cancel", std::string(kQuit) + "Yes"}, "", false, 1},
      {"asked once per run", {}, nullptr,
       "SetDirAs 5 app.exe C:\\App \"The app\"\nSetDirAs 6 b.exe C:\\B \"B\"\n", {IDNO},
       {std::string(kQuestion) + "No"}, "C:\\App", true, {}},
      {"index outside 0 to 19 skips the line", {}, nullptr, "SetDirAs 20 app.exe C:\\App \"The app\"\n", {}, {}, "",
       false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // TEST_F runs SetUp once for the whole test, so TearDown then SetUp gives each row a fresh
    // temporary tree.
    TearDown();
    SetUp();
    for (const auto& file : c.files) MakeFile(file);
    // A preset D5 means entry 5 is already chosen, so nothing is searched or asked.
    if (c.d5) ov::SetEnv("D5", c.d5);
    WriteScript(c.script);
    for (int answer : c.answers) ui_.Answer(answer);
    SetupSession session(Options(), engine_);
    const auto exitCode = Run(session, false);
    // Unset right after the run and before any expectation, so D5 cannot reach a later row.
    ov::UnsetEnv("D5");
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(ui_.Transcript(), c.transcript);
    // The scripted interface is not reset with the fixture, so its transcript is cleared by hand
    // before the next row.
    ui_.ClearTranscript();
    EXPECT_EQ(session.RootDirs()[5], c.entry);
    EXPECT_EQ(session.ConfirmSlots()[5].flagged, c.flagged);
    if (c.flagged) {
      EXPECT_EQ(session.ConfirmSlots()[5].description, "The app");
    }
  }
}

// Entry 5 comes out as C:\App\Data even though the handler sets entry 3 to C:\Chosen, so the join
// used entry 3's value from before the handler changed it.
TEST_F(SetDirAs, ChosenDirectoriesCarryOverAndSameAsJoinsTail) {
  WriteScript(
      "SetDirAs 3 app.exe C:\\App \"The app\"\n"
      "SetDirSameAs 5 Data 3\n"
      "SetDirSameAs 6 Logs 30\n");
  // One No: the search is refused, so entry 3 takes its default and is flagged for confirmation.
  ui_.Answer(IDNO);
  std::vector<int> confirmed;
  SetupSession session(Options(), engine_);
  // The handler receives the flagged indices and may rewrite the chosen roots through the session.
  session.SetConfirmHandler([&](SetupSession& s, const std::vector<int>& flagged) {
    confirmed = flagged;
    s.RootDirs()[3] = "C:\\Chosen";
  });
  EXPECT_FALSE(Run(session, false));
  EXPECT_EQ(confirmed, std::vector<int>{3});
  EXPECT_EQ(session.RootDirs()[3], "C:\\Chosen");
  EXPECT_EQ(session.RootDirs()[5], "C:\\App\\Data");
  // Index 30 is out of range, so entry 6 stays empty and one diagnostic names the line.
  EXPECT_EQ(session.RootDirs()[6], "");
  ASSERT_EQ(session.Diagnostics().size(), 1u);
  EXPECT_EQ(session.Diagnostics()[0], "line 3 skipped: SetDirSameAs index 30 is outside 0 to 24");
  // The next run finds entry 3 set: nothing is asked, nothing flagged.
  EXPECT_FALSE(Run(session, false));
  EXPECT_FALSE(session.ConfirmSlots()[3].flagged);
  EXPECT_EQ(session.RootDirs()[3], "C:\\Chosen");
}

// FindExistingInstallation takes a start folder, a name pattern, a folder to skip and an optional
// pump. Case is ignored both for the pattern (*.ovp matches Part1.OVP) and for the skip folder
// (C:\SKIP skips C:\Skip). A pump that returns true stops the search at its first call.
TEST_F(SetDirAs, SearchTakesWildcardsSkipsAndStopsWhenThePumpSaysSo) {
  MakeFile("C:\\Work\\Models\\Part1.OVP");
  MakeFile("C:\\Skip\\app.exe");
  std::string found;
  EXPECT_TRUE(FindExistingInstallation("C:\\", "*.ovp", found, "", {}));
  EXPECT_EQ(found, "C:\\Work\\Models");
  EXPECT_FALSE(FindExistingInstallation("C:\\", "app.exe", found, "C:\\SKIP", {}));
  int pumps = 0;
  EXPECT_FALSE(FindExistingInstallation("C:\\", "*.ovp", found, "", [&] { return ++pumps == 1; }));
  EXPECT_EQ(pumps, 1);
  // A start folder that does not exist finds nothing.
  EXPECT_FALSE(FindExistingInstallation("C:\\Nowhere", "x", found, "", {}));
}

}  // namespace
}  // namespace ov::setup::testing
