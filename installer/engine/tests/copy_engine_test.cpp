/*
 * Drives CopyEngine::ProcessFileQueues end to end on drive paths that the fixture maps into a
 * temporary folder, using the real built helper programs. Each test builds FileLists by hand, runs
 * the engine with a StepLog, then checks files, registry keys, shared counts and the transcript of
 * message boxes. Answers to expected message boxes are queued on ui_ before the run. A transcript
 * that is empty, or of an exact length, shows that no other question was asked.
 */
#include "copy_engine.h"
#include "engine_fixture.h"
#include "platform/files.h"
#include "platform/setupapi.h"
#include "program_start.h"
#include "registry_values.h"

namespace ov::setup::testing {
namespace {

using CopyEngineTest = EngineFixture;

// The server key that the built test library gains when regsvr32 registers it; its presence shows
// whether the library is registered.
constexpr const char* kBagServer = "CLSID\\{5E1F0A00-7C3B-4D2A-9E11-3F6B2C8D0101}\\InprocServer32";

// In each entry the third field is the register flag and the fourth marks a shared file, as the
// checks below bear out.
TEST_F(CopyEngineTest, ARealRunUnregistersCopiesDeletesRegistersAndCounts) {
  InstallBuilt("OVPersistTestNodes.so", "C:\\Src\\bin\\OVPersistTestNodes.dll");
  MakeFile("C:\\Src\\app.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\App]\n\"Version\"=\"2\"\n");
  MakeFile("C:\\Src\\common.dll", "shared library");
  MakeFile("C:\\App\\old.txt", "to delete");
  MakeFile("C:\\App\\current.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orvane\\Current]\n");
  // Starting at 1 makes the engine's increment show as 2 below.
  SetSharedCount("C:\\WINDOWS\\system32\\common.dll", 1);
  FileLists lists;
  // app.reg is imported even though its register flag is false, because .reg files ignore the
  // flag. It is not shared, so it gets no count.
  lists.toCopy = {
      {"C:\\Src\\bin\\OVPersistTestNodes.dll", "C:\\App\\deep\\er\\bin\\OVPersistTestNodes.dll", true, false},
      {"C:\\Src\\app.reg", "C:\\App\\app.reg", false, false},
      {"C:\\Src\\common.dll", "C:\\WINDOWS\\system32\\common.dll", false, true},
  };
  // This source does not exist. Up-to-date entries are registered from their target, which does
  // exist, so its key appears.
  lists.upToDate = {{"C:\\Src\\current.reg", "C:\\App\\current.reg", false, false}};
  lists.toDelete = {"C:\\App\\old.txt"};
  StepLog log;
  CopyEngine engine;
  engine.ProcessFileQueues(lists, false, log.Advance());

  EXPECT_EQ(log.steps, (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(ov::PathExists("C:\\App\\deep\\er\\bin\\OVPersistTestNodes.dll")) << "every missing level is made";
  EXPECT_FALSE(ov::PathExists("C:\\App\\old.txt"));
  EXPECT_EQ(Read("C:\\WINDOWS\\system32\\common.dll"), "shared library");
  EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, kBagServer, ""),
            Host("C:\\App\\deep\\er\\bin\\OVPersistTestNodes.dll"));
  EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\App", "Version"), "2");
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\Current")) << "up-to-date files register again";
  EXPECT_EQ(SharedCount("C:\\WINDOWS\\system32\\common.dll"), 2u);
  EXPECT_EQ(SharedCount("C:\\App\\app.reg"), std::nullopt);
  // 0 from SetupPromptReboot: no file was in use, so no restart is needed.
  EXPECT_EQ(engine.RebootAnswer(), 0);
  EXPECT_TRUE(ui_.Transcript().empty()) << ui_.TranscriptText();
}

// The dll has its register flag set, yet test mode leaves it unregistered, still copies and counts
// it, and keeps the file listed for deletion.
TEST_F(CopyEngineTest, TestModeOnlyCopiesAndCounts) {
  InstallBuilt("OVPersistTestNodes.so", "C:\\Src\\OVPersistTestNodes.dll");
  MakeFile("C:\\App\\old.txt", "stays");
  FileLists lists;
  lists.toCopy = {{"C:\\Src\\OVPersistTestNodes.dll", "C:\\App\\OVPersistTestNodes.dll", true, true}};
  lists.toDelete = {"C:\\App\\old.txt"};
  StepLog log;
  CopyEngine().ProcessFileQueues(lists, true, log.Advance());
  EXPECT_TRUE(ov::PathExists("C:\\App\\OVPersistTestNodes.dll"));
  EXPECT_TRUE(ov::PathExists("C:\\App\\old.txt"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  EXPECT_EQ(SharedCount("C:\\App\\OVPersistTestNodes.dll"), 1u);
  EXPECT_EQ(log.steps, (std::vector<int>{5, 6, 7}));
}

// The offered version is above the older installed one and below the newer one, so the
// newer-or-same copy style keeps new.dll and replaces old.dll.
TEST_F(CopyEngineTest, ANewerInstalledFileStaysAndAnOlderOneIsReplaced) {
  MakeFile("C:\\Src\\new.dll", "offered", std::pair<DWORD, DWORD>{0x00010005, 0});
  MakeFile("C:\\Src\\old.dll", "offered", std::pair<DWORD, DWORD>{0x00010005, 0});
  MakeFile("C:\\App\\new.dll", "installed", std::pair<DWORD, DWORD>{0x00020000, 0});
  MakeFile("C:\\App\\old.dll", "installed", std::pair<DWORD, DWORD>{0x00010004, 9});
  FileLists lists;
  lists.toCopy = {{"C:\\Src\\new.dll", "C:\\App\\new.dll", false, false},
                  {"C:\\Src\\old.dll", "C:\\App\\old.dll", false, false}};
  StepLog log;
  CopyEngine().ProcessFileQueues(lists, false, log.Advance());
  // rfind at position 0 tests only the start, because MakeFile appends a version resource after
  // the text.
  EXPECT_EQ(Read("C:\\App\\new.dll").rfind("installed", 0), 0u);
  EXPECT_EQ(Read("C:\\App\\old.dll").rfind("offered", 0), 0u);
}

TEST_F(CopyEngineTest, AFileInUseIsReplacedAfterTheRestartTheUserIsOffered) {
  MakeFile("C:\\Src\\busy.dll", "offered");
  MakeFile("C:\\App\\busy.dll", "installed");
  FileLists lists;
  lists.toCopy = {{"C:\\Src\\busy.dll", "C:\\App\\busy.dll", false, false}};
  CopyEngine engine;
  {
    // Holding the target open forces the copy into a replacement at the next start.
    ov::FileInUse held("C:\\App\\busy.dll");
    ASSERT_TRUE(held.Held());
    // Declines the restart question that SetupPromptReboot asks, so the installed file stays until
    // the pending operations are completed.
    ui_.Answer(IDNO, "System Settings Change");
    StepLog log;
    engine.ProcessFileQueues(lists, false, log.Advance());
    EXPECT_EQ(Read("C:\\App\\busy.dll"), "installed");
  }
  EXPECT_EQ(engine.RebootAnswer(), SPFILEQ_FILE_IN_USE);
  // Carries out the operations queued for the next start, as a restart would, and expects 0 back.
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);
  EXPECT_EQ(Read("C:\\App\\busy.dll"), "offered");
}

TEST_F(CopyEngineTest, ACopyErrorAsksAbortRetryIgnore) {
  // In the transcript, paths appear with doubled backslashes.
  const std::string question =
      R"(text="cannot copy file:C:\\App\\gone.dll Its source C:\\Src\\gone.dll is missing." )"
      R"(buttons=Abort/Retry/Ignore)";
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool flushProblem;
  } cases[] = {
      {"ignore skips the file", {IDIGNORE}, false},
      {"retry tries again", {IDRETRY, IDIGNORE}, false},
      {"abort stops the commit", {IDABORT}, true},
  };
  MakeFile("C:\\Src\\after.dll", "after");
  // after.dll is removed before each case, so whether it exists afterwards shows whether the
  // commit went on past the failing gone.dll.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Host("C:\\App\\after.dll"));
    FileLists lists;
    lists.toCopy = {{"C:\\Src\\gone.dll", "C:\\App\\gone.dll", false, true},
                    {"C:\\Src\\after.dll", "C:\\App\\after.dll", false, false}};
    // The source stays missing, so Retry brings the same question again; the case then answers
    // Ignore.
    for (int answer : c.answers) ui_.Answer(answer);
    // Abort makes SetupCommitFileQueueA fail, and the engine then shows its flush problem, which
    // needs one more answer.
    if (c.flushProblem) ui_.Answer(IDOK);
    StepLog log;
    CopyEngine().ProcessFileQueues(lists, false, log.Advance());
    const auto& transcript = ui_.Transcript();
    ASSERT_EQ(transcript.size(), c.answers.size() + (c.flushProblem ? 1 : 0)) << ui_.TranscriptText();
    for (std::size_t i = 0; i < c.answers.size(); ++i) EXPECT_NE(transcript[i].find(question), std::string::npos);
    if (c.flushProblem) {
      EXPECT_NE(transcript.back().find("Problem when flushing queue"), std::string::npos);
    }
    EXPECT_EQ(ov::PathExists("C:\\App\\after.dll"), !c.flushProblem);
    // Steps 6 and 7 are still reported after an aborted commit.
    EXPECT_EQ(log.steps, (std::vector<int>{5, 6, 7}));
    ui_.ClearTranscript();
  }
  // gone.dll is marked shared but never ended in place, so RegisterAndCount gave it no count.
  EXPECT_EQ(SharedCount("C:\\App\\gone.dll"), std::nullopt) << "a file not copied is no use of it";
}

TEST_F(CopyEngineTest, ADeleteErrorAsksAbortRetryIgnore) {
  // A folder that still holds a file cannot be deleted as a file.
  MakeFile("C:\\App\\held\\inside.txt", "kept");
  FileLists lists;
  lists.toDelete = {"C:\\App\\held"};
  // Retry meets the same failure again; Ignore then skips the folder, and the engine goes on.
  ui_.Answer(IDRETRY).Answer(IDIGNORE);
  StepLog log;
  CopyEngine().ProcessFileQueues(lists, false, log.Advance());
  const std::string question =
      R"(text="cannot delete file:C:\\App\\held Access is denied: the file or its folder is read-only or protected." )"
      R"(buttons=Abort/Retry/Ignore -> )";
  EXPECT_EQ(ui_.Transcript().size(), 2u) << ui_.TranscriptText();
  for (const auto& [line, answer] : {std::pair{0, "Retry"}, std::pair{1, "Ignore"}}) {
    EXPECT_NE(ui_.Transcript().at(static_cast<std::size_t>(line)).find(question + answer), std::string::npos)
        << ui_.TranscriptText();
  }
  EXPECT_EQ(Read("C:\\App\\held\\inside.txt"), "kept");
  EXPECT_EQ(log.steps, (std::vector<int>{5, 6, 7}));
}

// Both old components are registered before the run. The replacement dll cannot register, so the
// class key is absent afterwards only because unregistration ran before the copy. The deleted
// tool's key is gone because it was unregistered before deletion.
TEST_F(CopyEngineTest, ReplacedAndDeletedComponentsAreUnregisteredFirst) {
  InstallBuilt("OVPersistTestNodes.so", "C:\\App\\OVPersistTestNodes.dll");
  InstallBuilt("ovsetup_self_registering", "C:\\App\\tool.exe");
  // Registers through the fixture's regsvr32 outside the engine.
  ASSERT_EQ(StartAndWait("C:\\WINDOWS\\system32\\regsvr32.exe", {"/s", "C:\\App\\OVPersistTestNodes.dll"}), 0);
  ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  ASSERT_EQ(StartAndWait("C:\\App\\tool.exe", {"/RegServer"}), 0);
  // The replacement is a plain file: after the run nothing registers the class again.
  MakeFile("C:\\Src\\OVPersistTestNodes.dll", "not a server");
  FileLists lists;
  lists.toCopy = {{"C:\\Src\\OVPersistTestNodes.dll", "C:\\App\\OVPersistTestNodes.dll", true, false}};
  lists.toDelete = {"C:\\App\\tool.exe"};
  // Registering the plain replacement fails, which shows the one message box, answered here.
  ui_.Answer(IDOK);  // the plain file fails to register
  StepLog log;
  CopyEngine().ProcessFileQueues(lists, false, log.Advance());
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kBagServer));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Orvane\\SelfRegTest"));
  EXPECT_FALSE(ov::PathExists("C:\\App\\tool.exe"));
  ASSERT_EQ(ui_.Transcript().size(), 1u);
  EXPECT_NE(ui_.Transcript()[0].find("Registration Failed for C:\\\\App\\\\OVPersistTestNodes.dll"), std::string::npos);
}

}  // namespace
}  // namespace ov::setup::testing
