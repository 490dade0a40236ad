/*
 * Tests how File lines are sorted into the engine's copy and up-to-date lists, with their shared
 * and register flags and their source and target paths. The same run checks that DeleteFile keeps
 * its targets inside the named directory. Each test runs for real (Run with true), and the engine
 * records exactly one call holding the lists.
 */
#include "file_version_check.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using FileKeyword = SetupFixture;

// Installed: C:\App\ovlib.dll 1.5 build 7, dated 2004/01/01.
TEST_F(FileKeyword, ClassificationTable) {
  // The cases pin the rules. Versions compare major.minor first, then the low part. The date
  // decides only when the versions are equal, and a date that cannot be read counts as the
  // earliest. The register flag is set only by a field of exactly 1. A file is shared when its
  // name lacks the application prefix (OV here) or its directory is 10 or 11.
  struct Case {
    const char* name;
    std::string line;
    bool testMode;
    std::string list;  // "up to date", "copy"
    bool shared;
    bool registerFlag;
  } cases[] = {
      {"same version, older script date", "File 3 x 2003/06/01-12:00 1 5 7 x 1 ovlib.dll", false, "up to date", false, true},
      {"same date", "File 3 x 2004/01/01-00:00 1 5 7 x 0 ovlib.dll", false, "up to date", false, false},
      {"later script date", "File 3 x 2004/01/01-00:01 1 5 7 x 1 ovlib.dll", false, "copy", false, true},
      {"greater major", "File 3 x 2003/01/01-00:00 2 0 0 x 1 ovlib.dll", false, "copy", false, true},
      {"greater minor alone", "File 3 x 2003/01/01-00:00 1 6 0 x 1 ovlib.dll", false,
       "copy", false, true},
      {"greater low part, same major and minor", "File 3 x 2003/01/01-00:00 1 5 8 x 1 ovlib.dll", false, "copy", false,
       true},
      // The installed 1.5 is newer than 0.0.8 and 1.4.9, whatever their parts.
      {"greater low part of an older version", "File 3 x 2003/01/01-00:00 0 0 8 x 1 ovlib.dll", false, "up to date",
       false, true},
      {"greater minor of an older major", "File 3 x 2003/01/01-00:00 0 9 0 x 1 ovlib.dll", false, "up to date", false,
       true},
      {"older version, later date", "File 3 x 2005/01/01-00:00 1 4 9 x 1 ovlib.dll", false, "up to date", false, true},
      {"register flag must be exactly 1", "File 3 x 2004/01/01-00:01 1 5 7 x 2 ovlib.dll", false, "copy", false, false},
      {"missing file", "File 3 x 2003/01/01-00:00 1 0 0 x 1 ovnew.dll", false, "copy", false, true},
      {"test mode copies up-to-date files", "File 3 x 2003/06/01-12:00 1 5 7 x 1 ovlib.dll", true, "copy", false, true},
      {"bad date is the earliest", "File 3 x someday 1 5 7 x 1 ovlib.dll", false, "up to date", false, true},
      {"name outside the prefix is shared", "File 3 x 2003/01/01-00:00 9 0 0 x 0 mfc42.dll", false, "copy", true, false},
      {"system directory is shared", "File 11 x 2003/01/01-00:00 9 0 0 x 0 ovnew.dll", false, "copy", true, false},
      {"Windows directory is shared", "File 10 x 2003/01/01-00:00 9 0 0 x 0 ovnew.dll", false, "copy", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeFile("C:\\App\\ovlib.dll", std::make_pair(DWORD{0x00010005}, DWORD{7}));
    WriteScript("AppName \"Orvane App\" OV 3\n" + c.line + "\n");
    ov::SetEnv("D3", "C:\\App");
    auto options = Options();
    options.testMode = c.testMode;
    options.autoMode = true;
    SetupSession session(options, engine_);
    // Cleared after the session is built, so only this run's call is counted.
    engine_.calls.clear();
    EXPECT_FALSE(Run(session, true));
    ov::UnsetEnv("D3");
    ASSERT_EQ(engine_.calls.size(), 1u);
    const auto& lists = engine_.calls[0].lists;
    EXPECT_EQ(engine_.calls[0].testMode, c.testMode);
    const auto& list = c.list == "copy" ? lists.toCopy : lists.upToDate;
    // The file must land in exactly one of the two lists.
    EXPECT_EQ(lists.toCopy.size() + lists.upToDate.size(), 1u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].shared, c.shared);
    EXPECT_EQ(list[0].registerFlag, c.registerFlag);
    // Without a source directory, the source is ".\" plus the target's file name; for example,
    // target C:\App\ovlib.dll gives ".\ovlib.dll".
    EXPECT_EQ(list[0].source, ".\\" + list[0].target.substr(list[0].target.rfind('\\') + 1));
  }
}

