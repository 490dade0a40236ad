// The installer program as people and parent installers start it: a separate
// process over the sandbox drive and the scratch registry.
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <map>
#include <sstream>

#include "engine_fixture.h"
#include "platform/child_process.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/setupapi.h"
#include "registry_values.h"
#include "setup_session.h"
#include "shared_files.h"

namespace ov::setup::testing {
namespace {

// The registry key that the test expects the COM library installed as bin\DMnodes.dll to create.
// Its default value must name the installed library.
constexpr const char* kBagServer = "CLSID\\{5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101}\\InprocServer32";
// The uninstall entry of the product named Demo by the scripts' AppName line. The tests treat its
// presence as the product being installed.
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
// The same key for any other product name the tests install, such as Runtime or Pa.
std::string UninstallKeyOf(const std::string& name) {
  return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
}

// The installation medium in C:\Inst, the program started there.
class InstallerProgram : public EngineFixture {
 protected:
  // Makes the sandbox's C:\Inst the current directory, so the default setup.iov and relative
  // source names resolve there, as a start from the medium would.
  void SetUp() override {
    EngineFixture::SetUp();
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::create_directories(root_ / "c" / "Inst");
    std::filesystem::current_path(root_ / "c" / "Inst");
    // Records whether each variable was set and its value, so TearDown can restore it or unset it
    // again. OV_SHELL_LOG is not in this list, and the tests that set it unset it themselves.
    for (const char* name : {"OV_UI", "OV_UI_SCRIPT", "OV_UI_TRANSCRIPT", "OVSetupAuto", "D4", "OV_PROGRAMS_DIR"}) {
      saved_.push_back({name, ov::HasEnv(name), ov::GetEnv(name)});
    }
    // The scripted UI takes its answers from answers.txt and writes what it showed to
    // transcript.txt, which Transcript() reads back.
    ov::SetEnv("OV_UI", "scripted");
    ov::SetEnv("OV_UI_SCRIPT", Host("C:\\Inst\\answers.txt"));
    ov::SetEnv("OV_UI_TRANSCRIPT", Host("C:\\Inst\\transcript.txt"));
    // Cleared so that a run asks its questions unless a test sets automatic mode on purpose.
    ov::UnsetEnv("OVSetupAuto");
    ov::UnsetEnv("D4");
  }
  void TearDown() override {
    for (const auto& variable : saved_) {
      if (variable.present) {
        ov::SetEnv(variable.name, variable.value);
      } else {
        ov::UnsetEnv(variable.name);
      }
    }
    std::filesystem::current_path(previousDirectory_);
    EngineFixture::TearDown();
  }

  // Rewrites the answers before every run, so answers left unused by an earlier run never feed a
  // later one. It answers with the child's exit code.
  int RunInstaller(const std::vector<std::string>& args, const std::string& answers) {
    MakeFile("C:\\Inst\\answers.txt", answers);
    return ov::RunProcess(ov::testing::BinDir() + "/OVInstaller", args);
  }
  std::string Transcript() const { return Read("C:\\Inst\\transcript.txt"); }

  // A run whose standard output and error are kept (Output(), Errors()).
  int RunKeepingOutput(const std::vector<std::string>& args, const std::string& answers) {
    MakeFile("C:\\Inst\\answers.txt", answers);
    return ov::RunProcessToFiles(ov::testing::BinDir() + "/OVInstaller", args, Host("C:\\Inst\\out.txt"),
                                 Host("C:\\Inst\\err.txt"));
  }
  std::string Output() const { return Read("C:\\Inst\\out.txt"); }
  std::string Errors() const { return Read("C:\\Inst\\err.txt"); }

  // The medium of a product: a COM server, a registry file, a shared
  // library, a program that registers itself, a registration script, a file
  // older than the installed one, one held in use, and one to delete.
  void MakeMedium() {
    // Entry 4 is found by marker.txt under its default folder. Entry 5 is the Demo folder below
    // entry 4, and entry 11 files land in C:\WINDOWS\system32, as ExpectInstalled checks.
    // DMold.txt is removed by the DeleteFile line.
    MakeFile("C:\\Inst\\setup.iov",
             "AppName \"Demo\" DM 4\n"
             "SetDirAs 4 \"marker.txt\" \"C:\\Program Files\\Orvane\" \"Main directory\"\n"
             "SetDirSameAs 5 Demo 4\n"
             "File 5 x 2004/01/01-00:00 1 0 0 x 1 bin\\DMnodes.dll\n"
             "File 5 x 2004/01/01-00:00 1 0 0 x 0 DMapp.reg\n"
             "File 11 x 2004/01/01-00:00 1 0 0 x 0 common.dll\n"
             "File 5 x 2004/01/01-00:00 1 0 0 x 1 DMtool.exe\n"
             "File 5 x 2004/01/01-00:00 1 0 0 x 0 DMclasses.srg\n"
             "File 5 x 2004/01/01-00:00 1 5 0 x 0 DMnewer.dll\n"
             "File 5 x 2004/01/01-00:00 1 0 0 x 0 DMbusy.dll\n"
             "DeleteFile 5 x DMold.txt\n");
    // Copies a program built alongside the tests onto the medium, so registration runs real code.
    InstallBuilt("OVPersistTestNodes.so", "C:\\Inst\\bin\\DMnodes.dll");
    MakeFile("C:\\Inst\\DMapp.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Demo]\n\"Version\"=\"2\"\n");
    MakeFile("C:\\Inst\\common.dll", "shared");
    InstallBuilt("ovsetup_self_registering", "C:\\Inst\\DMtool.exe");
    MakeFile("C:\\Inst\\DMclasses.srg", "classes");
    // The offered version 0x00010005 is below the installed 0x00020000, so the installed file must
    // stay (see ExpectInstalled).
    MakeFile("C:\\Inst\\DMnewer.dll", "offered", std::pair<DWORD, DWORD>{0x00010005, 0});
    MakeFile("C:\\Inst\\DMbusy.dll", "offered");
    // With the marker already in the default folder, entry 4 is taken from there without a search.
    MakeFile("C:\\Program Files\\Orvane\\marker.txt");
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMnewer.dll", "installed", std::pair<DWORD, DWORD>{0x00020000, 0});
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll", "installed");
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMold.txt", "old");
    // A count of 1 stands for another product's use, so a correct installation leaves 2.
    SetSharedCount("C:\\WINDOWS\\system32\\common.dll", 1);
  }

  void ExpectInstalled() {
    const std::string demo = "C:\\Program Files\\Orvane\\Demo\\";
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kBagServer, ""), Host(demo + "bin\\DMnodes.dll"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Demo", "Version"), "2");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\SelfRegTest", "Program"),
              Host(demo + "DMtool.exe"));
    // A registration script is recorded with its installed path as the value name and its content
    // as the data.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\OVReg\\Scripts", demo + "DMclasses.srg"),
              "classes");
    EXPECT_EQ(Read("C:\\WINDOWS\\system32\\common.dll"), "shared");
    EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
    // nullopt means no shared-file count exists at all for the file.
    EXPECT_EQ(SharedCount(demo + "DMtool.exe"), std::nullopt) << "the product's own files are not shared";
    EXPECT_EQ(Read(demo + "DMnewer.dll").rfind("installed", 0), 0u) << "the newer installed version stays";
    EXPECT_FALSE(ov::PathExists(demo + "DMold.txt"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvane Demo");
    // The uninstall command names the installer copied into the product's OVSetup folder and the
    // installed script, with /u between them.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"),
              "\"C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe\" /u \"C:\\Program Files\\Orvane\\setup.iov\"");
    // The registry file itself holds the server's keys.
    std::ifstream in(registry_.path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[HKEY_CLASSES_ROOT\\CLSID\\{5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101}\\InprocServer32]"),
              std::string::npos);
  }

  struct Saved {
    const char* name;
    bool present;
    std::string value;
  };
  std::vector<Saved> saved_;
  std::filesystem::path previousDirectory_;
};

// A file held open cannot be replaced during the run. It keeps its old content until the pending
// operations, which stand for the next start, replace it. The three answers press OK, answer No to
// the settings-change box and acknowledge the final box.
TEST_F(InstallerProgram, AScriptedRealRunInstallsRegistersAndCounts) {
  MakeMedium();
  {
    // Scoped so the hold is released before CompletePendingFileOperations tries the queued
    // replacement.
    ov::FileInUse held("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll");
    ASSERT_TRUE(held.Held());
    EXPECT_EQ(RunInstaller({"setup.iov"},
                           "dialog \"Orvane Installer\" press OK\n"
                           "box No \"System Settings Change\"\n"
                           "box OK \"OVInstaller\"\n"),
              0)
        << Transcript();
    EXPECT_EQ(Read("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll"), "installed");
  }
  ExpectInstalled();
  const std::string transcript = Transcript();
  // The caption comes from the script's AppName, which OnInitDialog turns into "Installing Demo".
  EXPECT_NE(transcript.find(R"(static 1010 "Installing Demo")"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(R"(text="Installation is completed")"), std::string::npos) << transcript;
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);
  EXPECT_EQ(Read("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll"), "offered") << "replaced at the next start";
}

