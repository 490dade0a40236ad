/*
 * Checks the uninstall entry a real run writes from its AppName line. The entry is a key named
 * after the application under the machine's uninstall list, holding a display name and a command.
 * The command runs the uninstaller under directory 4 with /u on the script placed in the AppName's
 * directory. Each row sets D4 and D6 and runs in auto mode with a relative script path. It then
 * reads the key and deletes it, so the next row starts from an empty list. Further tests cover the
 * diagnostic for a command that cannot run and a dry run that writes nothing.
 */
#include "platform/process.h"
#include "platform/registry.h"
#include "registry_values.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

using UninstallEntry = SetupFixture;

// Ends in a backslash so an application name can be appended to form its key.
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST_F(UninstallEntry, Table) {
  struct Case {
    const char* name;
    const char* d4;
    const char* d6;
    std::string appLine;
    std::string keyName;   // empty: no entry written
    std::string command;
  } cases[] = {
      {"plain", "C:\\Program Files\\Orvane", "C:\\Program Files\\Orvane\\Brenvik", "AppName Brenvik BV 6", "Brenvik",
       R"("C:\Program Files\Orvane\OVSetup\OVSetup.exe" /u "C:\Program Files\Orvane\Brenvik\setup.iov")"},
      {"doubled backslashes collapse", "C:\\Orvane\\\\", "D:\\Data\\\\App\\", "AppName Brenvik BV 6", "Brenvik",
       R"("C:\Orvane\OVSetup\OVSetup.exe" /u "D:\Data\App\setup.iov")"},
      {"only the first three are collapsed", "C:\\\\A\\\\B\\\\", "D:\\\\Data", "AppName Brenvik BV 6", "Brenvik",
       R"("C:\A\B\OVSetup\OVSetup.exe" /u "D:\\Data\setup.iov")"},
      {"UNC roots are kept", "\\\\server\\share\\Orvane", "\\\\server\\share\\App", "AppName \"Kernel Tools\" KT 6",
       "Kernel Tools", R"("\\server\share\Orvane\OVSetup\OVSetup.exe" /u "\\server\share\App\setup.iov")"},
      {"no prefix, no entry", "C:\\Orvane", "C:\\App", "AppName Brenvik \"\" 6", "", ""},
      {"a name with a backslash writes nothing", "C:\\Orvane", "C:\\App", "AppName ..\\Other BV 6", "", ""},
      {"an empty name writes nothing", "C:\\Orvane", "C:\\App", "AppName \"\" BV 6", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ov::SetEnv("D4", c.d4);
    ov::SetEnv("D6", c.d6);
    WriteScript(c.appLine + "\n", "C:\\Inst\\setup.iov");
    auto options = Options();
    options.scriptPath = "setup.iov";  // as the command line gave it, found in the current directory
    options.autoMode = true;
    SetupSession session(options, engine_);
    EXPECT_FALSE(Run(session, true));
    ov::UnsetEnv("D4");
    ov::UnsetEnv("D6");
    if (c.keyName.empty()) {
      HKEY key = nullptr;
      // The parent key must not exist, which holds because every row that writes an entry deletes
      // it and its parent afterwards.
      EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key), ERROR_SUCCESS);
      continue;
    }
    const std::string key = std::string(kUninstallKey) + c.keyName;
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "DisplayName"), "Orvane " + c.keyName);
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, "UninstallString"), c.command);
    EXPECT_EQ(session.UninstallCommand(), c.command);
    // RegDeleteTreeA removes the key's subkeys and values, and RegDeleteKeyA then removes the
    // emptied key itself.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
}

// The recorded command once named an uninstaller and a script that were never
// installed (or a relative path), and nothing said so.
TEST_F(UninstallEntry, ACommandThatCannotRunIsSaidAtInstallTime) {
  // The diagnostic names each part of the command that cannot run: a file under directory 4 that
  // was not installed, or a relative path when D4 is empty.
  struct Case {
    const char* name;
    const char* d4;
    std::vector<std::string> installed;
    std::string said;  // empty: nothing said
  } cases[] = {
      {"neither installed", "C:\\Orvane", {},
       "its uninstaller C:\\Orvane\\OVSetup\\OVSetup.exe was not installed; its script C:\\Orvane\\setup.iov was "
       "not installed"},
      {"both installed", "C:\\Orvane", {"C:\\Orvane\\OVSetup\\OVSetup.exe", "C:\\Orvane\\setup.iov"}, ""},
      {"no directory 4", "", {}, "its uninstaller OVSetup\\OVSetup.exe is not a full path; its script setup.iov is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& file : c.installed) MakeFile(file);
    ov::SetEnv("D4", c.d4);
    WriteScript("AppName Brenvik BV 4\n");
    auto options = Options();
    options.scriptPath = "setup.iov";
    options.autoMode = true;
    SetupSession session(options, engine_);
    EXPECT_FALSE(Run(session, true));
    ov::UnsetEnv("D4");
    std::string said;
    for (const auto& line : session.Diagnostics()) {
      if (line.find("cannot be uninstalled from the control panel") != std::string::npos) said = line;
    }
    // A diagnostic must appear exactly when one is expected; with nothing expected, finding the
    // empty string always succeeds.
    EXPECT_EQ(said.empty(), c.said.empty()) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
}

TEST_F(UninstallEntry, DryRunWritesNone) {
  ov::SetEnv("D4", "C:\\Orvane");
  WriteScript("AppName Brenvik BV 4\n");
  SetupSession session(Options(), engine_);
  // Even with a valid AppName and D4 set, the dry run writes no key.
  EXPECT_FALSE(Run(session, false));
  ov::UnsetEnv("D4");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "Brenvik", "DisplayName"), "");
}

}  // namespace
}  // namespace ov::setup::testing
