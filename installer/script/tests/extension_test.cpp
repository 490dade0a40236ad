/*
 * Tests loadlib and the calls the setup interpreter makes into extension libraries. Each test
 * points OV_SETUP_EXT_LOG at a file in the fixture's root, runs a dry run, and compares the order
 * of ini, ext and end calls recorded there. The file is shared by every loaded library.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/process.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using Extensions = SetupFixture;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each script line goes to the loaded libraries in load order until one handles it. Greet stops at
// A, while Shout passes A and reaches B. The file line and the empty last line reach both
// libraries. The first Greet is logged by none because nothing is loaded yet. The rest of the line
// loses its leading space but keeps inner double spaces. A failed load shows one dialog and the
// run goes on.
TEST_F(Extensions, CallLog) {
  const std::string log = root_ + "/ext.log";
  ov::SetEnv("OV_SETUP_EXT_LOG", log);
  const std::string bin = ::ov::testing::BinDir();
  WriteScript("Greet before any library\n"
              "loadlib " + bin + "/ovsetup_test_ext_a.so 3\n"
              "loadlib \"" + bin + "/ovsetup_test_ext_b.so\"\n"
              "loadlib nowhere_ext.so\n"
              "Greet  the  world\n"
              "Shout loud\n"
              "file 3 x 2003/01/01-00:00 1 0 0 x 0 a.dll\n"
              "\n");
  ui_.Answer(IDOK);
  SetupSession session(Options(), engine_);
  EXPECT_FALSE(Run(session, false));
  ov::UnsetEnv("OV_SETUP_EXT_LOG");
  EXPECT_EQ(ui_.Transcript(), std::vector<std::string>{
                                  R"(MessageBox caption="OVInstaller" text="Failed to load nowhere_ext.so" buttons=OK -> OK)"});
  EXPECT_EQ(ReadAll(log),
            "A ini 0\n"
            "B ini 0\n"
            "A ext [Greet] [the  world] 0 0 handled\n"
            "A ext [Shout] [loud] 0 0\n"
            "B ext [Shout] [loud] 0 0 handled\n"
            "A ext [file] [3 x 2003/01/01-00:00 1 0 0 x 0 a.dll] 0 0\n"
            "B ext [file] [3 x 2003/01/01-00:00 1 0 0 x 0 a.dll] 0 0\n"
            "A ext [] [] 0 0\n"
            "B ext [] [] 0 0\n"
            "A end 0\n"
            "B end 0\n");
}

TEST_F(Extensions, NoMoreThanTenLibraries) {
  std::string script;
  for (int i = 0; i < 11; ++i) script += "loadlib " + ::ov::testing::BinDir() + "/ovsetup_test_ext_a.so\n";
  WriteScript(script);
  SetupSession session(Options(), engine_);
  EXPECT_FALSE(Run(session, false));
  ASSERT_EQ(session.Diagnostics().size(), 1u);
  EXPECT_NE(session.Diagnostics()[0].find("line 11 skipped: loadlib"), std::string::npos);
}

TEST_F(Extensions, WindowsPathsReachTheLibraryThroughTheDriveMapping) {
  const std::string log = root_ + "/ext.log";
  std::filesystem::create_directories(root_ + "/c/Ext");
  std::filesystem::copy_file(::ov::testing::BinDir() + "/ovsetup_test_ext_b.so", root_ + "/c/Ext/OVExt.so");
  ov::SetEnv("OV_SETUP_EXT_LOG", log);
  // The Windows path is mapped through the fixture's drive folder and matched without regard to
  // case: c:\ext\ovext.SO finds c/Ext/OVExt.so.
  WriteScript("loadlib c:\\ext\\ovext.SO\nShout\n");
  SetupSession session(Options(), engine_);
  EXPECT_FALSE(Run(session, false));
  ov::UnsetEnv("OV_SETUP_EXT_LOG");
  EXPECT_EQ(ReadAll(log), "B ini 0\nB ext [Shout] [] 0 0 handled\nB end 0\n");
}

}  // namespace
}  // namespace ov::setup::testing
