// A program stopped by SIGINT or SIGTERM removes the names it registered,
// says why, and ends by that signal; a hold defers the stop to its end.
#include "platform/stop_signals.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_registry.h"

namespace ov {
namespace {

namespace fs = std::filesystem;

class StopSignalsTest : public ::testing::Test {
 protected:
  // The stopped process is a fork of this one, so it sees the same files.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
  fs::path Touch(const std::string& name) {
    const fs::path path = fs::path(folder_.folder()) / name;
    std::ofstream(path) << "under way";
    return path;
  }
  testing::TempRegistry folder_;  // a private folder that goes with the test
};

// Registers the pending file and the kept one (registered, then released),
// then is stopped by the signal.
void StopWhileWriting(const fs::path& pending, const fs::path& kept, int signal) {
  CatchStopSignals("test: aborted by the user\n", "test: terminated\n");
  { const RemovedOnStop released(kept.string()); }
  const RemovedOnStop registered(pending.string());
  std::raise(signal);
}

TEST_F(StopSignalsTest, InterruptRemovesThePendingNamesSaysSoAndEndsByTheSignal) {
  const fs::path pending = Touch("doc.ovp.tmp");
  const fs::path kept = Touch("doc.ovp");
  EXPECT_EXIT(StopWhileWriting(pending, kept, SIGINT), ::testing::KilledBySignal(SIGINT),
              "^test: aborted by the user\n$");
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(StopSignalsTest, TerminateRemovesThePendingNamesAndSaysItsOwnNote) {
  const fs::path pending = Touch("doc.wrl.tmp");
  const fs::path kept = Touch("doc.wrl");
  EXPECT_EXIT(StopWhileWriting(pending, kept, SIGTERM), ::testing::KilledBySignal(SIGTERM), "^test: terminated\n$");
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_TRUE(fs::exists(kept));
}

// The signal comes inside the hold: the work after it is done, and the stop
// follows when the hold ends.
void StopDuringHold(const fs::path& pending, const fs::path& done) {
  CatchStopSignals("", "test: terminated\n");
  const RemovedOnStop registered(pending.string());
  {
    const StopSignalsHeld held;
    std::raise(SIGTERM);
    std::ofstream(done) << "finished under the hold";
  }
  std::ofstream(done.string() + ".after") << "never";
}

TEST_F(StopSignalsTest, AHoldDefersTheStopToItsEnd) {
  const fs::path pending = Touch("doc.ovp.tmp");
  const fs::path done = fs::path(folder_.folder()) / "done";
  EXPECT_EXIT(StopDuringHold(pending, done), ::testing::KilledBySignal(SIGTERM), "test: terminated");
  EXPECT_TRUE(fs::exists(done));
  EXPECT_FALSE(fs::exists(done.string() + ".after"));
  EXPECT_FALSE(fs::exists(pending));
}

// Names registered and let go from several threads at once (documents saved
// on threads of their own), then a stop: the list is whole, and the name
// still registered goes.
void StopAfterThreadsRegistered(const fs::path& pending) {
  CatchStopSignals("test: aborted by the user\n", "");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 2000; ++i) const RemovedOnStop name("never-" + std::to_string(t) + "-" + std::to_string(i));
    });
  const RemovedOnStop registered(pending.string());
  for (auto& thread : threads) thread.join();
  std::raise(SIGINT);
}

TEST_F(StopSignalsTest, NamesRegisteredFromManyThreadsKeepTheListWhole) {
  const fs::path pending = Touch("doc.ovp.tmp");
  EXPECT_EXIT(StopAfterThreadsRegistered(pending), ::testing::KilledBySignal(SIGINT), "^test: aborted by the user\n$");
  EXPECT_FALSE(fs::exists(pending));
}

}  // namespace
}  // namespace ov
