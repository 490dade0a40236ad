#pragma once
// A drive tree in a temporary folder, a fixed system, a scratch registry, the
// scripted user interface and an exit that throws, for running setup scripts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "file_lists.h"
#include "platform/process.h"
#include "setup_session.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::setup::testing {

// What ExitProcess throws in these tests.
struct Exited {
  int code;
};

// Records what the interpreter hands the engine in a real run.
class RecordingEngine : public FileQueueEngine {
 public:
  void ProcessFileQueues(const FileLists& lists, bool testMode, const StepAdvance& advance) override {
    calls.push_back({lists, testMode});
    for (int step : {5, 6, 7}) advance(step);
  }
  struct Call {
    FileLists lists;
    bool testMode;
  };
  std::vector<Call> calls;
};

class SetupFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file at a Windows path, its folders made; with a version blob when given
  // and its last-write time set from a script date when given.
  void MakeFile(const std::string& path, std::optional<std::pair<DWORD, DWORD>> version = {},
                const std::string& date = "2004/01/01-00:00");
  void WriteScript(const std::string& text, const std::string& path = "C:\\Inst\\setup.iov");
  // Runs the script written last; an exit raised by the run is answered as its code.
  std::optional<int> Run(SetupSession& session, bool real);
  SetupOptions Options() const;

  std::string root_;
  std::string previousDirectory_;
  ov::testing::TempRegistry registry_;
  ov::testing::UiScript ui_;
  RecordingEngine engine_;
};

}  // namespace ov::setup::testing