// With the marker gone, entry 4 must come from D4. With OVSetupAuto set the run shows no message
// box, so the empty answers file is enough.
TEST_F(InstallerProgram, AnAutomaticRunAsksNothing) {
  MakeMedium();
  // As a parent installer starts it: its directories and OVSetupAuto.
  std::filesystem::remove(Host("C:\\Program Files\\Orvane\\marker.txt"));
  ov::SetEnv("D4", "C:\\Program Files\\Orvane");
  ov::SetEnv("OVSetupAuto", "True");
  EXPECT_EQ(RunInstaller({"setup.iov"}, ""), 0) << Transcript();
  ExpectInstalled();
  EXPECT_EQ(Transcript().find("MessageBox"), std::string::npos) << Transcript();
}

// A test run copies files and raises shared counts. It does not register the COM server and does
// not perform the DeleteFile line.
TEST_F(InstallerProgram, ATestRunCopiesAndCountsOnly) {
  MakeMedium();
  EXPECT_EQ(RunInstaller({"/TestRun", "setup.iov"},
                         "dialog \"Orvane Installer\" press OK\n"
                         "box OK \"OVInstaller\"\n"),
            0)
      << Transcript();
  EXPECT_TRUE(ov::PathExists("C:\\Program Files\\Orvane\\Demo\\bin\\DMnodes.dll"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  EXPECT_TRUE(ov::PathExists("C:\\Program Files\\Orvane\\Demo\\DMold.txt"));
  // The count rises from 1 to 2 even though nothing was registered.
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
}

// A refused check ends the process with code 2 before any file is copied or the uninstall entry is
// written. The only answer cancels the refusal box.
TEST_F(InstallerProgram, ARefusedCheckEndsWithANonZeroCode) {
  struct Case {
    const char* line;
  } cases[] = {{"TestOS 4.0.1381.2.Service Pack 6=Windows NT 4"}, {"CheckSolidWorks 2001 Plus"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    MakeFile("C:\\Inst\\setup.iov", std::string("AppName \"Demo\" DM 4\n") + c.line + "\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 a.txt\n");
    MakeFile("C:\\Inst\\a.txt");
    // D4 gives entry 4 directly, so no directory question comes before the check.
    ov::SetEnv("D4", "C:\\Demo");
    EXPECT_EQ(RunInstaller({"/Auto", "setup.iov"}, "box Cancel \"OVInstaller\"\n"), 2) << Transcript();
    EXPECT_FALSE(ov::PathExists("C:\\Demo\\a.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  }
}

// Every file and folder of the sandbox but the medium, with its content.
std::map<std::string, std::string> SandboxTree(const std::filesystem::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = std::filesystem::relative(item.path(), root).string();
    if (relative.rfind("c/Inst", 0) == 0) continue;
    std::ifstream in(item.path(), std::ios::binary);
    std::stringstream text;
    // Only regular files are read, so a directory contributes an empty stream and is stored as
    // "<dir>".
    if (item.is_regular_file()) text << in.rdbuf();
    tree[relative] = item.is_directory() ? "<dir>" : text.str();
  }
  return tree;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The full round trip: an automatic install, then an uninstall started the way the control panel
// starts it. Afterwards the sandbox tree and the registry file must match their state before the
// install, except for the program menu and the DEMO variable.
TEST_F(InstallerProgram, UninstallingRestoresTheSandboxAndTheRegistry) {
  MakeFile("C:\\Inst\\setup.iov",
           "AppName \"Demo\" DM 4\n"
           "SetDirAs 4 \"marker.txt\" \"C:\\Program Files\\Orvane\" \"Main directory\"\n"
           "SetDirSameAs 5 Demo 4\n"
           "File 5 x 2004/01/01-00:00 1 0 0 x 1 bin\\DMnodes.dll\n"
           "File 5 x 2004/01/01-00:00 1 0 0 x 1 DMtool.exe\n"
           "File 5 x 2004/01/01-00:00 1 0 0 x 0 DMdata\\deep\\DMdata.txt\n"
           "File 11 x 2004/01/01-00:00 1 0 0 x 0 common.dll\n"
           "File 11 x 2004/01/01-00:00 1 0 0 x 0 fresh.dll\n"
           "File 4 x 2004/01/01-00:00 1 0 0 x 0 setup.iov\n"
           "File 4 x 2004/01/01-00:00 1 0 0 x 0 OVSetup\\OVSetup.exe\n"
           "SetEnv DEMO on\n"
           "Menu Orvane\n"
           "Link \"Orvane\\Demo Tool\" DMtool.exe 5\n");
  // Points the program menu into the sandbox, so the links appear in the tree as .desktop files.
  ov::SetEnv("OV_PROGRAMS_DIR", "C:\\Menu");
  InstallBuilt("OVPersistTestNodes.so", "C:\\Inst\\bin\\DMnodes.dll");
  InstallBuilt("ovsetup_self_registering", "C:\\Inst\\DMtool.exe");
  // The installer's own build becomes the product's OVSetup.exe, which later uninstalls while
  // running from inside the installation.
  InstallBuilt("OVInstaller", "C:\\Inst\\OVSetup\\OVSetup.exe");
  MakeFile("C:\\Inst\\DMdata\\deep\\DMdata.txt", "data");
  MakeFile("C:\\Inst\\common.dll", "shared");
  MakeFile("C:\\Inst\\fresh.dll", "fresh");
  MakeFile("C:\\Program Files\\Orvane\\marker.txt");
  // common.dll is already present with another product's count, so the uninstall must lower the
  // count and keep the file.
  MakeFile("C:\\WINDOWS\\system32\\common.dll", "shared");
  SetSharedCount("C:\\WINDOWS\\system32\\common.dll", 1);
  // Keys every system has, and the vendor key that the self-registering
  // program's /UnRegServer leaves (it removes only its own sub-key).
  const std::pair<HKEY, const char*> systemKeys[] = {
      {HKEY_CURRENT_USER, "Environment"},
      {HKEY_CLASSES_ROOT, "CLSID"},
      {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager"},
      {HKEY_LOCAL_MACHINE, "Software\\Orvane"}};
  // These keys are created before the snapshot, so they count as already present and the uninstall
  // is not expected to remove them.
  for (const auto& [rootKey, subKey] : systemKeys) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(rootKey, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // Both snapshots are taken after all preparation and before the install, so any difference
  // afterwards comes from the install and uninstall.
  const auto treeBefore = SandboxTree(root_);
  const std::string registryBefore = FileText(registry_.path());

  ov::SetEnv("OVSetupAuto", "True");
  ASSERT_EQ(RunInstaller({"setup.iov"}, ""), 0) << Transcript();
  // Unset so the uninstaller shows its dialog and consumes the scripted answers.
  ov::UnsetEnv("OVSetupAuto");
  const std::string demo = "C:\\Program Files\\Orvane\\Demo\\";
  ASSERT_TRUE(ov::PathExists(demo + "DMdata\\deep\\DMdata.txt"));
  ASSERT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
  ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));

  // As the control panel starts it: the uninstall string's program and script.
  MakeFile("C:\\Inst\\answers.txt", "dialog \"Orvane UnInstaller\" press OK\nbox OK \"OVInstaller\"\n");
  const std::string installed = Host("C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe");
  // Runs the installed copy rather than the build, so the uninstaller must remove the program that
  // is running.
  ASSERT_EQ(ov::RunProcess(installed, {"/u", "C:\\Program Files\\Orvane\\setup.iov"}), 0) << Transcript();
  const std::string transcript = Transcript();
  EXPECT_NE(transcript.find(R"(static 1010 "Uninstalling Demo")"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(R"(text="Uninstallation is completed")"), std::string::npos) << transcript;
  // The running program cannot be deleted, so it is queued. CompletePendingFileOperations then
  // performs the queued deletions.
  EXPECT_TRUE(ov::PathExists(installed)) << "the running uninstaller goes at the next start";
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);

  auto treeAfter = SandboxTree(root_);
  // The folder of the uninstaller, still running when the folders were
  // tidied, went at the next start with it. Left behind on purpose: the
  // program menu; the variable.
  EXPECT_EQ(treeAfter.count("c/Program Files/Orvane/OVSetup"), 0u);
  // erase answers 1 only if the entry existed, so the menu items must have been made before they
  // are dropped from the comparison.
  EXPECT_EQ(treeAfter.erase("c/Menu/Orvane/Demo Tool.desktop"), 1u);
  EXPECT_EQ(treeAfter.erase("c/Menu/Orvane"), 1u);
  EXPECT_EQ(treeAfter.erase("c/Menu"), 1u);
  EXPECT_EQ(treeAfter, treeBefore);
  std::string registryAfter = FileText(registry_.path());
  // The variable is written as one "DEMO"="on" line. Removing that line must leave the registry
  // file exactly as it was before the install.
  const std::string variable = "\"DEMO\"=\"on\"\n";
  const auto at = registryAfter.find(variable);
  ASSERT_NE(at, std::string::npos) << registryAfter;
  // string::erase returns the string itself, so the shortened text is compared directly.
  EXPECT_EQ(registryAfter.erase(at, variable.size()), registryBefore);
}

// On a registry without the shared-file counts the first uninstall once
// deleted a shared file that another product still used.
TEST_F(InstallerProgram, ASharedFileStaysUntilItsLastProductIsUninstalled) {
  // Removes the SharedDlls key entirely, so the first count of common.dll starts from no value.
  ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSharedDllsKey), ERROR_SUCCESS);
  const std::string common = "C:\\WINDOWS\\system32\\common.dll";
  for (const char* product : {"Alpha", "Beta"}) {
    MakeFile(std::string("C:\\Inst\\") + product + ".iov",
             std::string("AppName \"") + product + "\" " + std::string(product, 2) +
                 " 4\nFile 11 x 2004/01/01-00:00 1 0 0 x 0 common.dll\n");
  }
  MakeFile("C:\\Inst\\common.dll", "shared");
  ov::SetEnv("OVSetupAuto", "True");
  ov::SetEnv("D4", "C:\\Products");
  ASSERT_EQ(RunInstaller({"Alpha.iov"}, ""), 0) << Transcript();
  ASSERT_EQ(RunInstaller({"Beta.iov"}, ""), 0) << Transcript();
  // Alpha counts 1. Beta finds the file already up to date and still adds its use, which makes 2.
  EXPECT_EQ(SharedCount(common), 2u) << "the file up to date at the second install counts too";

  // OVSetupAuto is still set, so only the final box needs an answer.
  const std::string uninstall = "box OK \"OVInstaller\"\n";  // automatic: no dialog to press
  ASSERT_EQ(RunInstaller({"/u", "Beta.iov"}, uninstall), 0) << Transcript();
  EXPECT_EQ(SharedCount(common), 1u);
  EXPECT_EQ(Read(common), "shared") << "Alpha still uses it";
  ASSERT_EQ(RunInstaller({"/u", "Alpha.iov"}, uninstall), 0) << Transcript();
  // When a count reaches zero its value is removed and the file is deleted with it.
  EXPECT_EQ(SharedCount(common), std::nullopt);
  EXPECT_FALSE(ov::PathExists(common)) << "the last user took it";
}

// A registry that takes no writes once let the installer end as a success
// with nothing of the installation recorded.
TEST_F(InstallerProgram, ARegistryThatRefusesWritesIsNotASuccess) {
  // A registry file that cannot be parsed makes the registry writes fail. The run must end with
  // kExitRegistryFailed and leave the file's text as it was.
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 a.txt\n");
  MakeFile("C:\\Inst\\a.txt", "a");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OVSetupAuto", "True");
  {
    // Truncates the file and writes text that is not a registry file.
    std::ofstream damaged(registry_.path(), std::ios::trunc);
    damaged << "not a registry file\n";
  }
  EXPECT_EQ(RunInstaller({"setup.iov"}, ""), static_cast<int>(kExitRegistryFailed)) << Transcript();
  EXPECT_EQ(FileText(registry_.path()), "not a registry file\n") << "a damaged registry is never overwritten";
}

// PackageInstall starts the child OVInstaller with Runtime.iov when that script's check finds the
// package missing. The child uses the parent's entry 4, so RTlib.dll lands in the parent's folder
// and Runtime gets its own uninstall entry.
TEST_F(InstallerProgram, AMissingPackageIsInstalledByAChildInstallerInAutomaticMode) {
  // The package's script is both its check and its child installer's script
  // (asking no version, which the library does not carry).
  MakeFile("C:\\Inst\\Runtime.iov", "AppName \"Runtime\" RT 4\nFile 4 x 2004/01/01-00:00 0 0 0 x 0 RTlib.dll\n");
  MakeFile("C:\\Inst\\RTlib.dll", "runtime");
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "SetDirAs 4 \"marker.txt\" \"C:\\Program Files\\Orvane\" \"Main directory\"\n"
                                    "PackageInstall Runtime \"" + ov::testing::BinDir() + "/OVInstaller\" x Runtime.iov\n");
  MakeFile("C:\\Program Files\\Orvane\\marker.txt");
  const std::string answers =
      "dialog \"Orvane Installer\" press OK\n"
      "box OK \"OVInstaller\"\n";
  EXPECT_EQ(RunInstaller({"setup.iov"}, answers), 0) << Transcript();
  EXPECT_EQ(Read("C:\\Program Files\\Orvane\\RTlib.dll"), "runtime") << "the child kept the parent's entry 4";
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, UninstallKeyOf("Runtime"), "DisplayName"), "Orvane Runtime");
  // Present now: a second installation starts no child.
  std::filesystem::remove(Host("C:\\Inst\\RTlib.dll"));
  EXPECT_EQ(RunInstaller({"setup.iov"}, answers), 0) << Transcript();
  EXPECT_EQ(Transcript().find("Package Installation Failed"), std::string::npos) << Transcript();
}

// The first answer presses a button, and the dialog comes back. The second types a new address and
// presses OK, and the third presses Cancel. Only the typed address may reach the shell log, as one
// "open" line.
TEST_F(InstallerProgram, TheDownloadDialogOpensTheAddressTheUserLeft) {
  // The DeleteFile line on an existing file makes the package count as missing, so the dialog
  // appears.
  MakeFile("C:\\Inst\\Driver.iov", "DeleteFile 4 x missing.flag\n");
  MakeFile("C:\\Demo\\missing.flag");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_SHELL_LOG", Host("C:\\Inst\\opened.txt"));
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nPackageDownload Driver http://example.com/driver x x\n");
  EXPECT_EQ(RunInstaller({"/Auto", "setup.iov"},
                         "dialog \"Download & Install Package\" press 1008\n"
                         "dialog \"Download & Install Package\" type 1011 \"http://mirror.example.com/d\" press OK\n"
                         "dialog \"Download & Install Package\" press Cancel\n"),
            0)
      << Transcript();
  ov::UnsetEnv("OV_SHELL_LOG");
  EXPECT_EQ(Read("C:\\Inst\\opened.txt"), "open http://mirror.example.com/d\n");
  // The transcript shows the name field holding Driver and disabled, as the template builds it.
  EXPECT_NE(Transcript().find(R"(edit 1007 "Driver" disabled)"), std::string::npos) << Transcript();
}

// Unattended, the download dialog's default once opened the address and
// asked again for ever, hanging any parent installer.
TEST_F(InstallerProgram, WithNoOneToAnswerADownloadIsIgnored) {
  MakeFile("C:\\Inst\\Driver.iov", "DeleteFile 4 x missing.flag\n");
  MakeFile("C:\\Demo\\missing.flag");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  ov::SetEnv("OV_SHELL_LOG", Host("C:\\Inst\\opened.txt"));
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nPackageDownload Driver http://example.com/driver x x\n");
  const std::string command = "timeout 30 '" + ov::testing::BinDir() + "/OVInstaller' /Auto setup.iov 2>/dev/null";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", command}), 0);
  ov::UnsetEnv("OV_SHELL_LOG");
  EXPECT_FALSE(ov::PathExists("C:\\Inst\\opened.txt")) << Read("C:\\Inst\\opened.txt");
}

// Cancel followed by Yes to the confirmation ends the process with code 1.
TEST_F(InstallerProgram, QuittingEndsWithOne) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n");
  EXPECT_EQ(RunInstaller({}, "dialog \"Orvane Installer\" press Cancel\nbox Yes \"OVInstaller\"\n"), 1)
      << Transcript();
  EXPECT_NE(Transcript().find("Confirm quit Installation ?"), std::string::npos);
}

