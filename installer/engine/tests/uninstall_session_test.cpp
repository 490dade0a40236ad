// The uninstaller's run over the sandbox: which files go, which folders go,
// and what stays.
#include "uninstall_session.h"

#include "engine_fixture.h"
#include "platform/files.h"
#include "platform/process.h"
#include "registry_values.h"
#include "uninstall_cleanup.h"
#include "uninstall_entry.h"

namespace ov::setup::testing {
namespace {

// These are the words of a File line between its directory index and its register flag, and DoFile
// skips exactly six space-separated words there. So "File 4" + kDate + "0 DMmain.txt" reads as
// index 4, flag 0 (not registered) and the file DMmain.txt.
constexpr const char* kDate = " x 2004/01/01-00:00 1 0 0 x ";

// A session takes any of D0 to D24 holding more than one character as a directory given at
// installation, so all of them are cleared first. Only D4 is ever set here, so only it is cleared
// afterwards.
class Uninstaller : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    for (int n = 0; n < 25; ++n) ov::UnsetEnv(("D" + std::to_string(n)).c_str());
  }
  void TearDown() override {
    ov::UnsetEnv("D4");
    EngineFixture::TearDown();
  }
  // The script's product "Demo" (own files DM*) in C:\App, marked by app.txt,
  // installed by a version that recorded only its name.
  void Script(const std::string& lines) {
    // app.txt in the default directory lets SetDirAs find the product without asking to search the
    // drives.
    MakeFile("C:\\App\\app.txt");
    MakeFile("C:\\App\\setup.iov", "AppName \"Demo\" DM 4\nSetDirAs 4 \"app.txt\" \"C:\\App\" \"Main\"\n" + lines);
    // This creates the uninstall entry, without which the session reports the product not
    // installed and removes nothing. With no Directories subkey, the script's SetDirAs lines
    // decide each directory.
    WriteRegistryString(HKEY_LOCAL_MACHINE, UninstallKey("Demo"), "DisplayName", "Orvane Demo");
  }
  UninstallSession Run(const std::string& ownProgram = {}, bool autoMode = false) {
    UninstallOptions options;
    options.scriptPath = "C:\\App\\setup.iov";
    options.ownProgram = ownProgram;
    options.autoMode = autoMode;
    UninstallSession session(options);
    // Queues OK for the closing box; a test that expects an earlier question scripts that answer
    // before calling Run.
    ui_.Answer(IDOK, "OVInstaller");
    EXPECT_EQ(session.RunUninstall(), UninstallResult::Completed);
    EXPECT_EQ(ui_.Transcript().back(),
              R"(MessageBox caption="OVInstaller" text="Uninstallation is completed" buttons=OK -> OK)");
    return session;
  }
};

TEST_F(Uninstaller, RemovesOwnFilesAndSharedFilesWhoseCountEnds) {
  // In directory 4 a name starting with the prefix DM, in any case, is the product's own and is
  // deleted outright. lib.dll lacks the prefix and so is shared, and everything in directory 11 is
  // shared whatever its name.
  Script(std::string("File 4") + kDate + "0 DMmain.txt\n" + "File 4" + kDate + "0 dmLower.txt\n" + "File 4" + kDate +
         "0 lib.dll\n" + "File 11" + kDate + "0 DMsys.dll\n" + "File 11" + kDate + "0 twice.dll\n");
  for (const char* file : {"C:\\App\\DMmain.txt", "C:\\App\\dmLower.txt", "C:\\App\\lib.dll",
                           "C:\\WINDOWS\\system32\\DMsys.dll", "C:\\WINDOWS\\system32\\twice.dll"}) {
    MakeFile(file);
  }
  // A shared file goes only when its count reaches zero: lib.dll and DMsys.dll drop from 1 to 0
  // and are deleted, while twice.dll drops from 2 to 1 and is kept.
  SetSharedCount("C:\\App\\lib.dll", 1);
  SetSharedCount("C:\\WINDOWS\\system32\\DMsys.dll", 1);
  SetSharedCount("C:\\WINDOWS\\system32\\twice.dll", 2);
  const auto session = Run();
  EXPECT_EQ(session.Caption(), "Uninstalling Demo");
  EXPECT_FALSE(ov::PathExists("C:\\App\\DMmain.txt"));
  EXPECT_FALSE(ov::PathExists("C:\\App\\dmLower.txt")) << "the prefix matches in any case";
  EXPECT_FALSE(ov::PathExists("C:\\App\\lib.dll"));
  EXPECT_FALSE(ov::PathExists("C:\\WINDOWS\\system32\\DMsys.dll")) << "its count reached 0";
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\DMsys.dll"), std::nullopt);
  EXPECT_TRUE(ov::PathExists("C:\\WINDOWS\\system32\\twice.dll"));
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\twice.dll"), 1u);
  EXPECT_TRUE(ov::PathExists("C:\\App\\app.txt")) << "what no File line names stays";
  EXPECT_TRUE(ov::PathExists("C:\\App\\setup.iov"));
}

