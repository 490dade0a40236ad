/*
 * Tests that a dry run of a setup script (Run with false) reports what it would do without doing
 * it. GoldenTranscripts builds a fresh fake install tree for each case, loads a script fixture,
 * queues dialog answers and compares a three-part transcript with a stored .golden file. It also
 * checks that the engine receives no call. The second test checks that running the check twice on
 * one session gives the same lines, and that test mode keeps only the copy and shared lines.
 */
#include <fstream>
#include <sstream>

#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using DryRun = SetupFixture;

// The file is read in binary so its line endings reach the golden comparison byte for byte. A
// missing fixture yields an empty string, so the comparison fails instead of throwing.
std::string ReadFixture(const std::string& name) {
  std::ifstream in(std::string(OV_SETUP_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The sections always come in the order check list, messages, log, each under its header and each
// line ending in a newline. An empty section leaves only its header, so golden files must keep all
// three headers.
std::string Transcript(const SetupSession& session, const std::vector<std::string>& messages) {
  std::string out = "[check list]\n";
  for (const auto& line : session.CheckList()) out += line + "\n";
  out += "[messages]\n";
  for (const auto& line : messages) out += line + "\n";
  out += "[log]\n";
  for (const auto& line : session.Diagnostics()) out += line + "\n";
  return out;
}

// Version holds the two DWORDs handed to MakeFile, with major and minor packed in the first; for
// example, 0x00010001 is 1.1. An empty optional is passed on as empty.
struct InstalledFile {
  std::string path;
  std::optional<std::pair<DWORD, DWORD>> version;
  std::string date;
};

// Each case queues its answers in order for the dialogs its script raises; the basic script raises
// none.
TEST_F(DryRun, GoldenTranscripts) {
  struct Case {
    const char* script;
    std::vector<InstalledFile> files;
    std::vector<int> answers;
  } cases[] = {
      {"basic",
       {{"C:\\Program Files\\Orvane\\BVImport.dll", {}, "2004/01/01-00:00"},
        {"C:\\Program Files\\Orvane\\Brenvik\\BVImport.dll", std::make_pair(0x00010001u, 0u), "2004/01/01-00:00"},
        {"C:\\Program Files\\Orvane\\Brenvik\\BVReader.dll", std::make_pair(0x00010000u, 0u), "2004/03/01-10:00"},
        {"C:\\Program Files\\Orvane\\Brenvik\\BVOld.srg", {}, "2004/01/01-00:00"},
        {"C:\\WINDOWS\\system32\\mfc42.dll", std::make_pair(0x00060000u, 0u), "2002/01/01-00:00"}},
       {}},
      {"dirs",
       {{"D:\\Legacy\\KTData.dat", {}, "2004/01/01-00:00"}, {"C:\\WINDOWS\\system32\\kernel32.dll", {}, "2004/01/01-00:00"}},
       {IDOK, IDOK, IDYES, IDYES}},
      {"mended", {{"C:\\WINDOWS\\system32\\old.dll", {}, "2004/01/01-00:00"}}, {IDOK}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Resetting the fixture per case keeps the files and script of earlier cases out of this one.
    // The fixture's own SetUp and TearDown around the test still pair with these calls.
    TearDown();
    SetUp();
    for (const auto& file : c.files) MakeFile(file.path, file.version, file.date);
    WriteScript(ReadFixture(std::string(c.script) + ".iov"));
    for (int answer : c.answers) ui_.Answer(answer);
    SetupSession session(Options(), engine_);
    // A dry run ends without an exit code, which is what EXPECT_FALSE checks on the returned
    // optional.
    EXPECT_FALSE(Run(session, false));
    EXPECT_EQ(Transcript(session, ui_.Transcript()), ReadFixture(std::string(c.script) + ".golden"));
    EXPECT_TRUE(engine_.calls.empty());  // a dry run hands the engine nothing
    // Clears the recorded dialogs so the next case's transcript holds only its own.
    ui_.ClearTranscript();
  }
}

TEST_F(DryRun, CheckTwiceGivesTheSameLinesAndTestModeOnlyCopies) {
  MakeFile("C:\\App\\ovlib.dll", std::make_pair(0x00010000u, 0u));
  MakeFile("C:\\App\\old.reg");
  ov::SetEnv("D3", "C:\\App");
  WriteScript("AppName App OV 3\nFile 3 x 2003/01/01-00:00 1 0 0 x 1 ovlib.dll\n"
              "File 3 x 2003/01/01-00:00 2 0 0 x 1 ovlib.dll\nFile 11 x 2003/01/01-00:00 1 0 0 x 1 ovsys.dll\n"
              "DeleteFile 3 x old.reg\n");
  SetupSession session(Options(), engine_);
  EXPECT_FALSE(Run(session, false));
  // The lines are grouped by action, not by script line. The 1.0 line matches the installed 1.0
  // and yields only Re-Register. The 2.0 line yields a copy and a Register. ovsys.dll goes to
  // directory 11, the system directory, and is also set shared. old.reg is unregistered before it
  // is deleted.
  const std::vector<std::string> expected = {
      "Would unregister C:\\App\\ovlib.dll",       "Would unregister C:\\App\\old.reg",
      "Would copy C:\\App\\ovlib.dll",             "Would copy C:\\WINDOWS\\system32\\ovsys.dll",
      "Would delete C:\\App\\old.reg",             "Would Re-Register C:\\App\\ovlib.dll",
      "Would Register C:\\App\\ovlib.dll",         "Would Register C:\\WINDOWS\\system32\\ovsys.dll",
      "Would Set Shared C:\\WINDOWS\\system32\\ovsys.dll"};
  EXPECT_EQ(session.CheckList(), expected);
  // The second run on the same session must not double the list, so the check list is rebuilt on
  // each run rather than appended to.
  EXPECT_FALSE(Run(session, false));
  EXPECT_EQ(session.CheckList(), expected);

  auto options = Options();
  options.testMode = true;
  SetupSession testSession(options, engine_);
  // In test mode the up-to-date ovlib.dll line copies too, giving two copies of it. No register,
  // unregister or delete line appears, but the shared line stays.
  EXPECT_FALSE(Run(testSession, false));
  ov::UnsetEnv("D3");
  EXPECT_EQ(testSession.CheckList(), (std::vector<std::string>{"Would copy C:\\App\\ovlib.dll", "Would copy C:\\App\\ovlib.dll",
                                                               "Would copy C:\\WINDOWS\\system32\\ovsys.dll",
                                                               "Would Set Shared C:\\WINDOWS\\system32\\ovsys.dll"}));
}

}  // namespace
}  // namespace ov::setup::testing