// A request for help, or a mistyped switch, once ran a whole installation.
TEST_F(InstallerProgram, AnUnknownSwitchShowsTheUsageAndInstallsNothing) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n");
  MakeFile("C:\\Inst\\DMa.txt");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  struct Case {
    const char* written;
    bool help;
  } cases[] = {{"--help", true}, {"/?", true}, {"/Silent", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(RunKeepingOutput({c.written}, ""), static_cast<int>(kExitUsage));
    EXPECT_NE((c.help ? Output() : Errors()).find("usage: OVInstaller"), std::string::npos) << Output() << Errors();
    // find == 0 means standard error begins with the message, which is expected only for a switch
    // that is not a request for help.
    EXPECT_EQ(Errors().find(std::string("OVInstaller: unknown switch ") + c.written) == 0, !c.help) << Errors();
    EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMa.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  }
  // /Uninstall is read as /u. With nothing installed, the run ends with kExitNotInstalled.
  EXPECT_EQ(RunKeepingOutput({"/Uninstall"}, ""), static_cast<int>(kExitNotInstalled)) << "taken as /u";
}

// A missing script once ended the program without a word.
TEST_F(InstallerProgram, AMissingScriptIsNamedWithTheFolderItWasLookedFor) {
  ov::SetEnv("OV_UI", "unattended");
  struct Case {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {{{}, "setup.iov not found in C:\\Inst"},
               {{"other.iov"}, "other.iov not found in C:\\Inst"},
               {{"/u"}, "setup.iov not found in C:\\Inst"},
               {{"/u", "C:\\Nowhere\\p.iov"}, "p.iov not found in C:\\Nowhere"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_EQ(RunKeepingOutput(c.args, ""), static_cast<int>(kExitQuit));
    EXPECT_EQ(Errors().find(std::string("OVInstaller: ") + c.said), 0u) << Errors();
  }
}

// A file missing from the media once ended in "Installation is completed"
// with status 0.
TEST_F(InstallerProgram, AFileMissingFromTheMediaFailsTheInstallation) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMhere.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMmissing.txt\n");
  MakeFile("C:\\Inst\\DMhere.txt", "here");
  ov::SetEnv("D4", "C:\\Demo");
  EXPECT_EQ(RunKeepingOutput({"setup.iov"}, "dialog \"Orvane Installer\" press OK\n"
                                            "box Abort \"OVInstaller\"\n"
                                            "box OK \"OVInstaller\"\n"
                                            "box OK \"OVInstaller\"\n"),
            static_cast<int>(kExitCopyFailed))
      << Transcript();
  const std::string transcript = Transcript();
  // The transcript writes backslashes doubled, so a raw string with double backslashes matches it.
  // The source is named relative to the medium, as .\DMmissing.txt.
  EXPECT_NE(transcript.find(R"(cannot copy file:C:\\Demo\\DMmissing.txt Its source .\\DMmissing.txt is missing.)"),
            std::string::npos)
      << transcript;
  EXPECT_NE(transcript.find(R"(text="Problem when flushing queue")"), std::string::npos) << transcript;
  EXPECT_EQ(transcript.find("Installation is completed"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(R"(text="Installation failed: 1 file was not installed")"), std::string::npos)
      << transcript;
  EXPECT_NE(Errors().find("DMmissing.txt is missing from the installation media"), std::string::npos) << Errors();
}

// regsvr32 missing from the system folder once ended as a success.
TEST_F(InstallerProgram, ARegistrationThatCannotRunFailsTheInstallation) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 1 DMserver.dll\n");
  MakeFile("C:\\Inst\\DMserver.dll", "server");
  std::filesystem::remove(Host("C:\\WINDOWS\\system32\\regsvr32.exe"));
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OVSetupAuto", "True");
  EXPECT_EQ(RunKeepingOutput({"setup.iov"}, "box OK \"Registration Failed\"\n"),
            static_cast<int>(kExitRegistrarMissing))
      << Transcript();
  EXPECT_NE(Transcript().find(R"(Registration Failed for C:\\Demo\\DMserver.dllbecause regsvr32.exe is not found)"),
            std::string::npos)
      << Transcript();
  // Standard error names the full path that was tried for regsvr32.exe.
  EXPECT_NE(Errors().find("regsvr32.exe was looked for as C:\\WINDOWS\\system32\\regsvr32.exe ("), std::string::npos)
      << Errors();
  EXPECT_EQ(Read("C:\\Demo\\DMserver.dll"), "server") << "the copy itself stands";
}

// On the console the dry run's window showed its first line only, never a
// "Would copy" line; and the dry run left a menu entry for a file it never
// installed.
TEST_F(InstallerProgram, TheConsoleDryRunListsEverythingAndChangesNothing) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMb.txt\n"
                                    "SetEnv DEMO on\nMenu Demo\nLink \"Demo\\A\" DMa.txt 4\n");
  MakeFile("C:\\Inst\\DMa.txt");
  MakeFile("C:\\Inst\\DMb.txt");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_PROGRAMS_DIR", "C:\\Menu");
  ov::SetEnv("OV_UI", "console");
  const std::string command = "printf 'h\\nc\\ny\\n' | '" + ov::testing::BinDir() + "/OVInstaller' > '" +
                              Host("C:\\Inst\\out.txt") + "' 2>&1";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", command}), static_cast<int>(kExitQuit));
  const std::string out = Output();
  // Each line is searched with a leading newline and two spaces, which is the indented form
  // OnCheck prints to standard output for every entry.
  for (const char* line : {"\n  variable DEMO would be modified\n", "\n  Would create the program menu folder Demo\n",
                           "\n  Would create the program menu link Demo\\A to C:\\Demo\\DMa.txt\n",
                           "\n  Would copy C:\\Demo\\DMa.txt\n", "\n  Would copy C:\\Demo\\DMb.txt\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_FALSE(ov::PathExists("C:\\Menu"));
  EXPECT_FALSE(ov::PathExists("C:\\Demo"));
}

// On the console the dry run's window drew the first line of its log only:
// the lines added after it came within one redraw and the main dialog's
// prompt followed, and the log's line ends were drawn as one line.
TEST_F(InstallerProgram, TheConsoleDryRunWindowShowsEveryLineOfItsLog) {
  const std::vector<std::string> files = {"DMa.txt", "DMb.txt", "DMc.txt", "DMd.txt"};
  std::string script = "AppName \"Demo\" DM 4\n";
  for (const auto& file : files) {
    script += "File 4 x 2004/01/01-00:00 1 0 0 x 0 " + file + "\n";
    MakeFile("C:\\Inst\\" + file);
  }
  MakeFile("C:\\Inst\\setup.iov", script);
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "console");
  const std::string command = "printf 'h\\nc\\ny\\n' | '" + ov::testing::BinDir() + "/OVInstaller' > '" +
                              Host("C:\\Inst\\out.txt") + "' 2>&1";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", command}), static_cast<int>(kExitQuit));
  const std::string out = Output();
  // The window's block as drawn last before the list on standard output.
  const std::size_t list = out.find("Check Up list:\n");
  // rfind from the heading's position takes the window's last redraw, not its first.
  const std::size_t window = out.rfind("== Check Up list ==", list);
  ASSERT_NE(window, std::string::npos) << out;
  const std::string block = out.substr(window, list - window);
  for (const auto& file : files)
    EXPECT_NE(block.find("\r\x1b[2K  Would copy C:\\Demo\\" + file + "\n"), std::string::npos) << file << "\n" << block;
  EXPECT_FALSE(ov::PathExists("C:\\Demo"));
}

