// The package keywords and the check of a package's own script.
#include <filesystem>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "registry_values.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

class PackageKeywords : public SetupFixture {
 protected:
  SetupOptions AutoOptions() const {
    auto options = Options();
    options.autoMode = true;
    return options;
  }
};

// A package counts as installed only when its script C:\Inst\<name>.iov exists, every File line in
// it is up to date, and every DeleteFile target is gone. The installed rt.dll is 1.1, so 1.0 is up
// to date and 1.2 is not. Unlike File classification, test mode does not change the result.
TEST_F(PackageKeywords, WhatCountsAsInstalled) {
  struct Case {
    const char* name;
    std::optional<std::string> script;  // none: no package script
    bool installed;
  } cases[] = {
      {"no script", std::nullopt, false},
      {"no File or DeleteFile line", "InstallerLanguage 1.0\nSetEnv A b\n", true},
      {"a DeleteFile path still there", "DeleteFile 4 x old.dll\n", false},
      {"a DeleteFile path gone", "DeleteFile 4 x gone.dll\n", true},
      {"a File up to date", "File 4 x 2004/01/01-00:00 1 0 0 x 0 rt.dll\n", true},
      {"a File of a later version", "File 4 x 2004/01/01-00:00 1 2 0 x 0 rt.dll\n", false},
      {"a missing File", "File 4 x 2004/01/01-00:00 1 0 0 x 0 none.dll\n", false},
      {"the test mode plays no part", "File 4 x 2004/01/01-00:00 1 0 0 x 0 rt.dll\n", true},
  };
  MakeFile("C:\\Pkg\\old.dll");
  MakeFile("C:\\Pkg\\rt.dll", std::pair<DWORD, DWORD>{0x00010001, 0});
  ov::SetEnv("D4", "C:\\Pkg");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's script is removed so the "no script" case really has none.
    std::filesystem::remove(*ov::HostPath("C:\\Inst\\Runtime.iov"));
    if (c.script) WriteScript(*c.script, "C:\\Inst\\Runtime.iov");
    auto options = AutoOptions();
    options.testMode = std::string(c.name) == "the test mode plays no part";
    SetupSession session(options, engine_);
    WriteScript("AppName X X 4\n");
    Run(session, false);  // a run sets the directories
    EXPECT_EQ(session.IsPackageInstalled("Runtime"), c.installed);
  }
  ov::UnsetEnv("D4");
}

// The package's SetDirAs lines run when the package is checked. marker.dll is found under
// C:\Found\Deep, which replaces entry 3 even though it was set after the run. nothing.dll is not
// found, so entry 5 takes its default, which is expanded with the new entry 3, and confirm slot 5
// is flagged with the given description.
TEST_F(PackageKeywords, APackageSetDirAsSetsTheRunsDirectories) {
  MakeFile("C:\\Found\\Deep\\marker.dll");
  WriteScript("SetDirAs 3 marker.dll C:\\Nowhere Runtime\nSetDirAs 5 nothing.dll \"%3%\\Lib\" \"Library\"\n",
              "C:\\Inst\\Runtime.iov");
  WriteScript("AppName X X 4\n");
  SetupSession session(AutoOptions(), engine_);
  Run(session, false);
  session.RootDirs()[3] = "C:\\Set";
  EXPECT_TRUE(session.IsPackageInstalled("Runtime"));
  EXPECT_EQ(session.RootDirs()[3], "C:\\Found\\Deep") << "set even when not empty, found without a question";
  EXPECT_EQ(session.RootDirs()[5], "C:\\Found\\Deep\\Lib");
  EXPECT_TRUE(session.ConfirmSlots()[5].flagged);
  EXPECT_EQ(session.ConfirmSlots()[5].description, "Library");
  EXPECT_FALSE(session.ConfirmSlots()[3].flagged);
}

// A package whose TestOS line does not match ends a dry run with kExitCheckRefused and shows the
// reason in a dialog. With the TestOS line changed to Service Pack 2, the run ends without an exit
// code.
TEST_F(PackageKeywords, AnotherServicePackEndsTheInstallation) {
  WriteScript("TestOS \"Service Pack 3\"\n", "C:\\Inst\\Runtime.iov");
  WriteScript("PackageInstall Runtime prog x arg\n");
  SetupSession session(AutoOptions(), engine_);
  ui_.Answer(IDOK, "OVInstaller");  // the dry run's check list is never shown: the reason is
  EXPECT_EQ(Run(session, false), static_cast<int>(kExitCheckRefused));
  EXPECT_EQ(session.CheckList(), std::vector<std::string>{"Need Service Pack 3"});
  EXPECT_NE(ui_.TranscriptText().find(R"(text="Need Service Pack 3")"), std::string::npos) << ui_.TranscriptText();
  WriteScript("TestOS \"Service Pack 2\"\n", "C:\\Inst\\Runtime.iov");
  SetupSession matching(AutoOptions(), engine_);
  EXPECT_EQ(Run(matching, false), std::nullopt);
}