TEST_F(Uninstaller, RemovesOnlyTheFoldersTheInstallationMade) {
  Script(std::string("File 4") + kDate + "0 DMa\\DMb\\DMone.txt\n" + "File 4" + kDate + "0 DMkept\\DMtwo.txt\n");
  MakeFile("C:\\App\\DMa\\DMb\\DMone.txt");
  MakeFile("C:\\App\\DMkept\\DMtwo.txt");
  // The created-directories record lists only DMa and DMa\DMb. DMkept is left empty but is not
  // listed, so the filter refuses it.
  const std::string record = UninstallKey("Demo") + "\\" + kCreatedDirectoriesKey;
  WriteRegistryString(HKEY_LOCAL_MACHINE, record, "C:\\App\\DMa", "");
  WriteRegistryString(HKEY_LOCAL_MACHINE, record, "C:\\App\\DMa\\DMb", "");
  Run();
  EXPECT_FALSE(ov::PathExists("C:\\App\\DMa"));
  EXPECT_TRUE(ov::IsDirectoryPath("C:\\App\\DMkept")) << "it was there before the installation";
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallKey("Demo")));
}

TEST_F(Uninstaller, WithoutARecordNeverClimbsAboveTheInstallationDirectory) {
  // The product's directory holds nothing else once its file is gone.
  MakeFile("C:\\Outer\\Product\\Sub\\DMfile.txt");
  MakeFile("C:\\App\\setup.iov", "AppName \"Demo\" DM 4\nSetDirAs 5 \"Sub\" \"C:\\Outer\\Product\" \"Main\"\n" +
                                     std::string("File 5") + kDate + "0 Sub\\DMfile.txt\n");
  WriteRegistryString(HKEY_LOCAL_MACHINE, UninstallKey("Demo"), "DisplayName", "Orvane Demo");
  // With no record, only folders strictly below a removed file's directory may go. Sub is below
  // C:\Outer\Product, while Product itself, though emptied, is that directory and stays.
  Run();
  EXPECT_FALSE(ov::PathExists("C:\\Outer\\Product\\Sub"));
  EXPECT_TRUE(ov::IsDirectoryPath("C:\\Outer\\Product"));
  EXPECT_TRUE(ov::IsDirectoryPath("C:\\Outer"));
}

TEST_F(Uninstaller, FindsTheDirectoriesTheInstallationWasGiven) {
  // D4 chose the directory at installation time; the default holds a marker.
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n");
  MakeFile("C:\\App\\DMfile.txt");
  MakeFile("C:\\Chosen\\DMfile.txt");
  // A D4 value of more than one character marks directory 4 as given at installation. SetDirAs
  // then leaves the entry as found, checking neither app.txt nor the default.
  ov::SetEnv("D4", "C:\\Chosen");
  const auto session = Run();
  EXPECT_EQ(session.RootDirs()[4], "C:\\Chosen");
  EXPECT_FALSE(ov::PathExists("C:\\Chosen\\DMfile.txt"));
  EXPECT_TRUE(ov::PathExists("C:\\App\\DMfile.txt"));
}