TEST_F(FileKeyword, HandsTheEngineSourceAndTargetPaths) {
  ov::SetEnv("D9", "C:\\Orvane");
  // The quoted name keeps its space and subdirectory. The source is joined to
  // options.sourceDirectory and the target to directory 9.
  WriteScript("AppName App \"\" 9\nFile 9 x 2003/01/01-00:00 1 0 0 x 1 \"bin\\Ov Lib.dll\"\n");
  auto options = Options();
  options.autoMode = true;
  options.sourceDirectory = "E:\\Media";
  SetupSession session(options, engine_);
  EXPECT_FALSE(Run(session, true));
  ov::UnsetEnv("D9");
  ASSERT_EQ(engine_.calls.size(), 1u);
  // An empty prefix makes no file shared by the name test.
  const FileEntry expected{"E:\\Media\\bin\\Ov Lib.dll", "C:\\Orvane\\bin\\Ov Lib.dll", true, false};
  EXPECT_EQ(engine_.calls[0].lists.toCopy, std::vector<FileEntry>{expected});
  EXPECT_TRUE(session.Completed());
  EXPECT_TRUE(session.Lists().toCopy.empty());  // emptied at the end of the run
}

// Only paths that stay under directory 9 are listed. missing.dll is dropped with no diagnostic.
// Parent steps, drive paths and rooted paths are each skipped with a diagnostic that names the
// script line. Directory 8 is unset, and the index must lie in 0 to 24.
TEST_F(FileKeyword, DeletionsStayInsideTheirDirectory) {
  MakeFile("C:\\App\\old.dll");
  MakeFile("C:\\App\\bin\\old.reg");
  MakeFile("C:\\secret.txt");
  ov::SetEnv("D9", "C:\\App");
  WriteScript(
      "DeleteFile 9 x old.dll\n"
      "DeleteFile 9 x \"bin\\old.reg\"\n"
      "DeleteFile 9 x missing.dll\n"
      "DeleteFile 9 x ..\\secret.txt\n"
      "DeleteFile 9 x \"bin\\..\\..\\secret.txt\"\n"
      "DeleteFile 9 x C:\\secret.txt\n"
      "DeleteFile 9 x \\secret.txt\n"
      "DeleteFile 8 x secret.txt\n"
      "DeleteFile 25 x secret.txt\n");
  auto options = Options();
  options.autoMode = true;
  SetupSession session(options, engine_);
  EXPECT_FALSE(Run(session, true));
  ov::UnsetEnv("D9");
  ASSERT_EQ(engine_.calls.size(), 1u);
  EXPECT_EQ(engine_.calls[0].lists.toDelete, (std::vector<std::string>{"C:\\App\\old.dll", "C:\\App\\bin\\old.reg"}));
  EXPECT_EQ(session.Diagnostics(), (std::vector<std::string>{
                                       "line 4 skipped: DeleteFile path \"..\\secret.txt\" leaves its directory",
                                       "line 5 skipped: DeleteFile path \"bin\\..\\..\\secret.txt\" leaves its directory",
                                       "line 6 skipped: DeleteFile path \"C:\\secret.txt\" leaves its directory",
                                       "line 7 skipped: DeleteFile path \"\\secret.txt\" leaves its directory",
                                       "line 8 skipped: DeleteFile directory 8 is empty",
                                       "line 9 skipped: DeleteFile index 25 is outside 0 to 24",
                                   }));
}

}  // namespace
}  // namespace ov::setup::testing
