// ovimport stopped midway, as a user at a terminal (Ctrl-C, which presses the
// progress dialog's Abort) or a script (kill) stops it: it says so, ends with
// the status a shell expects, and leaves no document and no temporary file.
#include <gmock/gmock.h>

#include <filesystem>

#include "bench_models.h"
#include "import_programs.h"
#include "platform/process.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Enough boxes that the import is still writing solids well after the
// first ones are done, and that drawing the saved document takes a while.
constexpr int kBoxes = 300;
constexpr int kDrawnBoxes = 120;

class OvimportStopTest : public ImportProgramTest {
 protected:
  // Neither document, nor any temporary name of ovimport's.
  void ExpectNothingLeft(const fs::path& folder) {
    for (const std::string& name : Listing(folder)) {
      EXPECT_THAT(name, ::testing::Not(HasSubstr(".ovp"))) << name;
      EXPECT_THAT(name, ::testing::Not(HasSubstr(".wrl"))) << name;
      EXPECT_THAT(name, ::testing::Not(HasSubstr(".ovimport"))) << name;
    }
  }
};

// The case once saved as "made ...: assembly document, 684 solids", exit 0.
TEST_F(OvimportStopTest, CtrlCWhileWritingSolidsAbortsWithStatus130AndNoDocument) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(kBoxes));
  SetEnv("OV_UI", "console");  // a person at a terminal: Ctrl-C presses Abort
  const auto child = Start("ovimport", {file, "--out", "out"});
  ASSERT_TRUE(child->Started());
  // Some solids are written (the bar has moved) when the user presses Ctrl-C.
  ASSERT_TRUE(WaitUntil(*child, [&] { return StartedOutput().find("Writing Solids [#") != std::string::npos; }))
      << StartedOutput() << StartedErrors();
  ASSERT_TRUE(child->Send(StopSignal::Interrupt));
  const ChildEnd end = child->Wait();
  EXPECT_EQ(end.exitCode, 130) << StartedErrors();
  EXPECT_THAT(StartedErrors(), HasSubstr("ovimport: aborted by the user; nothing made of " + file));
  EXPECT_THAT(StartedOutput(), ::testing::Not(HasSubstr("made ")));
  ExpectNothingLeft(work_ / "out");
}

// Killed by a script once the part document stands under its temporary
// name: while the server may still be writing it (the platform's own
// temporary beside it), or while the drawing is made.
TEST_F(OvimportStopTest, TerminatedWithTemporariesPendingRemovesThemAndEndsBySigterm) {
  const std::string file = Write("boxes.model", import_bench::BoxesModel(kDrawnBoxes));
  const auto child = Start("ovimport", {file, "--out", "out"});
  ASSERT_TRUE(child->Started());
  const auto pending = [&] {
    for (const std::string& name : Listing(work_ / "out"))
      if (name.starts_with(".ovimport-") && name.ends_with(".ovp")) return true;
    return false;
  };
  ASSERT_TRUE(WaitUntil(*child, pending)) << StartedOutput() << StartedErrors();
  ASSERT_TRUE(child->Send(StopSignal::Terminate));
  const ChildEnd end = child->Wait();
  EXPECT_TRUE(end.terminated) << end.exitCode << StartedErrors();
  EXPECT_THAT(StartedErrors(), HasSubstr("ovimport: terminated; nothing made"));
  ExpectNothingLeft(work_ / "out");
}

}  // namespace
}  // namespace ov::import_test
