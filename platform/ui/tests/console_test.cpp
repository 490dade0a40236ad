// The console backend driven through a pseudo-terminal, and a whole program
// scripted through OV_UI_SCRIPT.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "pty_session.h"
#include "testing/temp_registry.h"

namespace {

using ov::ui::testing::PtySession;
using ::testing::HasSubstr;
using ::testing::Not;

// The demo program, built next to the tests.
std::string Demo() { return ov::testing::BinDir() + "/ui_console_demo"; }

// On the terminal, without OV_UI: the console is chosen.
PtySession Console(const std::string& scenario) { return PtySession(Demo(), {scenario}, {{"OV_UI", ""}}); }

// Y answers IDYES, 6; input that names no button repeats the question instead of picking one.
TEST(ConsoleUi, MessageBoxOffersLetteredChoicesAndAsksAgainOnNonsense) {
  auto s = Console("box");
  ASSERT_TRUE(s.WaitFor("== Orvane Installer == (question)\r\nConfirm quit Installation ?\r\n")) << s.Output();
  ASSERT_TRUE(s.WaitFor("[Y]es / [N]o / [C]ancel (Enter: No)? ")) << s.Output();
  s.Type("maybe\n");
  ASSERT_TRUE(s.WaitFor("Please answer Y, N or C.")) << s.Output();
  s.Type("y\n");
  EXPECT_TRUE(s.WaitFor("RESULT 6")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
}

// Two sessions: an empty line takes the default No, 7, and end of input takes IDCANCEL, 2.
TEST(ConsoleUi, EnterTakesTheDefaultButtonAndEndOfInputTheCancel) {
  auto s = Console("box");
  ASSERT_TRUE(s.WaitFor("(Enter: No)? "));
  s.Type("\n");
  EXPECT_TRUE(s.WaitFor("RESULT 7")) << s.Output();
  s.Finish();

  auto eof = Console("box");
  ASSERT_TRUE(eof.WaitFor("(Enter: No)? "));
  eof.Type("\x04");  // Ctrl-D: the end of input
  EXPECT_TRUE(eof.WaitFor("RESULT 2")) << eof.Output();
  eof.Finish();
}

// Escape must appear as ^[ and bell as ^G; the checks on the whole output show that no raw byte of
// either reached the terminal.
TEST(ConsoleUi, ControlCharactersInTextsCannotActOnTheTerminal) {
  auto s = Console("hostile");
  ASSERT_TRUE(s.WaitFor("== Fatal^[[31m ==\r\nmodel ^[[2J^[]0;owned^G name\r\n")) << s.Output();
  ASSERT_TRUE(s.WaitFor("[O]K (Enter: OK)? "));
  s.Type("\n");
  EXPECT_TRUE(s.WaitFor("RESULT 1"));
  s.Finish();
  EXPECT_EQ(s.Output().find('\x1b'), std::string::npos);
  EXPECT_EQ(s.Output().find('\a'), std::string::npos);
}

// A program that takes back its own work on Ctrl-C (an installer's run) once
// sat at the prompt until the user answered it: the read went on after the
// signal.
TEST(ConsoleUi, CtrlCEndsThePromptOfAProgramThatActsOnStopsItself) {
  // Ctrl-C, byte 3, ends the prompt; the answer and the stop noted as 130 then print on one line,
  // and the program still exits 0.
  auto s = Console("stopped-box");
  ASSERT_TRUE(s.WaitFor("(Enter: Yes)? ")) << s.Output();
  s.Type("\x03");
  EXPECT_TRUE(s.WaitFor(" noted 130\r\n")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
}

// The entries are numbered from 1 in sorted order; 7 is out of range and the question is asked
// again, and "3 1" picks PUMP and ENGINE, printed in list order.
TEST(ConsoleUi, ListIsANumberedChoiceOfSeveralEntries) {
  auto s = Console("chooser");
  ASSERT_TRUE(s.WaitFor("== Catia to SOLIDWORKS ==")) << s.Output();
  ASSERT_TRUE(s.WaitFor("Choose model to convert\r\n  1) ENGINE\r\n  2) GEAR\r\n  3) PUMP\r\n")) << s.Output();
  ASSERT_TRUE(s.WaitFor("Numbers, separated by blanks")) << s.Output();
  s.Type("3 7\n");
  ASSERT_TRUE(s.WaitFor("Please give numbers from 1 to 3.")) << s.Output();
  s.Type("3 1\n");
  ASSERT_TRUE(s.WaitFor("[O]K / [C]ancel (Enter: OK)? ")) << s.Output();
  s.Type("\n");
  EXPECT_TRUE(s.WaitFor("RESULT chosen ENGINE PUMP")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
}

// Answering n clears the first box; the form then shows the second as unavailable, and its value
// stays 0.
TEST(ConsoleUi, FormAsksEachFieldAndFollowsWhatTheDialogGreys) {
  auto s = Console("form");
  ASSERT_TRUE(s.WaitFor("[x] Use OLEDM to SolidWorks (y/n, Enter keeps): ")) << s.Output();
  s.Type("n\n");
  // The dialog greys the next box when the first is cleared.
  ASSERT_TRUE(s.WaitFor("[ ] Planar Surfaces (unavailable)")) << s.Output();
  ASSERT_TRUE(s.WaitFor("Scale Factor [1]: ")) << s.Output();
  s.Type("2.5\n");
  ASSERT_TRUE(s.WaitFor("[O]K / [C]ancel (Enter: OK)? ")) << s.Output();
  s.Type("o\n");
  EXPECT_TRUE(s.WaitFor("RESULT scale=2.5 kernel=0 planar=0")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
}

// \x1b[3A moves up three lines and \x1b[2K clears a line, so a later frame overwrites the block
// drawn before it; Ctrl-C then presses Abort and the loop stops short of 100 rounds.
TEST(ConsoleUi, ProgressBarIsRedrawnInPlaceAndCtrlCIsAbort) {
  auto s = Console("progress");
  ASSERT_TRUE(s.WaitFor("== Catia ->SolidWorks ==  0:0")) << s.Output();
  ASSERT_TRUE(s.WaitFor("Inventory [")) << s.Output();
  ASSERT_TRUE(s.WaitFor("ENGINE.MODEL  (1)")) << s.Output();
  ASSERT_TRUE(s.WaitFor("(Ctrl-C: Abort)")) << s.Output();
  // Later frames go back up over the block and draw it again.
  ASSERT_TRUE(s.WaitFor("\x1b[3A\r\x1b[2K== Catia ->SolidWorks ==")) << s.Output();
  ASSERT_TRUE(s.WaitFor("[##")) << s.Output();
  s.Type("\x03");
  ASSERT_TRUE(s.WaitFor("RESULT cancelled after ")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
  EXPECT_THAT(s.Output(), ::testing::Not(HasSubstr("RESULT done")));
}

// The first pattern wants the bar followed by the dialog's own "N %"; the second rejects a bar
// percentage such as "40%" printed in front of it.
TEST(ConsoleUi, ABarWithItsDialogsPercentageBesideItShowsOnePercentage) {
  auto s = Console("progress");
  // The dialog writes "N %" beside its bar: the line carries that one alone.
  ASSERT_TRUE(s.WaitFor("[##")) << s.Output();
  s.Type("\x03");
  ASSERT_TRUE(s.WaitFor("RESULT cancelled after ")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
  EXPECT_TRUE(std::regex_search(s.Output(), std::regex("Inventory \\[##+\\.*\\] [0-9]+ % "))) << s.Output();
  EXPECT_FALSE(std::regex_search(s.Output(), std::regex("[0-9]+% [0-9]+ %"))) << s.Output();
}

// The window of a log filled just before a question: the block drawn last
// before the question holds every line of the log, each on its own line.
TEST(ConsoleUi, AMultiLineLogShowsEachOfItsLinesBeforeTheNextPrompt) {
  // question marks where the message box starts; rfind finds the last log frame drawn before it,
  // and that block must hold each line after a line clear, with CR LF rendered as a line end and
  // never as ^M.
  auto s = Console("log");
  ASSERT_TRUE(s.WaitFor("== Orvane Installer ==")) << s.Output();
  ASSERT_TRUE(s.WaitFor("(Enter: Yes)? ")) << s.Output();
  s.Type("\n");
  ASSERT_TRUE(s.WaitFor("RESULT 6")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
  const std::string out = s.Output();
  const std::size_t question = out.find("== Orvane Installer ==");
  const std::size_t lastBlock = out.rfind("== Check Up list ==", question);
  ASSERT_NE(lastBlock, std::string::npos) << out;
  const std::string block = out.substr(lastBlock, question - lastBlock);
  for (const char* line : {"a.txt", "b.txt", "c.txt"})
    EXPECT_THAT(block, HasSubstr(std::string("\r\x1b[2K  Would copy C:\\Demo\\") + line + "\r\n")) << block;
  EXPECT_THAT(block, Not(HasSubstr("^M"))) << block;
}

// OV_UI=unattended overrides the terminal: the box is logged with its default, No, and answered 7
// without reading input.
TEST(ConsoleUi, OverriddenByOvUiUnattendedEvenOnATerminal) {
  PtySession s(Demo(), {"box"}, {{"OV_UI", "unattended"}});
  EXPECT_TRUE(
      s.WaitFor("ui: MessageBox caption=\"Orvane Installer\" text=\"Confirm quit Installation ?\" "
                "buttons=Yes/No/Cancel icon=question default=No -> No (unattended)\r\n"))
      << s.Output();
  EXPECT_TRUE(s.WaitFor("RESULT 7")) << s.Output();
  EXPECT_EQ(s.Finish(), 0);
}

// With no input, Cancel never comes and the loop runs to RESULT done; the modeless dialog is noted
// only when OV_VERBOSE is set.
TEST(ConsoleUi, UnattendedNotesAProgressDialogOnlyWhenAskedToBeVerbose) {
  PtySession quiet(Demo(), {"progress"}, {{"OV_UI", "unattended"}});
  EXPECT_TRUE(quiet.WaitFor("RESULT done")) << quiet.Output();
  EXPECT_EQ(quiet.Finish(), 0);
  EXPECT_THAT(quiet.Output(), ::testing::Not(HasSubstr("Catia ->SolidWorks")));
  PtySession verbose(Demo(), {"progress"}, {{"OV_UI", "unattended"}, {"OV_VERBOSE", "1"}});
  EXPECT_TRUE(verbose.WaitFor("RESULT done")) << verbose.Output();
  EXPECT_EQ(verbose.Finish(), 0);
  EXPECT_THAT(verbose.Output(), HasSubstr("Dialog \"Catia ->SolidWorks\" modeless shown, no one to answer it"));
}

// A scripted program run: answers from a file, the transcript into another.
class ScriptedProgram : public ::testing::Test {
 protected:
  // The directory name carries the process id and the test name, so concurrent runs and separate
  // tests never share answers or transcripts.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("ui_script_" + std::to_string(getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The temporary stream closes at the end of its statement, so the script file is complete before
  // the program starts; Finish waits for the exit before output and status are read.
  int Run(const std::string& scenario, const std::string& script, std::string& output) {
    std::ofstream(dir_ / "answers") << script;
    PtySession s(Demo(), {scenario},
                 {{"OV_UI", "scripted"},
                  {"OV_UI_SCRIPT", (dir_ / "answers").string()},
                  {"OV_UI_TRANSCRIPT", (dir_ / "transcript").string()}});
    const int status = s.Finish();
    output = s.Output();
    return status;
  }
  std::string Transcript() const {
    std::ifstream in(dir_ / "transcript");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
};

// Positions 0,2 of the sorted list are ENGINE and PUMP; the transcript records the select and the
// press of 1, IDOK.
TEST_F(ScriptedProgram, AnswersComeFromTheScriptAndTheTranscriptGoesToItsFile) {
  std::string output;
  EXPECT_EQ(Run("chooser", "dialog \"Catia to SOLIDWORKS\" select 1003 0,2 press OK\n", output), 0);
  EXPECT_THAT(output, HasSubstr("RESULT chosen ENGINE PUMP"));
  EXPECT_THAT(Transcript(), HasSubstr("Answer \"Catia to SOLIDWORKS\": select 1003 [0 2]; press 1 \"OK\"\n"));
}

// With nothing queued, the box fails; status 3 and no RESULT show the program ended inside the
// prompt, with the report carrying the transcript.
TEST_F(ScriptedProgram, UnexpectedPromptEndsTheProgramWithTheTranscript) {
  std::string output;
  EXPECT_EQ(Run("box", "# nothing to answer with\n", output), 3);
  EXPECT_THAT(output, HasSubstr("scripted UI: unexpected message box"));
  EXPECT_THAT(output, HasSubstr("transcript:"));
  EXPECT_THAT(output, ::testing::Not(HasSubstr("RESULT")));
}

TEST_F(ScriptedProgram, AnswerLeftAtExitOrBadScriptFails) {
  std::string output;
  EXPECT_EQ(Run("box", "box Yes\nbox No\n", output), 3);
  EXPECT_THAT(output, HasSubstr("RESULT 6"));
  EXPECT_THAT(output, HasSubstr("1 answer(s) never asked for"));
  EXPECT_EQ(Run("box", "box Perhaps\n", output), 3);
  EXPECT_THAT(output, HasSubstr("scripted UI: script line 1: "));
}

}  // namespace
