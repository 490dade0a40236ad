// What the installer asks of the desktop: opening files, links in the program
// menu, programs started with an environment of their own, data sources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/odbcinst.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell_execute.h"
#include "platform/shell_link.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary drive root whose c folder stands for drive C:. Afterwards it
// restores the previous root and the default programs folder.
class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix keeps concurrent runs from sharing a folder.
    root_ = fs::temp_directory_path() / ("ov-desktop-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "c");
    previousRoot_ = ov::DriveRoot();
    ov::SetDriveRoot(root_.string());
  }
  void TearDown() override {
    ov::SetDriveRoot(previousRoot_);
    // A programs-folder setting outlives the test, so it is put back to the built-in default.
    ov::SetProgramsFolder("C:\\Documents and Settings\\User\\Start Menu\\Programs");
    fs::remove_all(root_);
  }
  std::string Read(const fs::path& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path root_;
  std::string previousRoot_;
};

TEST_F(Desktop, ShellOpeningsGoToTheLogWhenOneIsNamed) {
  const std::string log = (root_ / "opened.txt").string();
  ov::SetEnv("OV_SHELL_LOG", log);
  const auto result = reinterpret_cast<std::intptr_t>(
      ShellExecuteA(nullptr, "open", "http://example.com/x", nullptr, "", SW_SHOWNORMAL));
  // An empty file name must fail with a value of 32 or less and write nothing, so the log holds
  // only the first opening.
  const auto empty = reinterpret_cast<std::intptr_t>(ShellExecuteA(nullptr, "open", "", nullptr, "", SW_SHOWNORMAL));
  ov::UnsetEnv("OV_SHELL_LOG");
  EXPECT_GT(result, 32);
  EXPECT_LE(empty, 32);
  EXPECT_EQ(Read(log), "open http://example.com/x\n");
}

TEST_F(Desktop, TheProgramMenuIsMadeOnRequest) {
  ov::SetProgramsFolder("C:\\Menu\\Programs");
  char folder[260] = {};
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, folder, 0x0005, TRUE)) << "only the program menu is known";
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, folder, CSIDL_PROGRAMS, TRUE));
  EXPECT_STREQ(folder, "C:\\Menu\\Programs");
  // Because fCreate is TRUE, the folders exist under the drive root after the call.
  EXPECT_TRUE(fs::is_directory(root_ / "c" / "Menu" / "Programs"));
}

TEST_F(Desktop, LinksEscapeWhatTheDesktopWouldReadOtherwise) {
  fs::create_directories(root_ / "c" / "Menu");
  fs::create_directories(root_ / "c" / "A $b");
  // The target contains a space, a dollar, quotes and a percent, each of which the Exec line must
  // escape.
  ASSERT_TRUE(ov::SaveShellLink("C:\\Menu\\Odd.lnk", "C:\\A $b\\run \"it\" 100%.exe"));
  // This is the host folder as the Exec line writes it: ExecArgument escapes the dollar, and
  // EntryValue then doubles that backslash.
  const std::string host = (root_ / "c").string() + "/A \\\\$b";
  EXPECT_EQ(Read(root_ / "c" / "Menu" / "Odd.desktop"),
            "[Desktop Entry]\nType=Application\nName=Odd\nExec=\"" + host +
                "/run \\\\\"it\\\\\" 100%%.exe\"\nX-Windows-Target=C:\\\\A $b\\\\run \"it\" 100%.exe\n");
  EXPECT_EQ(ov::ShellLinkFile("C:\\Menu\\x.lnk"), "C:\\Menu\\x.desktop");
  EXPECT_FALSE(ov::SaveShellLink("C:\\Missing\\x.lnk", "C:\\a.exe")) << "its folder does not exist";
}

TEST_F(Desktop, AProgramStartedWithAnEnvironmentSeesThatAndTheMachinesSettingsOnly) {
  ov::SetEnv("OV_DRIVE_ROOT", root_.string());
  ov::SetEnv("OV_UI", "scripted");
  ov::SetEnv("OV_TEST_PRIVATE_VAR", "private");
  ov::SetEnv("NOT_PASSED_ON", "x");
  // The child sees only the listed variables plus machine settings such as OV_DRIVE_ROOT. OV_UI
  // and this process's other variables stay behind, and a listed value overrides this process's
  // own.
  const std::string check =
      "test \"$D4\" = 'C:\\Program Files' && test \"$OV_DRIVE_ROOT\" = '" + root_.string() +
      "' && test -z \"$OV_UI\" && test -z \"$NOT_PASSED_ON\" && test \"$OV_TEST_PRIVATE_VAR\" = given";
  EXPECT_EQ(ov::RunProcessWithEnvironment("sh", {"-c", check}, {"D4=C:\\Program Files", "OV_TEST_PRIVATE_VAR=given"}),
            0);
  for (const char* name : {"OV_DRIVE_ROOT", "OV_UI", "OV_TEST_PRIVATE_VAR", "NOT_PASSED_ON"}) ov::UnsetEnv(name);
}

TEST(OdbcInstaller, AddsAndRemovesSystemDataSources) {
  // A random registry file keeps runs apart; it is removed at the end.
  const fs::path registry = fs::temp_directory_path() / ("ov-odbc-" + std::to_string(std::random_device{}()) + ".reg");
  ov::SetEnv("OV_REGISTRY", registry.string());
  // These are NUL-separated key=value pairs. The length of 23 keeps the embedded NULs that a plain
  // literal would cut off, and c_str adds the closing NUL.
  const std::string attributes("DSN=Parts\0DBQ=C:\\p.mdb\0\0", 23);
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_SYS_DSN, "Access", attributes.c_str()));
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Parts", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_REMOVE_SYS_DSN, "Access", attributes.c_str()));
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Parts", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Each bad request must fail and record the matching installer error. The cases are an unknown
  // request type, no DSN key, a DSN containing a backslash, and a pair without an equals sign.
  struct Case {
    WORD request;
    std::string attributes;
    DWORD error;
  } cases[] = {{9, attributes, ODBC_ERROR_INVALID_REQUEST_TYPE},
               {ODBC_ADD_SYS_DSN, std::string("DBQ=x\0\0", 7), ODBC_ERROR_INVALID_NAME},
               {ODBC_ADD_SYS_DSN, std::string("DSN=a\\b\0\0", 9), ODBC_ERROR_INVALID_NAME},
               {ODBC_ADD_SYS_DSN, std::string("DSN=a\0novalue\0\0", 15), ODBC_ERROR_INVALID_KEYWORD_VALUE}};
  for (const auto& c : cases) {
    EXPECT_FALSE(SQLConfigDataSource(nullptr, c.request, "Access", c.attributes.c_str()));
    DWORD error = 0;
    char message[8];
    WORD length = 0;
    // Error 1 is the first one recorded. Only its code is compared; the message buffer is just 8
    // bytes.
    EXPECT_NE(SQLInstallerError(1, &error, message, sizeof message, &length), SQL_NO_DATA);
    EXPECT_EQ(error, c.error);
  }
  ov::UnsetEnv("OV_REGISTRY");
  fs::remove(registry);
}

}  // namespace