// Unattended, the uninstaller once answered Yes to the search for an
// installation whose marker file had been deleted by hand, took the first
// folder of that name on the drive (a user's backup) and deleted the script's
// files there.
TEST_F(InstallerProgram, AnUnattendedUninstallDeletesNothingOutsideTheInstallation) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "SetDirAs 4 \"DMmain.exe\" \"C:\\Program Files\\Demo\" \"Main directory\"\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMmain.exe\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMdata.txt\n");
  MakeFile("C:\\Inst\\DMmain.exe", "program");
  MakeFile("C:\\Inst\\DMdata.txt", "data");
  // An older DMmain.exe already in the default folder lets SetDirAs find entry 4 there.
  MakeFile("C:\\Program Files\\Demo\\DMmain.exe", "old program");
  ov::SetEnv("OVSetupAuto", "True");
  ASSERT_EQ(RunInstaller({"setup.iov"}, ""), 0) << Transcript();
  ov::UnsetEnv("OVSetupAuto");
  ASSERT_EQ(Read("C:\\Program Files\\Demo\\DMdata.txt"), "data");
  std::filesystem::remove(Host("C:\\Program Files\\Demo\\DMmain.exe"));
  MakeFile("C:\\Backup\\DMmain.exe", "the user's copy");
  MakeFile("C:\\Backup\\DMdata.txt", "the user's data");

  ov::SetEnv("OV_UI", "unattended");
  EXPECT_EQ(RunKeepingOutput({"/u", "setup.iov"}, ""), 0) << Errors();
  EXPECT_EQ(Read("C:\\Backup\\DMmain.exe"), "the user's copy");
  EXPECT_EQ(Read("C:\\Backup\\DMdata.txt"), "the user's data");
  EXPECT_FALSE(ov::PathExists("C:\\Program Files\\Demo\\DMdata.txt")) << "the product's own file goes";
  // The question about searching for an installation must never be asked.
  EXPECT_EQ(Errors().find("find an existing installation"), std::string::npos) << Errors();
  EXPECT_NE(Errors().find("C:\\Program Files\\Demo\\DMmain.exe is not there"), std::string::npos) << Errors();
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Uninstalling a product that was no longer installed once lowered the
// shared-file counts again, down to deleting a file another product used;
// and a repair counted the product's use of a shared file a second time.
TEST_F(InstallerProgram, EachProductCountsASharedFileOnceAndOnlyAnInstalledOneLowersIt) {
  const std::string common = "C:\\WINDOWS\\system32\\common.dll";
  for (const char* product : {"Alpha", "Beta"}) {
    MakeFile(std::string("C:\\Inst\\") + product + ".iov",
             std::string("AppName \"") + product + "\" " + std::string(product, 2) +
                 " 4\nFile 11 x 2004/01/01-00:00 1 0 0 x 0 common.dll\n");
  }
  MakeFile("C:\\Inst\\common.dll", "shared");
  ov::SetEnv("OVSetupAuto", "True");
  ov::SetEnv("D4", "C:\\Products");
  ASSERT_EQ(RunInstaller({"Alpha.iov"}, ""), 0) << Transcript();
  ASSERT_EQ(RunInstaller({"Beta.iov"}, ""), 0) << Transcript();
  // A repair of an already installed product must not add its use a second time.
  ASSERT_EQ(RunInstaller({"Alpha.iov"}, ""), 0) << "a repair";
  ASSERT_EQ(RunInstaller({"/TestRun", "Alpha.iov"}, ""), 0) << "a test run";
  EXPECT_EQ(SharedCount(common), 2u) << "one use by each product";

  ASSERT_EQ(RunKeepingOutput({"/u", "Beta.iov"}, "box OK \"OVInstaller\"\n"), 0) << Errors();
  EXPECT_EQ(SharedCount(common), 1u);
  // Repeated twice, so the second refusal proves the first one changed nothing.
  for (int again = 0; again < 2; ++again) {
    EXPECT_EQ(RunKeepingOutput({"/u", "Beta.iov"}, "box OK \"OVInstaller\"\n"), static_cast<int>(kExitNotInstalled));
    EXPECT_NE(Errors().find("Beta is not installed"), std::string::npos) << Errors();
    EXPECT_EQ(SharedCount(common), 1u) << "Alpha still counts";
    EXPECT_EQ(Read(common), "shared");
  }
  ASSERT_EQ(RunKeepingOutput({"/u", "Alpha.iov"}, "box OK \"OVInstaller\"\n"), 0) << Errors();
  EXPECT_EQ(SharedCount(common), std::nullopt);
  EXPECT_FALSE(ov::PathExists(common));
}