TEST_F(Uninstaller, LeavesWhatTheScriptOnlyTouched) {
  // DeleteFile is not a keyword the uninstaller interprets, so DMgone.txt stays despite the
  // product's prefix.
  Script(std::string("DeleteFile 4 x DMgone.txt\n") + "File 4" + kDate + "0 ..\\DMoutside.txt\n");
  MakeFile("C:\\App\\DMgone.txt");
  MakeFile("C:\\DMoutside.txt");
  Run();
  EXPECT_TRUE(ov::PathExists("C:\\App\\DMgone.txt"));
  EXPECT_TRUE(ov::PathExists("C:\\DMoutside.txt")) << "a path that leaves its directory is not followed";
}

// A second uninstall (or one of a product never installed) once lowered the
// shared-file counts again and deleted what it found.
TEST_F(Uninstaller, WithoutItsUninstallEntryTheProductIsNotInstalledAndNothingIsTouched) {
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n" + "File 11" + kDate + "0 common.dll\n");
  MakeFile("C:\\App\\DMfile.txt");
  MakeFile("C:\\WINDOWS\\system32\\common.dll");
  SetSharedCount("C:\\WINDOWS\\system32\\common.dll", 2);
  // The first run removes DMfile.txt, lowers common.dll from 2 to 1 and deletes the uninstall
  // entry.
  Run();
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, UninstallKey("Demo")));
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 1u);
  MakeFile("C:\\App\\DMfile.txt", "made again by hand");
  UninstallOptions options;
  options.scriptPath = "C:\\App\\setup.iov";
  UninstallSession second(options);
  ui_.Answer(IDOK, "OVInstaller");
  // The second session stops at the missing entry before interpreting any script line, so the
  // count stays 1 and the file made by hand survives.
  EXPECT_EQ(second.RunUninstall(), UninstallResult::NotInstalled);
  EXPECT_NE(ui_.Transcript().back().find("Demo is not installed"), std::string::npos) << ui_.TranscriptText();
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 1u);
  EXPECT_EQ(Read("C:\\App\\DMfile.txt"), "made again by hand");
  EXPECT_TRUE(second.Removed().empty());
}

// The installation's own record: its directories and the shared files it
// counted. Nothing is searched for, and another product's count stays.
TEST_F(Uninstaller, TakesTheRecordedDirectoriesAndLowersOnlyTheCountsTheProductRaised) {
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n" + "File 4" + kDate + "0 DMgone.txt\n" + "File 11" + kDate +
         "0 mine.dll\n" + "File 11" + kDate + "0 theirs.dll\n");
  // With app.txt gone, a search would have to ask first; the transcript check at the end proves no
  // question came.
  std::filesystem::remove(Host("C:\\App\\app.txt"));  // the marker the search would look for
  const std::string key = UninstallKey("Demo");
  // The recorded Directories subkey gives index 4 and index 11 their installed places, and the
  // record becomes the only source of roots.
  WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\Directories", "4", "C:\\Installed");
  WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\Directories", "11", "C:\\WINDOWS\\system32");
  // Only mine.dll is listed as counted by this product, so theirs.dll is skipped before its count
  // is touched.
  WriteRegistryString(HKEY_LOCAL_MACHINE, key + "\\SharedFiles", "C:\\WINDOWS\\system32\\mine.dll", "");
  for (const char* file : {"C:\\Installed\\DMfile.txt", "C:\\App\\DMfile.txt", "C:\\Elsewhere\\app.txt",
                           "C:\\Elsewhere\\DMgone.txt", "C:\\WINDOWS\\system32\\mine.dll",
                           "C:\\WINDOWS\\system32\\theirs.dll"}) {
    MakeFile(file);
  }
  SetSharedCount("C:\\WINDOWS\\system32\\mine.dll", 1);
  SetSharedCount("C:\\WINDOWS\\system32\\theirs.dll", 1);
  const auto session = Run();
  EXPECT_FALSE(ov::PathExists("C:\\Installed\\DMfile.txt"));
  EXPECT_TRUE(ov::PathExists("C:\\App\\DMfile.txt")) << "the script's default is not the installation";
  EXPECT_TRUE(ov::PathExists("C:\\Elsewhere\\DMgone.txt")) << "a missing file is not hunted for";
  EXPECT_FALSE(ov::PathExists("C:\\WINDOWS\\system32\\mine.dll"));
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\theirs.dll"), 1u);
  EXPECT_TRUE(ov::PathExists("C:\\WINDOWS\\system32\\theirs.dll"));
  for (const auto& line : ui_.Transcript()) EXPECT_EQ(line.find("existing installation"), std::string::npos) << line;
}