// A package's service-pack check once ended the installation without a word
// and left the variables, menu folders and links of earlier lines with no
// uninstall entry to remove them.
TEST_F(PackageKeywords, AStoppedInstallationSaysWhyAndTakesBackWhatItSet) {
  WriteScript("TestOS \"Service Pack 3\"\n", "C:\\Inst\\Runtime.iov");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Environment", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const std::string before = "C:\\WINDOWS";
  RegSetValueExA(key, "PATH", 0, REG_SZ, reinterpret_cast<const BYTE*>(before.c_str()),
                 static_cast<DWORD>(before.size() + 1));
  RegCloseKey(key);
  // The Menu and Link lines create their folder and link under this programs folder; it is set
  // back after the run for the tests that follow.
  ov::SetProgramsFolder("C:\\Menu");
  ov::SetEnv("D4", "C:\\Demo");
  WriteScript("AppName \"Demo\" DM 4\nSetEnv DEMO on\nAddPath PATH \"%PATH%;C:\\Demo\"\nMenu Demo\n"
              "Link \"Demo\\Tool\" tool.exe 4\nPackageInstall Runtime prog x arg\n");
  SetupSession session(AutoOptions(), engine_);
  ui_.Answer(IDOK, "OVInstaller");  // PATH modified
  ui_.Answer(IDOK, "OVInstaller");  // Need Service Pack 3
  // After the refusal, PATH holds its earlier value, DEMO is gone and the menu folder and its link
  // are removed, so every earlier line is taken back.
  EXPECT_EQ(Run(session, true), static_cast<int>(kExitCheckRefused));
  ov::SetProgramsFolder("C:\\Documents and Settings\\User\\Start Menu\\Programs");
  EXPECT_NE(ui_.TranscriptText().find(R"(text="Need Service Pack 3")"), std::string::npos) << ui_.TranscriptText();
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Environment", "PATH"), before);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueExA(key, "DEMO", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(ov::PathExists("C:\\Menu\\Demo\\Tool.desktop"));
  EXPECT_FALSE(ov::PathExists("C:\\Menu\\Demo"));
  EXPECT_TRUE(engine_.calls.empty()) << "no file was copied";
}

// Missing's DeleteFile target still exists, so only that package gets a check list line. Present
// has an empty script and counts as installed. The dry run starts no installer.
TEST_F(PackageKeywords, ADryRunOnlyLogsAMissingPackage) {
  WriteScript("DeleteFile 4 x old.dll\n", "C:\\Inst\\Missing.iov");
  WriteScript("", "C:\\Inst\\Present.iov");
  MakeFile("C:\\Pkg\\old.dll");
  ov::SetEnv("D4", "C:\\Pkg");
  WriteScript("PackageInstall Missing C:\\Inst\\never.exe x arg\nPackageInstall Present C:\\Inst\\never.exe x arg\n");
  SetupSession session(AutoOptions(), engine_);
  Run(session, false);
  EXPECT_EQ(session.CheckList(), std::vector<std::string>{"Should install Package Missing"});
  EXPECT_GE(session.StepNumber(), 4);
  ov::UnsetEnv("D4");
}

// The installer path does not exist, so starting it fails and the run reports that in a dialog.
TEST_F(PackageKeywords, AnInstallerThatCannotStartIsReported) {
  WriteScript("PackageInstall Missing C:\\Inst\\never.exe x arg\n");
  ui_.Answer(IDOK, "OVInstaller");
  SetupSession session(AutoOptions(), engine_);
  Run(session, true);
  EXPECT_EQ(ui_.Transcript().at(0),
            R"(MessageBox caption="OVInstaller" text="Package Installation Failed for Missing" buttons=OK -> OK)");
}

// The dialog repeats while the package is not installed and the answer is IDOK. IDCANCEL ignores
// the package, and -1, a dialog that could not be shown, stops at once. For example, in "installed
// after the second", the second call removes the flag, the recheck finds the package installed and
// the third answer is never used.
TEST_F(PackageKeywords, TheDownloadDialogIsShownUntilThePackageIsThereOrIgnored) {
  struct Case {
    const char* name;
    std::vector<INT_PTR> answers;  // the dialog's results, in turn
    int installsAfter;             // the package appears after this many dialogs (0: never)
    std::size_t shown;
  } cases[] = {
      {"ignored at once", {IDCANCEL}, 0, 1},
      {"rechecked twice, then ignored", {IDOK, IDOK, IDCANCEL}, 0, 3},
      {"installed after the second", {IDOK, IDOK, IDCANCEL}, 2, 2},
      {"a dialog that cannot be shown is not shown again", {-1, IDOK}, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The script and the flag are rewritten for each case because an earlier case may have removed
    // the flag.
    WriteScript("DeleteFile 4 x missing.flag\n", "C:\\Inst\\Driver.iov");
    MakeFile("C:\\Pkg\\missing.flag");
    ov::SetEnv("D4", "C:\\Pkg");
    WriteScript("PackageDownload Driver http://example.com/driver x x\n");
    SetupSession session(AutoOptions(), engine_);
    std::size_t shown = 0;
    session.SetPackageDialog([&](const std::string& name, const std::string& address) {
      EXPECT_EQ(name, "Driver");
      EXPECT_EQ(address, "http://example.com/driver");
      // at() throws if the dialog is shown more often than the case has answers, which fails the
      // case.
      const INT_PTR answer = c.answers.at(shown++);
      if (static_cast<int>(shown) == c.installsAfter) std::filesystem::remove(*ov::HostPath("C:\\Pkg\\missing.flag"));
      return answer;
    });
    Run(session, true);
    EXPECT_EQ(shown, c.shown);
  }
  ov::UnsetEnv("D4");
}

}  // namespace
}  // namespace ov::setup::testing
