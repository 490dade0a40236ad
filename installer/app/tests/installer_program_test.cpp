// The installer program as people and parent installers start it: a separate
// process over the sandbox drive and the scratch registry.
#include <fstream>
#include <map>
#include <sstream>

#include "engine_fixture.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/setupapi.h"
#include "registry_values.h"
#include "setup_session.h"
#include "shared_files.h"

namespace ov::setup::testing {
namespace {

constexpr const char* kBagServer = "CLSID\\{5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101}\\InprocServer32";
constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo";
std::string UninstallKeyOf(const std::string& name) {
  return "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
}

// The installation medium in C:\Inst, the program started there.
class InstallerProgram : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    previousDirectory_ = std::filesystem::current_path();
    std::filesystem::create_directories(root_ / "c" / "Inst");
    std::filesystem::current_path(root_ / "c" / "Inst");
    for (const char* name : {"OV_UI", "OV_UI_SCRIPT", "OV_UI_TRANSCRIPT", "OVSetupAuto", "D4", "OV_PROGRAMS_DIR"}) {
      saved_.push_back({name, ov::HasEnv(name), ov::GetEnv(name)});
    }
    ov::SetEnv("OV_UI", "scripted");
    ov::SetEnv("OV_UI_SCRIPT", Host("C:\\Inst\\answers.txt"));
    ov::SetEnv("OV_UI_TRANSCRIPT", Host("C:\\Inst\\transcript.txt"));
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
    InstallBuilt("OVPersistTestNodes.so", "C:\\Inst\\bin\\DMnodes.dll");
    MakeFile("C:\\Inst\\DMapp.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Demo]\n\"Version\"=\"2\"\n");
    MakeFile("C:\\Inst\\common.dll", "shared");
    InstallBuilt("ovsetup_self_registering", "C:\\Inst\\DMtool.exe");
    MakeFile("C:\\Inst\\DMclasses.srg", "classes");
    MakeFile("C:\\Inst\\DMnewer.dll", "offered", std::pair<DWORD, DWORD>{0x00010005, 0});
    MakeFile("C:\\Inst\\DMbusy.dll", "offered");
    MakeFile("C:\\Program Files\\Orvane\\marker.txt");
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMnewer.dll", "installed", std::pair<DWORD, DWORD>{0x00020000, 0});
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll", "installed");
    MakeFile("C:\\Program Files\\Orvane\\Demo\\DMold.txt", "old");
    SetSharedCount("C:\\WINDOWS\\system32\\common.dll", 1);
  }