// An installation that recorded no directories: the drives are searched
// only on a person's word, never by default nor in an automatic run.
TEST_F(Uninstaller, SearchesTheDrivesOnlyWhenAPersonSaysSo) {
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n");
  std::filesystem::remove(Host("C:\\App\\app.txt"));
  MakeFile("C:\\Backup\\app.txt");
  MakeFile("C:\\Backup\\DMfile.txt", "backup");
  // An automatic run never asks, so with no marker in C:\App the default is used and C:\Backup,
  // which holds app.txt, is left alone.
  Run(std::string(), true);
  EXPECT_EQ(Read("C:\\Backup\\DMfile.txt"), "backup");
  for (const auto& line : ui_.Transcript()) EXPECT_EQ(line.find("existing installation"), std::string::npos) << line;

  // Calling Script again rewrites the uninstall entry that the completed first run deleted.
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n");
  std::filesystem::remove(Host("C:\\App\\app.txt"));
  // Queued before Run's own OK, so it answers the search question, which is then the box just
  // before the completion message.
  ui_.Answer(IDNO, "OVInstaller");
  Run();
  EXPECT_EQ(Read("C:\\Backup\\DMfile.txt"), "backup");
  const auto asked = ui_.Transcript();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_NE(asked[asked.size() - 2].find("default=No"), std::string::npos) << ui_.TranscriptText();
}

// Run from a build tree, the uninstaller once queued its own program for
// deletion at the next start.
TEST_F(Uninstaller, DeletesTheRunningProgramOnlyWhenTheProductInstalledIt) {
  Script(std::string("File 4") + kDate + "0 DMfile.txt\n" + "File 4" + kDate + "0 OVSetup\\OVSetup.exe\n");
  MakeFile("C:\\App\\DMfile.txt");
  MakeFile("C:\\App\\OVSetup\\OVSetup.exe");
  MakeFile("C:\\Build\\OVInstaller");
  // The build-tree program is not equivalent to any removed file, so it stays, while the installed
  // OVSetup.exe is deleted like any other file.
  Run("C:\\Build\\OVInstaller");
  EXPECT_TRUE(ov::PathExists("C:\\Build\\OVInstaller"));
  EXPECT_FALSE(ov::PathExists("C:\\App\\OVSetup\\OVSetup.exe"));

  Script(std::string("File 4") + kDate + "0 OVSetup\\OVSetup.exe\n");
  MakeFile("C:\\App\\OVSetup\\OVSetup.exe");
  // Here the running program is the installed copy itself: it is held back and queued last under
  // its own path.
  Run("C:\\App\\OVSetup\\OVSetup.exe");
  EXPECT_FALSE(ov::PathExists("C:\\App\\OVSetup\\OVSetup.exe")) << "its own installed copy goes last";
}

TEST_F(Uninstaller, AScriptThatCannotBeReadDoesNothing) {
  UninstallOptions options;
  options.scriptPath = "C:\\Missing\\setup.iov";
  UninstallSession session(options);
  // Fails before the product name is read, so no box appears.
  EXPECT_EQ(session.RunUninstall(), UninstallResult::ScriptUnreadable);
  EXPECT_TRUE(ui_.Transcript().empty());
}

TEST(UninstallCleanup, AMissingFolderCountsAsEmpty) {
  // A folder that cannot be listed is taken as empty; RemoveEmptyDirectories then fails to remove
  // it and stops.
  EXPECT_TRUE(IsDirectoryEmpty("C:\\Surely\\Not\\There"));
}

}  // namespace
}  // namespace ov::setup::testing
