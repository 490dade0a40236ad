// ODBC, execute, Menu and Link.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "platform/odbcinst.h"
#include "platform/shell_execute.h"
#include "platform/shell_link.h"
#include "registry_values.h"
#include "setup_fixture.h"

namespace ov::setup::testing {
namespace {

// The programs menu folder reported in these tests; menu folders and links land under it.
constexpr const char* kMenu = "C:\\Users\\Me\\Programs";

// Adds a fixed programs folder, a shell handler that records each opened file instead of opening
// it, and D6 set to C:\App so index 6 in the scripts resolves there; TearDown undoes these in
// reverse order.
class SystemKeywords : public SetupFixture {
 protected:
  void SetUp() override {
    SetupFixture::SetUp();
    ov::SetProgramsFolder(kMenu);
    ov::SetShellHandler([this](const std::string& verb, const std::string& file) {
      opened_.push_back(verb + " " + file);
      return true;
    });
    ov::SetEnv("D6", "C:\\App");
  }
  void TearDown() override {
    ov::UnsetEnv("D6");
    ov::SetShellHandler({});
    ov::SetProgramsFolder("C:\\Documents and Settings\\User\\Start Menu\\Programs");
    SetupFixture::TearDown();
  }
  // Runs in auto mode and keeps the session's check list, which holds the lines a dry run says it
  // would carry out.
  void RunScript(const std::string& text, bool real) {
    WriteScript(text);
    auto options = Options();
    options.autoMode = true;
    SetupSession session(options, engine_);
    session.RunSetupScript(real);
    checkList_ = session.CheckList();
  }
  // A path with no host mapping opens an empty name and so reads as empty text.
  std::string ReadText(const std::string& path) {
    const auto host = ov::HostPath(path);
    std::ifstream in(host.value_or(""), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> opened_;
  std::vector<std::string> checkList_;
};

TEST_F(SystemKeywords, TheOdbcAttributeList) {
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs in the expected string. Each attribute ends with NUL and
  // the list ends with one more, the form SQLConfigDataSource takes. The driver path is built from
  // the system folder passed in.
  EXPECT_EQ(OdbcAttributes("Parts", "C:\\App\\parts.mdb", "Part list", "C:\\WINDOWS\\system32"),
            "DSN=Parts\0Database=Parts\0DBQ=C:\\App\\parts.mdb\0Description=Part list\0"
            "Driver=C:\\WINDOWS\\system32\\odbcjt32.dll\0DrivedID=19\0FIL=MS Access; \0SafeTransactions=0\0UID=\0\0"s);
}

// The dry run only adds a check-list line and writes nothing. The real run writes each attribute
// under the source's key, with DBQ joined onto directory 6, and registers the name with its driver
// description.
TEST_F(SystemKeywords, ADataSourceIsCreatedInARealRunOnly) {
  const std::string line = "ODBC Parts \"Microsoft Access Driver (*.mdb)\" 6 data\\parts.mdb \"Part list\"\n";
  RunScript(line, false);
  EXPECT_EQ(checkList_, std::vector<std::string>{"ODBC Source DSN=Parts would be created"});
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Parts", "DBQ"), "");
  RunScript(line, true);
  struct Value {
    const char* name;
    const char* value;
  } values[] = {{"Database", "Parts"},
                {"DBQ", "C:\\App\\data\\parts.mdb"},
                {"Description", "Part list"},
                {"Driver", "C:\\WINDOWS\\system32\\odbcjt32.dll"},
                {"DrivedID", "19"},
                {"FIL", "MS Access; "},
                {"SafeTransactions", "0"}};
  for (const auto& v : values) {
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Parts", v.name), v.value) << v.name;
  }
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "Parts"),
            "Microsoft Access Driver (*.mdb)");
}

TEST_F(SystemKeywords, ADataSourceNameThatNamesAnotherKeyIsRefused) {
  // A name containing a backslash and dots is refused, so neither the list of sources nor a key
  // outside ODBC.INI receives it.
  RunScript("ODBC \"..\\Evil\" Driver 6 a.mdb x\n", true);
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "..\\Evil"), "");
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\..\\Evil", "DBQ"), "");
}

