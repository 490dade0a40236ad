#pragma once
// The import programs run as a user runs them: every built server registered
// in a private registry, a private working folder, no one at the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catia_files.h"
#include "platform/child_process.h"
#include "testing/outside_tools.h"
#include "testing/temp_registry.h"

namespace ov::import_test {

class ImportProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a program of the build's bin folder (or, given a path, that
  // program) in the working folder.
  testing::ToolRun Run(const std::string& program, const std::vector<std::string>& args);
  // Starts a program of the build's bin folder in the working folder without
  // waiting for it; its streams go to StartedOutput() and StartedErrors().
  std::unique_ptr<ChildProcess> Start(const std::string& program, const std::vector<std::string>& args);
  std::string StartedOutput() const;
  std::string StartedErrors() const;
  // Polls until ready() holds or the child ends; false when it never held.
  static bool WaitUntil(ChildProcess& child, const std::function<bool()>& ready,
                        std::chrono::seconds limit = std::chrono::seconds(120));
  // Writes a file into the working folder; answers its path.
  std::string Write(const std::string& name, const Bytes& bytes);
  std::string Read(const std::filesystem::path& file) const;
  // The names of the files in a folder, sorted.
  static std::vector<std::string> Listing(const std::filesystem::path& folder);

  std::filesystem::path work_;  // the programs' working folder

 private:
  testing::TempRegistry registry_;
  std::filesystem::path previous_;
  std::filesystem::path output_;  // where the programs' streams are caught
  std::string previousUi_;
};

}  // namespace ov::import_test
