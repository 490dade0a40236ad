/*
 * Drives the SetupAPI file queue end to end over a temporary drive C: mapped onto a host folder,
 * with a scratch registry and a scripted user. It covers copies and deletions in one commit,
 * version-guarded replacement, files held in use and put off to the next start, callback-driven
 * error handling and cleanup of copy temporaries. CommitCopy queues the one copy most tests need
 * with the installer's flags, and CloseQueue follows each commit so the next case opens a fresh
 * queue. Tests that hold a file use ov::FileInUse, and its scope decides when deferred operations
 * can complete.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/library.h"
#include "platform/setupapi.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace fs = std::filesystem;

namespace {

// A drive C: in a fresh folder, a scratch registry and the scripted user.
class FileQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A random suffix gives each test its own drive root, since SetUp runs once per test.
    root_ = fs::temp_directory_path() / ("ov-fileq-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "c" / "src");
    fs::create_directories(root_ / "c" / "dst");
    ov::SetDriveRoot(root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }

  // An optional version appends a version blob after the text, so the file's leading text still
  // tells which copy ended up in place.
  void Write(const std::string& path, const std::string& text, std::optional<ov::FileVersion> version = {}) {
    std::ofstream out(*ov::HostPath(path), std::ios::binary);
    out << text;
    if (version) out << ov::MakeVersionBlob(*version);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(*ov::HostPath(path), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Commits one copy of C:\src\a.dll into C:\dst with the installer's style.
  BOOL CommitCopy(PSP_FILE_CALLBACK_A callback = nullptr, void* context = nullptr) {
    queue_ = SetupOpenFileQueue();
    EXPECT_TRUE(SetupQueueCopyA(queue_, "C:\\src", nullptr, "a.dll", nullptr, nullptr, "C:\\dst", nullptr,
                                SP_COPY_NEWER_OR_SAME | SP_COPY_LANGUAGEAWARE | SP_COPY_IN_USE_NEEDS_REBOOT));
    return SetupCommitFileQueueA(nullptr, queue_, callback, context);
  }
  // Clears queue_ so that a second call, or the next case in a loop, does nothing with an already
  // closed queue.
  void CloseQueue() {
    if (queue_) SetupCloseFileQueue(queue_);
    queue_ = nullptr;
  }

  fs::path root_;
  ov::testing::TempRegistry registry_;
  ov::testing::UiScript ui_;
  HSPFILEQ queue_ = nullptr;
};

// Adapts the default callback to the PSP_FILE_CALLBACK_A signature, so it can be passed along with
// the context from SetupInitDefaultQueueCallback.
UINT DefaultCallback(void* context, UINT notification, UINT_PTR p1, UINT_PTR p2) {
  return SetupDefaultQueueCallbackA(context, notification, p1, p2);
}

TEST_F(FileQueueTest, CopiesAndDeletesInOneCommitKeepingTheSourceTime) {
  Write("C:\\src\\a.dll", "new");
  Write("C:\\dst\\old.txt", "old");
  // An arbitrary nonzero time: the copy must carry it over rather than stamp the time of the
  // write.
  const FILETIME time{0x12345678u, 0x01C00000u};
  ASSERT_TRUE(ov::SetLastWriteTime("C:\\src\\a.dll", time));
  queue_ = SetupOpenFileQueue();
  // The deletion is queued before the copy, and both run in the single commit.
  ASSERT_TRUE(SetupQueueDeleteA(queue_, "C:\\dst", "old.txt"));
  ASSERT_TRUE(SetupQueueCopyA(queue_, "C:\\src", nullptr, "a.dll", nullptr, nullptr, "C:\\dst", "b.dll", 0));
  EXPECT_TRUE(SetupCommitFileQueueA(nullptr, queue_, nullptr, nullptr));
  EXPECT_FALSE(ov::PathExists("C:\\dst\\old.txt"));
  EXPECT_EQ(Read("C:\\dst\\b.dll"), "new");
  const auto copiedTime = ov::LastWriteTime("C:\\dst\\b.dll");
  ASSERT_TRUE(copiedTime.has_value());
  EXPECT_EQ(CompareFileTime(&*copiedTime, &time), 0);
  // Nothing was in use, so no restart is needed and the prompt returns 0.
  EXPECT_EQ(SetupPromptReboot(queue_, nullptr, FALSE), 0);
  CloseQueue();
}

TEST_F(FileQueueTest, NewerOrSameKeepsANewerInstalledFileAndReplacesTheRest) {
  struct Case {
    ov::FileVersion installed;
    ov::FileVersion offered;
    bool replaced;
  } cases[] = {
      {{0x00020000, 0}, {0x00010005, 0}, false},
      {{0x00010000, 7}, {0x00010000, 6}, false},
      {{0x00010000, 6}, {0x00010000, 6}, true},
      {{0x00010000, 6}, {0x00020000, 0}, true},
  };
  // With SP_COPY_NEWER_OR_SAME, the installed file stays only when its version is strictly
  // greater, compared on the most significant word first and then the least. Equal versions are
  // replaced.
  for (const auto& c : cases) {
    Write("C:\\dst\\a.dll", "installed", c.installed);
    Write("C:\\src\\a.dll", "offered", c.offered);
    void* context = SetupInitDefaultQueueCallback(nullptr);
    EXPECT_TRUE(CommitCopy(DefaultCallback, context));
    SetupTermDefaultQueueCallback(context);
    CloseQueue();
    // rfind with position 0 checks that the file starts with the expected text, since a version
    // blob may follow it.
    EXPECT_EQ(Read("C:\\dst\\a.dll").rfind(c.replaced ? "offered" : "installed", 0), 0u)
        << std::hex << c.installed.mostSignificant << " " << c.offered.mostSignificant;
  }
}

TEST_F(FileQueueTest, AFileInUseIsReplacedAtTheNextStart) {
  Write("C:\\dst\\a.dll", "installed");
  Write("C:\\src\\a.dll", "offered");
  {
    // While held is alive the target cannot be replaced, so the commit succeeds but leaves the
    // installed file and records a pending replacement.
    ov::FileInUse held("C:\\dst\\a.dll");
    ASSERT_TRUE(held.Held());
    EXPECT_TRUE(ov::IsFileInUse("C:\\dst\\a.dll"));
    EXPECT_TRUE(CommitCopy());
    EXPECT_EQ(Read("C:\\dst\\a.dll"), "installed");
    // With TRUE the prompt only scans: it reports the file in use without asking the user.
    EXPECT_EQ(SetupPromptReboot(queue_, nullptr, TRUE), SPFILEQ_FILE_IN_USE);
    // The scripted user declines the restart, so RestartRequested stays false.
    ui_.Answer(IDNO, "System Settings Change");
    EXPECT_EQ(SetupPromptReboot(queue_, nullptr, FALSE), SPFILEQ_FILE_IN_USE);
    EXPECT_FALSE(ov::RestartRequested());
    CloseQueue();
    // The pending replacement still cannot run while the file is held, so one operation stays
    // outstanding.
    EXPECT_EQ(ov::CompletePendingFileOperations(), 1) << "still held";
  }
  EXPECT_FALSE(ov::IsFileInUse("C:\\dst\\a.dll"));
  // Once held is released the replacement runs and nothing is left pending. It is then dropped, so
  // a further pass finds nothing.
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);
  EXPECT_EQ(Read("C:\\dst\\a.dll"), "offered");
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0) << "forgotten once done";
}

TEST_F(FileQueueTest, ARunningProgramsFileIsInUse) {
  // The test binary's own path, found from one of its functions, is in use because the binary is
  // running.
  const std::string self = ov::ModulePathOf(reinterpret_cast<const void*>(&DefaultCallback));
  EXPECT_TRUE(ov::IsFileInUse(self)) << self;
  Write("C:\\dst\\idle.exe", "not running");
  EXPECT_FALSE(ov::IsFileInUse("C:\\dst\\idle.exe"));
}

TEST_F(FileQueueTest, ADeletionInUseWaitsForTheNextStart) {
  Write("C:\\dst\\a.dll", "installed");
  ov::FileInUse held("C:\\dst\\a.dll");
  queue_ = SetupOpenFileQueue();
  // Here the full file path is given as the folder and the name is null.
  ASSERT_TRUE(SetupQueueDeleteA(queue_, "C:\\dst\\a.dll", nullptr));
  EXPECT_TRUE(SetupCommitFileQueueA(nullptr, queue_, nullptr, nullptr));
  EXPECT_TRUE(ov::PathExists("C:\\dst\\a.dll"));
  ui_.Answer(IDYES, "System Settings Change");
  // Accepting the restart adds SPFILEQ_REBOOT_IN_PROGRESS to the in-use flag.
  EXPECT_EQ(SetupPromptReboot(queue_, nullptr, FALSE), SPFILEQ_FILE_IN_USE | SPFILEQ_REBOOT_IN_PROGRESS);
  EXPECT_TRUE(ov::RestartRequested());
  CloseQueue();
}

// Logs the notifications that Record sees, and holds the answers Record gives to copy errors.
struct Recorder {
  std::vector<std::string> events;
  std::vector<UINT> answers;  // to the error notifications, in turn
};

// Records the start, error and end of each copy with its target path or Win32 error. Copy errors
// are answered from recorder.answers front to back, so each case must supply one answer per
// expected error.
UINT Record(void* context, UINT notification, UINT_PTR p1, UINT_PTR) {
  auto& recorder = *static_cast<Recorder*>(context);
  const auto* paths = reinterpret_cast<const FILEPATHS_A*>(p1);
  switch (notification) {
    case SPFILENOTIFY_STARTCOPY:
      recorder.events.push_back(std::string("start ") + paths->Target);
      return FILEOP_DOIT;
    case SPFILENOTIFY_COPYERROR: {
      recorder.events.push_back("error " + std::to_string(paths->Win32Error));
      const UINT answer = recorder.answers.front();
      recorder.answers.erase(recorder.answers.begin());
      return answer;
    }
    case SPFILENOTIFY_ENDCOPY:
      recorder.events.push_back("end " + std::to_string(paths->Win32Error));
      return TRUE;
    default:
      return FILEOP_DOIT;
  }
}

TEST_F(FileQueueTest, ACopyErrorIsRetriedSkippedOrAbortedAsTheCallbackAnswers) {
  // No source: every try fails with "file not found".
  struct Case {
    std::vector<UINT> answers;
    BOOL committed;
    std::vector<std::string> events;
  } cases[] = {
      {{FILEOP_SKIP}, TRUE, {"start C:\\dst\\a.dll", "error 2", "end 2"}},
      {{FILEOP_RETRY, FILEOP_SKIP}, TRUE, {"start C:\\dst\\a.dll", "error 2", "error 2", "end 2"}},
      {{FILEOP_ABORT}, FALSE, {"start C:\\dst\\a.dll", "error 2"}},
  };
  // A retry reports the same error again. An abort fails the whole commit and gives no end
  // notification, while a skip still ends the copy with its error.
  for (const auto& c : cases) {
    Recorder recorder{{}, c.answers};
    EXPECT_EQ(CommitCopy(Record, &recorder), c.committed);
    EXPECT_EQ(recorder.events, c.events);
    CloseQueue();
  }
}

TEST_F(FileQueueTest, QueueingNeedsANameAndATargetDirectory) {
  queue_ = SetupOpenFileQueue();
  // An empty source name, a null target folder, a null delete path and a null queue are each
  // refused. SetupPromptReboot on a null queue returns -1.
  EXPECT_FALSE(SetupQueueCopyA(queue_, "C:\\src", nullptr, "", nullptr, nullptr, "C:\\dst", nullptr, 0));
  EXPECT_FALSE(SetupQueueCopyA(queue_, "C:\\src", nullptr, "a.dll", nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_FALSE(SetupQueueDeleteA(queue_, nullptr, nullptr));
  EXPECT_FALSE(SetupQueueCopyA(nullptr, "C:\\src", nullptr, "a.dll", nullptr, nullptr, "C:\\dst", nullptr, 0));
  EXPECT_EQ(SetupPromptReboot(nullptr, nullptr, FALSE), -1);
  CloseQueue();
}

}  // namespace

namespace {

// The end of each copy, with the error it ended with.
UINT NoteEnds(void* context, UINT notification, UINT_PTR p1, UINT_PTR p2) {
  // Skipping on error lets the copy end and report the error it ended with.
  if (notification == SPFILENOTIFY_COPYERROR) return FILEOP_SKIP;
  if (notification == SPFILENOTIFY_ENDCOPY) {
    static_cast<std::vector<UINT>*>(context)->push_back(reinterpret_cast<const FILEPATHS_A*>(p1)->Win32Error);
  }
  return FILEOP_DOIT;
}

// A copy beside a target whose name is near the file system's limit once
// took a temporary name past it and failed as "access denied"; a target that
// cannot be replaced gave the same error whatever the cause.
TEST_F(FileQueueTest, ACopyEndsWithItsTrueCause) {
  struct Case {
    const char* name;
    std::string file;
    bool folderInTheWay;
    UINT error;
  } cases[] = {
      {"a name of 255 bytes", std::string(251, 'n') + ".dll", false, ERROR_SUCCESS},
      {"a folder where the file goes", "b.dll", true, static_cast<UINT>(ERROR_ACCESS_DENIED)},
  };
  // 251 'n's plus ".dll" make a 255-byte name, which must copy successfully. A folder where the
  // file goes must end as access denied.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("C:\\src\\" + c.file, "offered");
    // A non-empty folder stands where the file should go, so it cannot be replaced.
    if (c.folderInTheWay) fs::create_directories(*ov::HostPath("C:\\dst\\" + c.file) + "/inside");
    std::vector<UINT> ends;
    HSPFILEQ queue = SetupOpenFileQueue();
    ASSERT_TRUE(SetupQueueCopyA(queue, "C:\\src", nullptr, c.file.c_str(), nullptr, nullptr, "C:\\dst", nullptr,
                                SP_COPY_NEWER_OR_SAME | SP_COPY_LANGUAGEAWARE | SP_COPY_IN_USE_NEEDS_REBOOT));
    EXPECT_TRUE(SetupCommitFileQueueA(nullptr, queue, NoteEnds, &ends));
    SetupCloseFileQueue(queue);
    EXPECT_EQ(ends, std::vector<UINT>{c.error});
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(Read("C:\\dst\\" + c.file), "offered");
    }
    // No name left in the target folder may start with .ovq, the prefix that copy temporaries
    // carry.
    for (const auto& entry : fs::directory_iterator(root_ / "c" / "dst")) {
      EXPECT_NE(entry.path().filename().string().rfind(".ovq", 0), 0u) << "a temporary left behind";
    }
  }
}

// A folder put off until the next start goes then when it is empty, and is
// forgotten, not kept for ever, when it is not.
TEST_F(FileQueueTest, AFolderPutOffGoesAtTheNextStartWhenEmpty) {
  Write("C:\\dst\\a.dll", "installed");
  fs::create_directories(root_ / "c" / "empty");
  // Each call schedules a deletion for the next start; nothing happens until
  // CompletePendingFileOperations runs.
  ASSERT_TRUE(MoveFileExA("C:\\dst\\a.dll", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExA("C:\\dst", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExA("C:\\empty", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(MoveFileExA("C:\\src", nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  // C:\src gains a file after it was scheduled, so at the next start it is not empty and is
  // dropped from the schedule instead of kept.
  Write("C:\\src\\kept.txt", "kept");
  EXPECT_TRUE(ov::PathExists("C:\\dst\\a.dll")) << "nothing before the next start";
  // Returns 0: nothing remains pending, not even the skipped non-empty folder.
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0);
  EXPECT_FALSE(ov::PathExists("C:\\dst"));
  EXPECT_FALSE(ov::PathExists("C:\\empty"));
  EXPECT_EQ(Read("C:\\src\\kept.txt"), "kept");
  EXPECT_EQ(ov::CompletePendingFileOperations(), 0) << "forgotten";
}

// A copy killed between writing its temporary and renaming it left the
// temporary in the product's folder for good, which then could not be
// removed as empty.
TEST_F(FileQueueTest, ACommitRemovesTheTemporariesOfCopiesNoLongerRunning) {
  Write("C:\\src\\a.dll", "offered");
  const std::string stale = ".ovq4194305-3";  // past the largest process id
  const std::string own = ".ovq" + std::to_string(::getpid()) + "-7";
  // Three temporaries: one named for a process id that cannot be running, one for this process,
  // and one whose id is not a number.
  for (const auto& name : {stale, own, std::string(".ovqx-1")}) Write("C:\\dst\\" + name, "half");
  // The commit removes only the first of them alongside the copy.
  EXPECT_TRUE(CommitCopy());
  CloseQueue();
  EXPECT_EQ(Read("C:\\dst\\a.dll"), "offered");
  EXPECT_FALSE(ov::PathExists("C:\\dst\\" + stale));
  EXPECT_TRUE(ov::PathExists("C:\\dst\\" + own)) << "a running process's copy";
  EXPECT_TRUE(ov::PathExists("C:\\dst\\.ovqx-1")) << "not a name a copy gives";
  // Nothing stale remains, so a direct sweep removes 0.
  EXPECT_EQ(ov::RemoveStaleCopyTemporaries("C:\\dst"), 0);
}

}  // namespace