// A fresh installation whose marker was not in the default folder once
// answered the search itself (also with /Auto), took the first folder of the
// drive holding a file of the marker's name (a user's documents), replaced
// the user's file there and deleted it again at the uninstall.
TEST_F(InstallerProgram, AUsersFolderIsNeverTakenWithoutAPersonsYes) {
  const std::string users = "C:\\Users\\user\\Docs\\";
  const std::string product = "C:\\Program Files\\Orvane\\";
  const std::string search = "box Yes \"OVInstaller\"\n";  // to the search
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* ui;  // OV_UI
    std::string answers;
    std::string installedIn;  // where PAdata.txt lands
    bool searched;            // the question of the search was put
  } cases[] = {
      {"automatic", {"/Auto", "setup.iov"}, "scripted", "", product, false},
      {"unattended", {"setup.iov"}, "unattended", "", product, true},
      {"the found folder refused",
       {"setup.iov"},
       "scripted",
       "dialog \"Orvane Installer\" press OK\n" + search + "box No \"OVInstaller\"\n"
           "dialog \"Directory Confirmation Dialog\" press OK\nbox OK \"OVInstaller\"\n",
       product,
       true},
      {"the found folder taken, the user's file kept",
       {"setup.iov"},
       "scripted",
       "dialog \"Orvane Installer\" press OK\n" + search + "box Yes \"OVInstaller\"\n"
           "box No \"OVInstaller\"\nbox OK \"OVInstaller\"\n",
       users,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the fixture's teardown and setup again, so each case starts as a fresh test with
    // restored variables and C:\Inst as the current directory.
    TearDown();
    SetUp();
    ov::SetEnv("OV_UI", c.ui);
    MakeFile("C:\\Inst\\setup.iov", "AppName \"Pa\" PA 4\n"
                                      "SetDirAs 4 \"PAmain.txt\" \"C:\\Program Files\\Orvane\" \"Main directory\"\n"
                                      "File 4 x 2005/01/01-00:00 1 0 0 x 0 PAmain.txt\n"
                                      "File 4 x 2005/01/01-00:00 1 0 0 x 0 PAdata.txt\n");
    MakeFile("C:\\Inst\\PAmain.txt", "the product's");
    MakeFile("C:\\Inst\\PAdata.txt", "data");
    MakeFile(users + "PAmain.txt", "the user's notes");
    EXPECT_EQ(RunKeepingOutput(c.args, c.answers), 0) << Transcript() << Errors();
    const std::string said = Transcript() + Errors();
    EXPECT_EQ(said.find("find an existing installation") != std::string::npos, c.searched) << said;
    EXPECT_EQ(Read(users + "PAmain.txt"), "the user's notes");
    EXPECT_EQ(Read(c.installedIn + "PAdata.txt"), "data");
    if (c.installedIn == product) {
      EXPECT_EQ(Read(product + "PAmain.txt"), "the product's");
    }

    ov::SetEnv("OV_UI", "unattended");
    // The uninstall runs unattended and automatic, so no answers are needed.
    EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, ""), 0) << Errors();
    EXPECT_EQ(Read(users + "PAmain.txt"), "the user's notes") << "the uninstall leaves the user's file";
    EXPECT_FALSE(ov::PathExists(c.installedIn + "PAdata.txt"));
    EXPECT_FALSE(ov::PathExists(product + "PAmain.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallKeyOf("Pa")));
  }
}

// Two installers at once once lost shared-count increments (each read a
// count, added one and wrote it back over the other's), and uninstalling one
// product then deleted files the other still used; the same product installed
// twice at once counted its files twice.
TEST_F(InstallerProgram, TwoInstallersAtOnceLoseNoCount) {
  constexpr int kFiles = 150;
  std::string files;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "s" + std::to_string(i) + ".dll";
    files += "File 11 x 2004/01/01-00:00 1 0 0 x 0 " + name + "\n";
    MakeFile("C:\\Inst\\" + name, "shared " + std::to_string(i));
  }
  for (const char* product : {"Alpha", "Beta"}) {
    MakeFile(std::string("C:\\Inst\\") + product + ".iov",
             std::string("AppName \"") + product + "\" " + std::string(product, 2) + " 4\n" + files);
  }
  ov::SetEnv("OVSetupAuto", "True");
  ov::SetEnv("D4", "C:\\Products");
  ov::SetEnv("OV_UI", "unattended");
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    DWORD count;
  } cases[] = {{"two products", "Alpha.iov", "Beta.iov", 2}, {"one product twice", "Alpha.iov", "Alpha.iov", 1}};
  const std::string program = ov::testing::BinDir() + "/OVInstaller";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ov::ChildProcess first(program, {c.first}, "", Host("C:\\Inst\\err1.txt"));
      ov::ChildProcess second(program, {c.second}, "", Host("C:\\Inst\\err2.txt"));
      ASSERT_TRUE(first.Started() && second.Started());
      EXPECT_EQ(first.Wait().exitCode, 0) << Read("C:\\Inst\\err1.txt");
      EXPECT_EQ(second.Wait().exitCode, 0) << Read("C:\\Inst\\err2.txt");
    }
    int wrong = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = "C:\\WINDOWS\\system32\\s" + std::to_string(i) + ".dll";
      // Counts the files whose count differs, so a failure reports how many went wrong instead of
      // 150 separate messages.
      if (SharedCount(path) != std::optional<DWORD>(c.count)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "counts not " << c.count << " of " << kFiles;
    // The first product goes; the other's files stay while it is installed.
    EXPECT_EQ(RunKeepingOutput({"/u", "Alpha.iov"}, ""), 0) << Errors();
    int gone = 0;
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = "C:\\WINDOWS\\system32\\s" + std::to_string(i) + ".dll";
      if (!ov::PathExists(path)) ++gone;
    }
    // With two products, uninstalling Alpha leaves all files for Beta. With one product installed
    // twice, the single count drops to zero and all 150 files go.
    EXPECT_EQ(gone, c.count == 2 ? 0 : kFiles);
    if (c.count == 2) {
      EXPECT_EQ(RunKeepingOutput({"/u", "Beta.iov"}, ""), 0) << Errors();
    }
    for (int i = 0; i < kFiles; ++i) {
      const std::string path = "C:\\WINDOWS\\system32\\s" + std::to_string(i) + ".dll";
      EXPECT_FALSE(ov::PathExists(path)) << path;
      EXPECT_EQ(SharedCount(path), std::nullopt) << path;
    }
  }
}

