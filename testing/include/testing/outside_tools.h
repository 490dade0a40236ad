#pragma once
// Running the independent readers that interop tests hand this system's
// output to (tovrmlx3d, python3 with olefile). A test that needs a reader the
// machine lacks skips itself:
//
//   const std::string tool = ov::testing::FindTool("tovrmlx3d");
//   if (tool.empty()) GTEST_SKIP() << "tovrmlx3d is not installed";
//   const auto run = ov::testing::RunTool(tool, {"model.wrl"}, folder);
//   EXPECT_EQ(run.errors, "");
#include <string>
#include <vector>

namespace ov::testing {

// The program's path, or empty when it is not installed.
std::string FindTool(const std::string& name);

// A python 3 interpreter that can import the module named, or empty.
std::string FindPythonWith(const std::string& module);

struct ToolRun {
  int exitCode = -1;   // -1: it could not start or did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs program with args, its two output streams caught in files in folder.
ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& folder);

}  // namespace ov::testing
