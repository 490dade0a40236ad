/*
 * Runs TestOS, CheckSolidWorks, AppName and InstallerLanguage lines against the fixture's fixed
 * system: 5.1.2600, platform 2, Service Pack 2. It checks the questions shown, the exit codes and
 * the session state those lines leave. A failed check asks with OK and Cancel; OK carries on, and
 * Cancel ends the run with a code.
 */
#include "platform/shell.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using SystemChecks = SetupFixture;

// The system is 5.1.2600.2 "Service Pack 2".
TEST_F(SystemChecks, TestOsLabelsTable) {
  // A TestOS line lists alternatives separated by |, each written as
  // major.minor.build.platform.service pack=label. One alternative matching every field passes
  // silently. Otherwise the labels are joined with " or " in the question. An empty service pack
  // field does not match Service Pack 2.
  struct Case {
    const char* name;
    std::string line;
    int answer;  // 0: no question
    std::string text;
    std::optional<int> exitCode;
  } cases[] = {
      {"first alternative matches", "TestOS 5.1.2600.2.Service Pack 2=Windows XP", 0, "", {}},
      {"a later alternative matches", "TestOS 5.0.2195.2.=Windows 2000|5.1.2600.2.Service Pack 2=Windows XP SP2", 0,
       "", {}},
      {"service pack compared exactly", "TestOS 5.1.2600.2.Service Pack 1=XP SP1|5.1.2600.2.=XP", IDOK,
       "This Software requires XP SP1 or XP Your system is 5.1.2600.2.Service Pack 2", {}},
      {"labels joined, Cancel ends with the refusal code", "TestOS 4.0.1381.2.Service Pack 6=NT 4|5.0.2195.2.=Windows 2000",
       IDCANCEL, "This Software requires NT 4 or Windows 2000 Your system is 5.1.2600.2.Service Pack 2",
       static_cast<int>(kExitCheckRefused)},
      {"platform number counts", "TestOS 5.1.2600.1.Service Pack 2=Windows 9x kernel", IDOK,
       "This Software requires Windows 9x kernel Your system is 5.1.2600.2.Service Pack 2", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteScript(c.line + "\n");
    if (c.answer) ui_.Answer(c.answer);
    SetupSession session(Options(), engine_);
    // No exit code means the run finished without calling the exit handler.
    EXPECT_EQ(Run(session, false), c.exitCode);
    if (c.answer) {
      ASSERT_EQ(ui_.Transcript().size(), 1u);
      // Only the text and buttons are matched, so the caption does not affect these rows.
      EXPECT_NE(ui_.Transcript()[0].find("text=\"" + c.text + "\" buttons=OK/Cancel"), std::string::npos)
          << ui_.Transcript()[0];
    } else {
      EXPECT_TRUE(ui_.Transcript().empty());
    }
    ui_.ClearTranscript();
  }
}

// A refused check ends with a non-zero code, so that a parent installer that
// waits for this one reports the failure instead of taking it for success.
TEST_F(SystemChecks, CheckSolidWorksAsksAndCancelEndsWithTheRefusalCode) {
  WriteScript("CheckSolidWorks 2001 Plus\nCheckSolidWorks 2003 SP2\n");
  // The first check is acknowledged and the second cancelled, so the run ends with 2 after both
  // questions.
  ui_.Answer(IDOK).Answer(IDCANCEL);
  SetupSession session(Options(), engine_);
  EXPECT_EQ(Run(session, false), 2);
  EXPECT_EQ(ui_.Transcript(), (std::vector<std::string>{
                                  R"(MessageBox caption="OVInstaller" text="This system requires Solidworks 2001/Plus" buttons=OK/Cancel -> OK)",
                                  R"(MessageBox caption="OVInstaller" text="This system requires Solidworks 2003/SP2" buttons=OK/Cancel -> Cancel)"}));
}

TEST_F(SystemChecks, AppNameAndLanguageSetTheRunState) {
  // Keywords match case exactly, so the lowercase appname line changes nothing and says nothing.
  // The last line's index 31 is out of range and only adds a diagnostic. InstallerLanguage reads
  // 1.25 from 1.25fr.
  WriteScript("InstallerLanguage 1.25fr\nAppName \"Brenvik Importer\" BV 4\nappname Other x 5\nAppName X Y 31\n");
  SetupSession session(Options(), engine_);
  // Before the run, the caption has no application name.
  EXPECT_EQ(session.Caption(), "Installing ...");
  EXPECT_FALSE(Run(session, false));
  EXPECT_DOUBLE_EQ(session.InstallerLanguage(), 1.25);
  EXPECT_EQ(session.AppName(), "Brenvik Importer");
  EXPECT_EQ(session.OwnFilePrefix(), "BV");
  EXPECT_EQ(session.ScriptDirIndex(), 4);
  EXPECT_EQ(session.Caption(), "Installing Brenvik Importer");
  EXPECT_EQ(session.StepNumber(), 8);
  EXPECT_EQ(session.Diagnostics(), std::vector<std::string>{"line 4 skipped: AppName index 31 is outside 0 to 24"});
}

TEST_F(SystemChecks, AMissingScriptEndsTheRunSilently) {
  SetupSession session(Options(), engine_);
  // No script was written, so the real run ends with no exit code, no step, no engine call and no
  // question.
  EXPECT_FALSE(Run(session, true));
  EXPECT_EQ(session.StepNumber(), 0);
  EXPECT_TRUE(engine_.calls.empty());
  EXPECT_TRUE(ui_.Transcript().empty());
}

}  // namespace
}  // namespace ov::setup::testing