// An uninstall that could not delete the product's files once said
// "Uninstallation is completed", ended with 0 and deleted the uninstall entry:
// the files left could never be uninstalled.
TEST_F(InstallerProgram, AnUninstallThatCannotDeleteKeepsTheEntry) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMb.txt\n"
                                    "File 11 x 2004/01/01-00:00 1 0 0 x 0 common.dll\n"
                                    "File 11 x 2004/01/01-00:00 1 0 0 x 0 fresh.dll\n");
  for (const char* name : {"DMa.txt", "DMb.txt", "common.dll", "fresh.dll"}) MakeFile(std::string("C:\\Inst\\") + name);
  const std::string common = "C:\\WINDOWS\\system32\\common.dll";
  const std::string fresh = "C:\\WINDOWS\\system32\\fresh.dll";
  // common.dll starts at 1 for another product, reaches 2 with this install and returns to 1 when
  // this product goes.
  SetSharedCount(common, 1);  // another product's use
  ov::SetEnv("D4", "C:\\Demo");
  ASSERT_EQ(RunInstaller({"/Auto", "setup.iov"}, ""), 0) << Transcript();
  ASSERT_EQ(SharedCount(fresh), 1u);
  // Something that cannot be deleted stands where two of the files were.
  for (const std::string& path : {std::string("C:\\Demo\\DMa.txt"), fresh}) {
    std::filesystem::remove(Host(path));
    MakeFile(path + "\\held.txt");
  }
  EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"},
                             "box Ignore \"Files Needed\"\nbox Ignore \"Files Needed\"\nbox OK \"OVInstaller\"\n"),
            static_cast<int>(kExitUninstallIncomplete))
      << Transcript();
  EXPECT_EQ(Transcript().find("Uninstallation is completed"), std::string::npos) << Transcript();
  EXPECT_NE(Transcript().find("Uninstallation is not complete: 2 files could not be removed"), std::string::npos)
      << Transcript();
  for (const std::string& path : {std::string("C:\\Demo\\DMa.txt"), fresh}) {
    EXPECT_NE(Errors().find(path + " could not be removed"), std::string::npos) << Errors();
  }
  EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMb.txt"));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  // fresh.dll was not removed, so the product's use is still counted.
  EXPECT_EQ(SharedCount(fresh), 1u) << "still the product's use";
  EXPECT_EQ(SharedCount(common), 1u) << "the other product's use";

  // Once they can go, the next uninstall takes them, and lowers no count twice.
  std::filesystem::remove_all(Host("C:\\Demo\\DMa.txt"));
  std::filesystem::remove_all(Host(fresh));
  MakeFile("C:\\Demo\\DMa.txt");
  MakeFile(fresh);
  EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, "box OK \"OVInstaller\"\n"), 0) << Errors();
  EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMa.txt"));
  EXPECT_FALSE(ov::PathExists(fresh));
  EXPECT_EQ(SharedCount(fresh), std::nullopt);
  EXPECT_EQ(SharedCount(common), 1u);
  EXPECT_EQ(Read(common), "content");
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// A kill after the shared counts were raised and before the uninstall entry
// was written once left counts that no uninstall lowered: the reinstall
// counted again and the uninstall lowered once.
TEST_F(InstallerProgram, AKillAtAnyMomentLeavesNothingAfterReinstallOrUninstall) {
  constexpr int kFiles = 150;
  std::string script = "AppName \"Demo\" DM 4\n";
  for (int i = 0; i < kFiles; ++i) {
    const std::string n = std::to_string(i);
    script += "File 11 x 2004/01/01-00:00 1 0 0 x 0 s" + n + ".dll\n";
    script += "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMf" + n + ".txt\n";
    MakeFile("C:\\Inst\\s" + n + ".dll", "shared");
    MakeFile("C:\\Inst\\DMf" + n + ".txt", "own");
  }
  MakeFile("C:\\Inst\\setup.iov", script);
  // Entry 4 is nested below C:\Demo, so C:\Demo is a folder the installation creates and must
  // remove.
  ov::SetEnv("D4", "C:\\Demo\\Sub");
  ov::SetEnv("OV_UI", "unattended");
  const auto shared = [](int i) { return "C:\\WINDOWS\\system32\\s" + std::to_string(i) + ".dll"; };
  const auto own = [](int i) { return "C:\\Demo\\Sub\\DMf" + std::to_string(i) + ".txt"; };
  struct Case {
    const char* moment;
    std::function<bool()> reached;
    bool reinstall;
  };
  const std::function<bool()> entryWritten = [] { return KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey); };
  const std::function<bool()> fileCopied = [&] { return ov::PathExists(own(0)); };
  const std::function<bool()> counted = [&] { return SharedCount(shared(0)).has_value(); };
  const Case cases[] = {{"the entry written", entryWritten, true}, {"a file copied", fileCopied, true},
                        {"a count raised", counted, true},        {"the entry written", entryWritten, false},
                        {"a file copied", fileCopied, false},     {"a count raised", counted, false}};
  const std::string program = ov::testing::BinDir() + "/OVInstaller";
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moment) + (c.reinstall ? ", reinstalled" : ", uninstalled"));
    {
      ov::ChildProcess run(program, {"/Auto", "setup.iov"}, "", Host("C:\\Inst\\err.txt"));
      ASSERT_TRUE(run.Started());
      bool reached = false;
      // The condition stores whether the moment was reached before checking whether the run ended.
      // 600000 polls of 100 microseconds allow up to 60 seconds.
      for (int polls = 0; polls < 600000 && !(reached = c.reached()) && !run.Ended(); ++polls) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      // Checked again after the loop in case the moment arrived just as the run ended.
      ASSERT_TRUE(reached || c.reached()) << "the run ended before the moment: " << Read("C:\\Inst\\err.txt");
    }  // killed
    if (c.reinstall) {
      ASSERT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), 0) << Errors();
    }
    EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, ""), 0) << Errors();
    int counts = 0, owns = 0, shares = 0;
    for (int i = 0; i < kFiles; ++i) {
      counts += SharedCount(shared(i)).has_value() ? 1 : 0;
      owns += ov::PathExists(own(i)) ? 1 : 0;
      shares += ov::PathExists(shared(i)) ? 1 : 0;
    }
    EXPECT_EQ(counts, 0) << "counts left";
    EXPECT_EQ(owns, 0) << "own files left";
    // Shared files are checked only after a reinstall. Without one, only their counts are required
    // to be gone.
    if (c.reinstall) {
      EXPECT_EQ(shares, 0) << "shared files left";
    }
    EXPECT_FALSE(ov::PathExists("C:\\Demo")) << "folders the installation made";
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // The next case starts from a clean system.
    for (int i = 0; i < kFiles; ++i) std::filesystem::remove(Host(shared(i)));
    std::filesystem::remove_all(Host("C:\\Demo"));
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
}

// A script saved with a UTF-8 byte order mark once installed without an
// uninstall entry (its AppName line was not read) and without a word; a
// script that names no product installed files nothing could uninstall.
TEST_F(InstallerProgram, AByteOrderMarkIsNothingAndAScriptWithoutAProductIsRefused) {
  MakeFile("C:\\Inst\\DMa.txt", "a");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  struct Case {
    const char* name;
    std::string script;
    int exitCode;
    bool installed;
  } cases[] = {
      {"mark", "\xEF\xBB\xBF" "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n", 0, true},
      {"mark and CR LF", "\xEF\xBB\xBF" "AppName \"Demo\" DM 4\r\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\r\n", 0,
       true},
      {"no AppName", "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n", static_cast<int>(kExitNoProduct), false},
      {"a mark in the middle", "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n\xEF\xBB\xBF" "AppName \"Demo\" DM 4\n",
       static_cast<int>(kExitNoProduct), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("C:\\Inst\\setup.iov", c.script);
    EXPECT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), c.exitCode) << Errors();
    EXPECT_EQ(ov::PathExists("C:\\Demo\\DMa.txt"), c.installed);
    // ReadRegistryString answers "" when no value exists, which is what the refused cases expect.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), c.installed ? "Orvane Demo" : "");
    if (!c.installed) {
      EXPECT_NE(Errors().find("setup.iov names no product (no AppName line); nothing was installed"), std::string::npos)
          << Errors();
      continue;
    }
    EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, ""), 0) << Errors();
    EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMa.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  }
}

// A folder without a drive letter once named the host's own root.
TEST_F(InstallerProgram, AFolderWithoutADriveIsOnTheCurrentDrive) {
  const std::filesystem::path hostRoot = "/OV Rooted Test";
  struct Case {
    const char* name;
    const char* d4;
    std::string setDirAs;
  } cases[] = {
      {"SetDirAs default", nullptr, "SetDirAs 4 \"DMmain.txt\" \"\\OV Rooted Test\\Orvane\" \"Main directory\"\n"},
      {"D4 variable", "\\OV Rooted Test\\Orvane", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.d4) {
      ov::SetEnv("D4", c.d4);
    } else {
      ov::UnsetEnv("D4");
    }
    MakeFile("C:\\Inst\\setup.iov",
             "AppName \"Demo\" DM 4\n" + c.setDirAs + "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMmain.txt\n");
    MakeFile("C:\\Inst\\DMmain.txt", "main");
    const int status = RunKeepingOutput({"/Auto", "setup.iov"}, "");
    const bool onHost = std::filesystem::exists(hostRoot);
    // Removed before the expectations, so a failing case leaves nothing at the host's root for the
    // next case or later runs.
    std::filesystem::remove_all(hostRoot);  // what the fault wrote
    EXPECT_EQ(status, 0) << Errors();
    EXPECT_FALSE(onHost) << "written on the host's root";
    EXPECT_EQ(Read("C:\\OV Rooted Test\\Orvane\\DMmain.txt"), "main");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Directories", "4"),
              "C:\\OV Rooted Test\\Orvane");
    EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, "box OK \"OVInstaller\"\n"), 0) << Errors();
    EXPECT_FALSE(ov::PathExists("C:\\OV Rooted Test"));
  }
}