// Quitting at the search question of a later SetDirAs line once left the
// variable, menu folder, link and data source of the lines before it, with no
// uninstall entry to remove them; and a data source that was there before
// the run must stay.
TEST_F(SystemKeywords, QuittingMidRunTakesBackWhatThisRunMadeAndNothingElse) {
  using namespace std::string_literals;
  // A source made before the run, which the script's own Shared line also names; the rollback must
  // leave it in place.
  const std::string theirs = "DSN=Shared\0DBQ=C:\\Theirs\\shared.mdb\0\0"s;
  ASSERT_TRUE(SQLConfigDataSource(nullptr, ODBC_ADD_SYS_DSN, "Their driver", theirs.c_str()));
  // The menu folder starts absent, so a folder found afterwards could only come from this run.
  std::filesystem::remove_all(*ov::HostPath(kMenu));
  WriteScript("AppName \"Demo\" DM 4\nSetEnv DEMO on\nMenu Demo\nLink \"Demo\\Tool\" tool.exe 6\n"
              "ODBC Parts Driver 6 parts.mdb x\nODBC Shared Driver 6 shared.mdb x\n"
              "SetDirAs 5 app.exe C:\\App5 \"The app\"\nFile 5 x 2004/01/01-00:00 1 0 0 x 0 app.exe\n");
  ui_.Answer(IDCANCEL);  // find an existing installation?
  ui_.Answer(IDYES);     // quit?
  SetupSession session(Options(), engine_);
  // Quitting ends with kExitQuit after the earlier lines' work is undone: the DEMO variable, the
  // menu folder with its link, and the Parts source.
  EXPECT_EQ(Run(session, true), static_cast<int>(kExitQuit));
  EXPECT_NE(ui_.TranscriptText().find("Confirm quit Installation ?"), std::string::npos) << ui_.TranscriptText();
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Environment", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueExA(key, "DEMO", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_FALSE(ov::PathExists(std::string(kMenu) + "\\Demo"));
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "Parts"), "");
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Parts", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Shared existed before the run, so both its entry in the list and its key remain.
  EXPECT_NE(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\ODBC Data Sources", "Shared"), "")
      << "not this run's";
  EXPECT_NE(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI\\Shared", "DBQ"), "");
  EXPECT_TRUE(engine_.calls.empty()) << "no file was copied";
}

// A stop signal (Ctrl-C at the console, a kill from a script) during a real
// run once ended the process where it landed, leaving the run's variables,
// menu folders and links behind. Now it stops the run as quitting does.
TEST_F(SystemKeywords, AStopSignalDuringTheRunTakesBackWhatItSet) {
  struct Case {
    int signal;
    int status;
    const char* said;
  } cases[] = {{SIGINT, 130, "OVInstaller: aborted by the user; what this run set is taken back"},
               {SIGTERM, 143, "OVInstaller: terminated; what this run set is taken back"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    std::filesystem::remove_all(*ov::HostPath(kMenu));
    // The handler raises the signal when the execute line opens stop.bat, so the stop lands after
    // SetEnv and Menu have run and before Link.
    ov::SetShellHandler([&](const std::string&, const std::string& file) {
      if (file.find("stop") != std::string::npos) std::raise(c.signal);
      return true;
    });
    WriteScript("AppName \"Demo\" DM 4\nSetEnv DEMO on\nMenu Demo\nexecute stop.bat\n"
                "Link \"Demo\\Tool\" tool.exe 6\nSetDirAs 5 app.exe C:\\App5 \"The app\"\n"
                "File 5 x 2004/01/01-00:00 1 0 0 x 0 app.exe\n");
    auto options = Options();
    options.autoMode = true;
    SetupSession session(options, engine_);
    ::testing::internal::CaptureStderr();
    // Run gives a code only when Exited was caught, so the stop reaches the test as an exit
    // through the fixture's throwing handler.
    const std::optional<int> status = Run(session, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Environment", "DEMO"), "");
    EXPECT_FALSE(ov::PathExists(std::string(kMenu) + "\\Demo"));
    EXPECT_TRUE(engine_.calls.empty()) << "no file was copied";
  }
}

// Files half copied cannot be taken back; a stop while they are copied
// waits for the run to record them for the uninstaller, then ends it.
TEST_F(SystemKeywords, AStopSignalWhileFilesAreCopiedEndsTheRunWhenItIsRecorded) {
  // The step handler raises SIGINT on the move to step 5, one of the steps RecordingEngine reports
  // while processing the file queues. The run still records what was installed, keeping DEMO and
  // writing the uninstall entry, and only then ends with 130.
  WriteScript("AppName \"Demo\" DM 4\nSetEnv DEMO on\nSetDirAs 5 app.exe C:\\App5 \"The app\"\n"
              "File 5 x 2004/01/01-00:00 1 0 0 x 0 app.exe\n");
  auto options = Options();
  options.autoMode = true;  // unattended: no search, no question
  SetupSession session(options, engine_);
  session.SetStepHandler([](int, int to) {
    if (to == 5) std::raise(SIGINT);
  });
  ::testing::internal::CaptureStderr();
  const std::optional<int> status = Run(session, true);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 130);
  EXPECT_NE(said.find("OVInstaller: aborted by the user after the files were installed"), std::string::npos) << said;
  EXPECT_EQ(engine_.calls.size(), 1u);
  EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Environment", "DEMO"), "on");
  EXPECT_NE(ReadRegistryString(HKEY_LOCAL_MACHINE,
                               "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Demo", "UninstallString"),
            "");
}

// A link is written as a .desktop file under the menu folder. An .exe target becomes
// Type=Application with an Exec line on the host path, and a document or folder becomes Type=Link
// with a file URL. Each keeps its Windows target with doubled backslashes. A name leaving the
// menu, or one inside a folder the script did not make, writes no file.
TEST_F(SystemKeywords, Links) {
  const std::string menu = std::string(kMenu) + "\\";
  struct Case {
    const char* name;
    std::string lines;
    std::string file;      // the link written, empty: none
    std::string content;   // its lines after the first
  } cases[] = {
      {"a program", "Link \"Demo Tool\" bin\\tool.exe 6\n", menu + "Demo Tool.desktop",
       "Type=Application\nName=Demo Tool\nExec=\"" + root_ + "/c/App/bin/tool.exe\"\nX-Windows-Target=C:\\\\App\\\\bin\\\\tool.exe\n"},
      {"a document in a menu folder", "Menu Orvane\nLink \"Orvane\\Read me\" readme.txt 6\n",
       menu + "Orvane\\Read me.desktop",
       "Type=Link\nName=Read me\nURL=file://" + root_ + "/c/App/readme.txt\nX-Windows-Target=C:\\\\App\\\\readme.txt\n"},
      {"a folder", "Link \"Demo Data\" Data 6\n", menu + "Demo Data.desktop",
       "Type=Link\nName=Demo Data\nURL=file://" + root_ + "/c/App/Data\nX-Windows-Target=C:\\\\App\\\\Data\n"},
      {"a name that leaves the menu", "Link \"..\\Outside\" tool.exe 6\n", "", ""},
      {"a folder that was not made", "Link \"Nowhere\\Tool\" tool.exe 6\n", "", ""},
  };
  // C:\App\Data exists as a folder, the target of the folder row.
  std::filesystem::create_directories(*ov::HostPath("C:\\App\\Data"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(*ov::HostPath(kMenu));
    std::filesystem::remove_all(*ov::HostPath("C:\\Users\\Me\\Outside.desktop"));
    RunScript(c.lines, true);
    if (c.file.empty()) {
      // An empty menu folder shows the refused link left nothing behind.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*ov::HostPath(kMenu)), {}), 0);
      EXPECT_FALSE(ov::PathExists("C:\\Users\\Me\\Outside.desktop"));
    } else {
      EXPECT_EQ(ReadText(c.file), "[Desktop Entry]\n" + c.content);
    }
  }
}

// The dry run once made the menu folders and links of the real run (a link
// then pointed at a file never installed) and opened the execute files.
TEST_F(SystemKeywords, MenuFoldersLinksAndOpenedFilesComeWithTheRealRunOnly) {
  // The dry run only lists what it would do, including the ..\Up folder. The real run makes the
  // folder and the link and opens the execute file with the verb open, but makes nothing outside
  // the menu for ..\Up.
  const std::string script = "Menu \"Orvane Tools\"\nLink \"Orvane Tools\\Tool\" tool.exe 6\n"
                             "execute \"C:\\App\\read me.txt\" 3\nMenu ..\\Up\n";
  std::filesystem::remove_all(*ov::HostPath(kMenu));
  RunScript(script, false);
  EXPECT_FALSE(ov::PathExists(kMenu));
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(checkList_, (std::vector<std::string>{"Would create the program menu folder Orvane Tools",
                                                  "Would create the program menu link Orvane Tools\\Tool to "
                                                  "C:\\App\\tool.exe",
                                                  "Would open C:\\App\\read me.txt",
                                                  "Would create the program menu folder ..\\Up"}));
  RunScript(script, true);
  EXPECT_TRUE(ov::IsDirectoryPath(std::string(kMenu) + "\\Orvane Tools"));
  EXPECT_TRUE(ov::PathExists(std::string(kMenu) + "\\Orvane Tools\\Tool.desktop"));
  EXPECT_FALSE(ov::PathExists("C:\\Users\\Me\\Up"));
  EXPECT_EQ(opened_, std::vector<std::string>{"open C:\\App\\read me.txt"});
}

}  // namespace
}  // namespace ov::setup::testing