  void ExpectInstalled() {
    const std::string demo = "C:\\Program Files\\Orvane\\Demo\\";
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kBagServer, ""), Host(demo + "bin\\DMnodes.dll"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Demo", "Version"), "2");
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\SelfRegTest", "Program"),
              Host(demo + "DMtool.exe"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\OVReg\\Scripts", demo + "DMclasses.srg"),
              "classes");
    EXPECT_EQ(Read("C:\\WINDOWS\\system32\\common.dll"), "shared");
    EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
    EXPECT_EQ(SharedCount(demo + "DMtool.exe"), std::nullopt) << "the product's own files are not shared";
    EXPECT_EQ(Read(demo + "DMnewer.dll").rfind("installed", 0), 0u) << "the newer installed version stays";
    EXPECT_FALSE(ov::PathExists(demo + "DMold.txt"));
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Orvane Demo");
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

TEST_F(InstallerProgram, AScriptedRealRunInstallsRegistersAndCounts) {
  MakeMedium();
  {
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
  EXPECT_NE(transcript.find(R"(static 1010 "Installing Demo")"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(R"(text="Installation is completed")"), std::string::npos) << transcript;
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);
  EXPECT_EQ(Read("C:\\Program Files\\Orvane\\Demo\\DMbusy.dll"), "offered") << "replaced at the next start";
}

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
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
}

TEST_F(InstallerProgram, ARefusedCheckEndsWithANonZeroCode) {
  struct Case {
    const char* line;
  } cases[] = {{"TestOS 4.0.1381.2.Service Pack 6=Windows NT 4"}, {"CheckSolidWorks 2001 Plus"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    MakeFile("C:\\Inst\\setup.iov", std::string("AppName \"Demo\" DM 4\n") + c.line + "\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 a.txt\n");
    MakeFile("C:\\Inst\\a.txt");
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
  ov::SetEnv("OV_PROGRAMS_DIR", "C:\\Menu");
  InstallBuilt("OVPersistTestNodes.so", "C:\\Inst\\bin\\DMnodes.dll");
  InstallBuilt("ovsetup_self_registering", "C:\\Inst\\DMtool.exe");
  InstallBuilt("OVInstaller", "C:\\Inst\\OVSetup\\OVSetup.exe");
  MakeFile("C:\\Inst\\DMdata\\deep\\DMdata.txt", "data");
  MakeFile("C:\\Inst\\common.dll", "shared");
  MakeFile("C:\\Inst\\fresh.dll", "fresh");
  MakeFile("C:\\Program Files\\Orvane\\marker.txt");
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
  for (const auto& [rootKey, subKey] : systemKeys) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(rootKey, subKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  const auto treeBefore = SandboxTree(root_);
  const std::string registryBefore = FileText(registry_.path());

  ov::SetEnv("OVSetupAuto", "True");
  ASSERT_EQ(RunInstaller({"setup.iov"}, ""), 0) << Transcript();
  ov::UnsetEnv("OVSetupAuto");
  const std::string demo = "C:\\Program Files\\Orvane\\Demo\\";
  ASSERT_TRUE(ov::PathExists(demo + "DMdata\\deep\\DMdata.txt"));
  ASSERT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
  ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));

  // As the control panel starts it: the uninstall string's program and script.
  MakeFile("C:\\Inst\\answers.txt", "dialog \"Orvane UnInstaller\" press OK\nbox OK \"OVInstaller\"\n");
  const std::string installed = Host("C:\\Program Files\\Orvane\\OVSetup\\OVSetup.exe");
  ASSERT_EQ(ov::RunProcess(installed, {"/u", "C:\\Program Files\\Orvane\\setup.iov"}), 0) << Transcript();
  const std::string transcript = Transcript();
  EXPECT_NE(transcript.find(R"(static 1010 "Uninstalling Demo")"), std::string::npos) << transcript;
  EXPECT_NE(transcript.find(R"(text="Uninstallation is completed")"), std::string::npos) << transcript;
  EXPECT_TRUE(ov::PathExists(installed)) << "the running uninstaller goes at the next start";
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);

  auto treeAfter = SandboxTree(root_);
  // Left behind on purpose: the folder of the uninstaller, which was still
  // running when the folders were tidied; the program menu; the variable.
  EXPECT_EQ(treeAfter.erase("c/Program Files/Orvane/OVSetup"), 1u);
  EXPECT_EQ(treeAfter.erase("c/Menu/Orvane/Demo Tool.desktop"), 1u);
  EXPECT_EQ(treeAfter.erase("c/Menu/Orvane"), 1u);
  EXPECT_EQ(treeAfter.erase("c/Menu"), 1u);
  EXPECT_EQ(treeAfter, treeBefore);
  std::string registryAfter = FileText(registry_.path());
  const std::string variable = "\"DEMO\"=\"on\"\n";
  const auto at = registryAfter.find(variable);
  ASSERT_NE(at, std::string::npos) << registryAfter;
  EXPECT_EQ(registryAfter.erase(at, variable.size()), registryBefore);
}

// On a registry without the shared-file counts the first uninstall once
// deleted a shared file that another product still used.
TEST_F(InstallerProgram, ASharedFileStaysUntilItsLastProductIsUninstalled) {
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
  EXPECT_EQ(SharedCount(common), 2u) << "the file up to date at the second install counts too";

  const std::string uninstall = "box OK \"OVInstaller\"\n";  // automatic: no dialog to press
  ASSERT_EQ(RunInstaller({"/u", "Beta.iov"}, uninstall), 0) << Transcript();
  EXPECT_EQ(SharedCount(common), 1u);
  EXPECT_EQ(Read(common), "shared") << "Alpha still uses it";
  ASSERT_EQ(RunInstaller({"/u", "Alpha.iov"}, uninstall), 0) << Transcript();
  EXPECT_EQ(SharedCount(common), std::nullopt);
  EXPECT_FALSE(ov::PathExists(common)) << "the last user took it";
}

// A registry that takes no writes once let the installer end as a success
// with nothing of the installation recorded.
TEST_F(InstallerProgram, ARegistryThatRefusesWritesIsNotASuccess) {
  MakeFile("C:\\Inst\\setup.iov", "AppName \"Demo\" DM 4\nFile 4 x 2004/01/01-00:00 1 0 0 x 0 a.txt\n");
  MakeFile("C:\\Inst\\a.txt", "a");
  ov::SetEnv("D4", "C:\\Demo");
  ov::SetEnv("OVSetupAuto", "True");
  {
    std::ofstream damaged(registry_.path(), std::ios::trunc);
    damaged << "not a registry file\n";
  }
  EXPECT_EQ(RunInstaller({"setup.iov"}, ""), static_cast<int>(kExitRegistryFailed)) << Transcript();
  EXPECT_EQ(FileText(registry_.path()), "not a registry file\n") << "a damaged registry is never overwritten";
}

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

TEST_F(InstallerProgram, TheDownloadDialogOpensTheAddressTheUserLeft) {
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
    EXPECT_EQ(Errors().find(std::string("OVInstaller: unknown switch ") + c.written) == 0, !c.help) << Errors();
    EXPECT_FALSE(ov::PathExists("C:\\Demo\\DMa.txt"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  }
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
  EXPECT_NE(transcript.find(R"(cannot copy file:C:\\Demo\\DMmissing.txt It must be in use.)"), std::string::npos)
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
  ASSERT_EQ(RunInstaller({"Alpha.iov"}, ""), 0) << "a repair";
  ASSERT_EQ(RunInstaller({"/TestRun", "Alpha.iov"}, ""), 0) << "a test run";
  EXPECT_EQ(SharedCount(common), 2u) << "one use by each product";

  ASSERT_EQ(RunKeepingOutput({"/u", "Beta.iov"}, "box OK \"OVInstaller\"\n"), 0) << Errors();
  EXPECT_EQ(SharedCount(common), 1u);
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

}  // namespace
}  // namespace ov::setup::testing