// A link to the product's own folder once started the folder as a program on
// a fresh installation: the folder was made after the Link line.
TEST_F(InstallerProgram, ALinkToTheProductsFolderOpensItOnAFreshInstallation) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "SetDirSameAs 5 Demo 4\n"
                                    "File 5 x 2004/01/01-00:00 1 0 0 x 0 data\\DMdata.txt\n"
                                    "File 5 x 2004/01/01-00:00 1 0 0 x 1 DMtool\n"
                                    "Menu Orvane\n"
                                    "Link \"Orvane\\Demo folder\" \"\" 5\n"
                                    "Link \"Orvane\\Demo root\" \"\" 4\n"
                                    "Link \"Orvane\\Demo data\" data 5\n"
                                    "Link \"Orvane\\Demo tool\" DMtool 5\n");
  MakeFile("C:\\Inst\\data\\DMdata.txt", "data");
  MakeFile("C:\\Inst\\DMtool", "tool");
  ov::SetEnv("D4", "C:\\Program Files\\Orvane");
  ov::SetEnv("OV_PROGRAMS_DIR", "C:\\Menu");
  ASSERT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), 0) << Errors();
  struct Case {
    const char* link;
    const char* type;
    std::string target;  // a windows path
  } cases[] = {{"Demo folder", "Type=Link", "C:\\Program Files\\Orvane\\Demo"},
               {"Demo root", "Type=Link", "C:\\Program Files\\Orvane"},
               {"Demo data", "Type=Link", "C:\\Program Files\\Orvane\\Demo\\data"},
               {"Demo tool", "Type=Application", "C:\\Program Files\\Orvane\\Demo\\DMtool"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string entry = Read(std::string("C:\\Menu\\Orvane\\") + c.link + ".desktop");
    EXPECT_NE(entry.find(std::string("\n") + c.type + "\n"), std::string::npos) << entry;
    if (std::string(c.type) == "Type=Link") {
      // Host turns the sandbox path into the host path used in the URL.
      EXPECT_NE(entry.find("\nURL=file://" + Host(c.target) + "\n"), std::string::npos) << entry;
      EXPECT_EQ(entry.find("Exec="), std::string::npos) << entry;
    }
  }
}

// A File name that leaves the product's folder was once installed there (or
// as folders named "C:" inside the product) and never removed, silently.
TEST_F(InstallerProgram, AFileNameOutsideTheProductIsRefusedWithItsLine) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMin.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 ..\\..\\Escape\\x.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 C:\\Windows\\x.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 D:\\Other\\x.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 \\rootdir\\x.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 \"\"\n");
  // Each name stands for a file of the media as the source path joins it.
  for (const char* source : {"C:\\Inst\\DMin.txt", "C:\\Escape\\x.txt", "C:\\Inst\\C:\\Windows\\x.txt",
                             "C:\\Inst\\D:\\Other\\x.txt", "C:\\Inst\\rootdir\\x.txt"}) {
    MakeFile(source, "x");
  }
  ov::SetEnv("D4", "C:\\Work\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  EXPECT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), static_cast<int>(kExitCopyFailed)) << Errors();
  struct Case {
    int line;
    const char* said;
  } cases[] = {{3, "..\\..\\Escape\\x.txt is outside the product's directory"},
               {4, "C:\\Windows\\x.txt is outside the product's directory"},
               {5, "D:\\Other\\x.txt is outside the product's directory"},
               {6, "\\rootdir\\x.txt is outside the product's directory"},
               {7, "the File line names no file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    EXPECT_NE(Errors().find("line " + std::to_string(c.line) + ": " + c.said + " and was not installed"),
              std::string::npos)
        << Errors();
  }
  EXPECT_NE(Errors().find("5 files were not installed"), std::string::npos) << Errors();
  EXPECT_EQ(Read("C:\\Work\\Demo\\DMin.txt"), "x");
  for (const char* made : {"C:\\Work\\Demo\\C:", "C:\\Work\\Demo\\D:", "C:\\Work\\Demo\\rootdir", "C:\\Work\\Escape",
                           "C:\\Windows\\x.txt", "D:\\Other\\x.txt", "C:\\rootdir"}) {
    EXPECT_FALSE(ov::PathExists(made)) << made;
  }
  EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, ""), 0) << Errors();
  EXPECT_FALSE(ov::PathExists("C:\\Work\\Demo"));
}

// The uninstaller run from the installation queued its own program for the
// next start, which never came: OVSetup\OVSetup.exe and its folders stayed.
TEST_F(InstallerProgram, AnUninstallersOwnProgramGoesAtTheNextStartOfTheInstaller) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 setup.iov\n"
                                    "File 4 x 2004/01/01-00:00 1 0 0 x 0 OVSetup\\OVSetup.exe\n");
  MakeFile("C:\\Inst\\DMa.txt", "a");
  InstallBuilt("OVInstaller", "C:\\Inst\\OVSetup\\OVSetup.exe");
  // Another product's file keeps C:\Program Files in use, so only the folders the installation
  // made may go.
  MakeFile("C:\\Program Files\\Other\\other.txt");
  ov::SetEnv("D4", "C:\\Program Files\\Orvane");
  ov::SetEnv("OV_UI", "unattended");
  ASSERT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), 0) << Errors();
  const std::string installed = Host("C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe");
  ASSERT_EQ(ov::RunProcess(installed, {"/u", "/Auto", "C:\\Program Files\\Orvane\\setup.iov"}), 0);
  ASSERT_TRUE(ov::PathExists("C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe")) << "in use while it ran";
  // Any start of the installer, even one that does nothing else.
  EXPECT_EQ(RunKeepingOutput({"/?"}, ""), static_cast<int>(kExitUsage));
  EXPECT_FALSE(ov::PathExists("C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe"));
  EXPECT_FALSE(ov::PathExists("C:\\Program Files\\Orvane")) << "the folders the installation made";
  EXPECT_TRUE(ov::PathExists("C:\\Program Files")) << "a folder it did not make";
}

// A file name of 246 to 255 bytes once failed to install (its temporary
// name beside it passed 255 bytes) with a message blaming a program holding
// it; a copy that failed always blamed one; an Abort counted one file not
// installed while the rest of the queue was dropped too.
TEST_F(InstallerProgram, ACopyThatFailsNamesItsCauseAndTheCountIsTrue) {
  const std::string longName = "DM" + std::string(246, 'n') + ".txt";  // 252 bytes
  ASSERT_EQ(longName.size(), 252u);
  MakeFile("C:\\Inst\\" + longName, "long");
  for (const char* name : {"DMa.txt", "DMdir.txt", "DMb.txt", "DMc.txt"}) MakeFile(std::string("C:\\Inst\\") + name, name);
  ov::SetEnv("D4", "C:\\Demo");
  struct Case {
    const char* name;
    std::string files;  // File lines
    std::string answers;
    int exitCode;
    std::string said;  // in the transcript
    std::string end;   // the final message
  } cases[] = {
      {"a long name", longName, "", 0, "", ""},
      {"a missing source", "DMmissing.txt", "box Ignore \"OVInstaller\"\nbox OK \"OVInstaller\"\n",
       static_cast<int>(kExitCopyFailed), "cannot copy file:C:\\\\Demo\\\\DMmissing.txt Its source", "1 file was"},
      {"a folder in the way", "DMdir.txt", "box Ignore \"OVInstaller\"\nbox OK \"OVInstaller\"\n",
       static_cast<int>(kExitCopyFailed),
       "cannot copy file:C:\\\\Demo\\\\DMdir.txt Access is denied: the file or its folder is read-only or protected.",
       "1 file was"},
      {"an abort drops the rest", "DMdir.txt DMa.txt DMb.txt",
       "box Abort \"OVInstaller\"\nbox OK \"OVInstaller\"\nbox OK \"OVInstaller\"\n", static_cast<int>(kExitCopyFailed),
       "cannot copy file:C:\\\\Demo\\\\DMdir.txt Access", "3 files were"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Host("C:\\Demo"));
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstallKey);
    // Remade for every case, so DMdir.txt is always a folder in the way.
    MakeFile("C:\\Demo\\DMdir.txt\\inside.txt");  // a folder where a file goes
    std::string script = "AppName \"Demo\" DM 4\n";
    std::istringstream names(c.files);
    // Splits the list on whitespace and writes one File line per name.
    for (std::string name; names >> name;) script += "File 4 x 2004/01/01-00:00 1 0 0 x 0 " + name + "\n";
    MakeFile("C:\\Inst\\setup.iov", script);
    // The final OK is appended only for the successful case.
    EXPECT_EQ(RunKeepingOutput({"setup.iov"}, "dialog \"Orvane Installer\" press OK\n" + c.answers +
                                                  (c.exitCode == 0 ? "box OK \"OVInstaller\"\n" : "")),
              c.exitCode)
        << Transcript() << Errors();
    const std::string transcript = Transcript();
    if (c.exitCode == 0) {
      EXPECT_EQ(Read("C:\\Demo\\" + longName), "long");
      EXPECT_NE(transcript.find("Installation is completed"), std::string::npos) << transcript;
      continue;
    }
    EXPECT_NE(transcript.find(c.said), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("It must be in use"), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("Installation failed: " + c.end + " not installed"), std::string::npos) << transcript;
  }
}

