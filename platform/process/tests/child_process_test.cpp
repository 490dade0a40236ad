// A child started without waiting: its exit code, its streams, and the stop
// signals sent to it.
#include "platform/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "testing/temp_registry.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ChildProcessTest, ExitCodeAndStreamsAreTheChilds) {
  testing::TempRegistry folder;
  const fs::path out = fs::path(folder.folder()) / "out";
  const fs::path err = fs::path(folder.folder()) / "err";
  // sh writes one line to each stream and exits with 3, so the test can tell the two redirected
  // files apart.
  ChildProcess child("sh", {"-c", "echo made; echo why >&2; exit 3"}, out.string(), err.string());
  ASSERT_TRUE(child.Started());
  const ChildEnd end = child.Wait();
  EXPECT_EQ(end.exitCode, 3);
  EXPECT_FALSE(end.interrupted || end.terminated);
  EXPECT_EQ(Read(out), "made\n");
  EXPECT_EQ(Read(err), "why\n");
  // Wait has reaped the child, so Send refuses rather than signal a pid that may since have been
  // reused.
  EXPECT_FALSE(child.Send(StopSignal::Interrupt));  // gone
}

TEST(ChildProcessTest, StopSignalsEndTheChildAndAreTold) {
  for (const StopSignal signal : {StopSignal::Interrupt, StopSignal::Terminate}) {
    ChildProcess child("sleep", {"30"}, "", "");
    ASSERT_TRUE(child.Started());
    EXPECT_FALSE(child.Ended());
    ASSERT_TRUE(child.Send(signal));
    const ChildEnd end = child.Wait();
    // A child ended by a signal has no exit code, so exitCode stays -1 and only the matching flag
    // is set.
    EXPECT_EQ(end.exitCode, -1);
    EXPECT_EQ(end.interrupted, signal == StopSignal::Interrupt);
    EXPECT_EQ(end.terminated, signal == StopSignal::Terminate);
    EXPECT_TRUE(child.Ended());
  }
}

// No program by this name is found, so the spawn fails, pid_ is never set, and Wait returns the
// default end.
TEST(ChildProcessTest, AProgramThatIsNotThereIsNotStarted) {
  ChildProcess child("no-such-program-of-this-test", {}, "", "");
  EXPECT_FALSE(child.Started());
  EXPECT_EQ(child.Wait().exitCode, -1);
}

}  // namespace
}  // namespace ov