// A registration that ran and failed once ended "Installation is completed"
// with 0, and so did the uninstall whose unregistration failed.
TEST_F(InstallerProgram, AFailedRegistrationFailsTheRun) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 1 DMbad.dll\n");
  MakeFile("C:\\Inst\\DMbad.dll", "not a library");
  ov::SetEnv("D4", "C:\\Demo");
  struct Case {
    std::vector<std::string> args;
    const char* box;
    const char* said;
  } cases[] = {{{"/Auto", "setup.iov"}, "Registration Failed", "Registration Failed for C:\\\\Demo\\\\DMbad.dll"},
               {{"/u", "/Auto", "setup.iov"}, "UnRegistration Failed",
                "UnRegistration Failed for C:\\\\Demo\\\\DMbad.dll"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(RunKeepingOutput(c.args, std::string("box OK \"") + c.box + "\"\n" +
                                           (c.args.front() == "/u" ? "box OK \"OVInstaller\"\n" : "")),
              static_cast<int>(kExitRegistrationFailed))
        << Transcript() << Errors();
    EXPECT_NE(Transcript().find(c.said), std::string::npos) << Transcript();
    EXPECT_NE(Errors().find("the (un)registration of C:\\Demo\\DMbad.dll failed"), std::string::npos) << Errors();
  }
  EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMbad.dll"));
}

// An entry made the same as itself once doubled at every later expansion of
// the table (1.5 GB with 24 more lines).
TEST_F(InstallerProgram, AnEntryThatRefersToItselfExpandsOnce) {
  std::string script = "AppName \"Demo\" DM 4\nSetDirSameAs 4 Sub 4\n";
  // Entries 5 to 24 become D5 to D24 below entry 4.
  for (int i = 5; i < 25; ++i) script += "SetDirSameAs " + std::to_string(i) + " D" + std::to_string(i) + " 4\n";
  script += "SetDirSameAs 6 Again 6\nSetDirSameAs 3 Loop 3\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n";
  MakeFile("C:\\Inst\\setup.iov", script);
  MakeFile("C:\\Inst\\DMa.txt", "a");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  const std::string command = "timeout -s KILL 60 '" + ov::testing::BinDir() + "/OVInstaller' /Auto setup.iov 2>/dev/null";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", command}), 0);
  EXPECT_EQ(Read("C:\\Demo\\Sub\\DMa.txt"), "a");
  const std::string directories = std::string(kUninstallKey) + "\\Directories";
  struct Case {
    const char* index;
    const char* entry;
  } cases[] = {{"4", "C:\\Demo\\Sub"}, {"5", "C:\\Demo\\Sub\\D5"}, {"6", "C:\\Demo\\Sub\\D6\\Again"},
               {"24", "C:\\Demo\\Sub\\D24"}, {"3", "%3%\\Loop"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, directories, c.index), c.entry) << c.index;
  }
  EXPECT_LT(std::filesystem::file_size(registry_.path()), 100000u);
}

// A plain word that starts with a lower-case 'u' once uninstalled the
// installed product: "OVInstaller update.iov".
TEST_F(InstallerProgram, OnlyASwitchUninstalls) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMa.txt\n");
  MakeFile("C:\\Inst\\update.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 DMb.txt\n");
  MakeFile("C:\\Inst\\DMa.txt", "a");
  MakeFile("C:\\Inst\\DMb.txt", "b");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  ASSERT_EQ(RunKeepingOutput({"/Auto", "setup.iov"}, ""), 0) << Errors();
  EXPECT_EQ(RunKeepingOutput({"/Auto", "update.iov"}, ""), 0) << Errors();
  EXPECT_EQ(Read("C:\\Demo\\DMa.txt"), "a") << "nothing uninstalled";
  EXPECT_EQ(Read("C:\\Demo\\DMb.txt"), "b") << "the update installed";
  EXPECT_EQ(RunKeepingOutput({"/Auto", "setup.iov", "update.iov"}, ""), static_cast<int>(kExitUsage));
  EXPECT_NE(Errors().find("OVInstaller: update.iov is not used (the script is setup.iov)"), std::string::npos)
      << Errors();
  EXPECT_NE(Errors().find("usage: OVInstaller"), std::string::npos) << Errors();
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Smaller faults: a folder two products shared stayed, empty, when the
// product that made it went first; a failed installation wrote its entry and
// counted the shared files it did not copy.
TEST_F(InstallerProgram, ASharedFolderGoesWithTheLastProductAndAFailedCopyCountsNothing) {
  ov::SetEnv("OV_UI", "unattended");
  ov::SetEnv("D4", "C:\\Orvane");
  for (const char* product : {"Alpha", "Beta"}) {
    // The first two characters of the product name prefix its library, giving Allib.dll and
    // Belib.dll.
    const std::string prefix(product, 2);
    MakeFile(std::string("C:\\Inst\\") + product + ".iov",
             std::string("AppName \"") + product + "\" " + prefix + " 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 Common\\" +
                 prefix + "lib.dll\n");
    MakeFile("C:\\Inst\\Common\\" + prefix + "lib.dll", product);
  }
  ASSERT_EQ(RunKeepingOutput({"/Auto", "Alpha.iov"}, ""), 0) << Errors();
  ASSERT_EQ(RunKeepingOutput({"/Auto", "Beta.iov"}, ""), 0) << Errors();
  ASSERT_EQ(RunKeepingOutput({"/u", "/Auto", "Alpha.iov"}, ""), 0) << Errors();
  EXPECT_EQ(Read("C:\\Orvane\\Common\\Belib.dll"), "Beta");
  ASSERT_EQ(RunKeepingOutput({"/u", "/Auto", "Beta.iov"}, ""), 0) << Errors();
  EXPECT_FALSE(ov::PathExists("C:\\Orvane")) << "made by the installations, empty at the end";

  // Nothing copied: no entry and no count; one file copied: its count only.
  struct Case {
    const char* name;
    bool oneCopied;
  } cases[] = {{"nothing copied", false}, {"one copied", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("C:\\Inst\\setup.iov", std::string("AppName \"Demo\" DM 4\n") +
                                        (c.oneCopied ? "File 11 x 2004/01/01-00:00 1 0 0 x 0 here.dll\n" : "") +
                                        "File 11 x 2004/01/01-00:00 1 0 0 x 0 gone.dll\n"
                                        "File 4 x 2004/01/01-00:00 1 0 0 x 0 DMgone.txt\n");
    MakeFile("C:\\Inst\\here.dll", "here");
    ov::SetEnv("D4", "C:\\Demo");
    // gone.dll and DMgone.txt do not exist on the medium, so unattended the run ends with
    // kExitCopyFailed without any box.
    EXPECT_EQ(RunKeepingOutput({"setup.iov"}, ""), static_cast<int>(kExitCopyFailed)) << Errors();
    EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\gone.dll"), std::nullopt);
    EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\here.dll"), c.oneCopied ? std::optional<DWORD>(1) : std::nullopt);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey), c.oneCopied);
    if (c.oneCopied) {
      EXPECT_EQ(RunKeepingOutput({"/u", "/Auto", "setup.iov"}, ""), 0) << Errors();
      EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\here.dll"), std::nullopt);
      EXPECT_FALSE(ov::PathExists("C:\\WINDOWS\\system32\\here.dll"));
    }
    EXPECT_FALSE(ov::PathExists("C:\\Demo")) << "a folder made for nothing";
  }
}

// A package of the same product as the installer that starts it runs under
// the lock its parent holds, instead of waiting for a parent that waits for it.
TEST_F(InstallerProgram, APackageOfTheSameProductDoesNotWaitForItsParent) {
  MakeFile("C:\\Inst\\Same.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 0 0 0 x 0 DMpart.txt\n");
  MakeFile("C:\\Inst\\DMpart.txt", "part");
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nPackageInstall Same \"" + ov::testing::BinDir() +
                                      "/OVInstaller\" x Same.iov\n");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OV_UI", "unattended");
  const std::string command = "timeout -s KILL 60 '" + ov::testing::BinDir() + "/OVInstaller' /Auto setup.iov 2>/dev/null";
  EXPECT_EQ(ov::testing::RunProgram("/bin/sh", {"-c", command}), 0);
  EXPECT_EQ(Read("C:\\Demo\\DMpart.txt"), "part");
}

}  // namespace
}  // namespace ov::setup::testing
