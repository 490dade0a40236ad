/*
 * Locates outside programs and runs them with their output caught in files, handing back the exit
 * code and both files' contents.
 */
#include "testing/outside_tools.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/process.h"

namespace ov::testing {

namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string FindTool(const std::string& name) { return FindProgram(name); }

// Debian's own interpreter first: a python3 earlier in PATH (pyenv, a
// virtual environment) may lack the distribution's modules.
std::string FindPythonWith(const std::string& module) {
  // A candidate counts only if it can import the module; both of its streams go to /dev/null.
  for (const std::string candidate : {"/usr/bin/python3", "python3"}) {
    const std::string path = FindProgram(candidate);
    if (!path.empty() && RunProcessToFiles(path, {"-c", "import " + module}, "/dev/null", "/dev/null") == 0)
      return path;
  }
  return {};
}

ToolRun RunTool(const std::string& program, const std::vector<std::string>& args, const std::string& folder) {
  // The names are fixed, so each run in the same folder overwrites the last run's files.
  const std::filesystem::path out = std::filesystem::path(folder) / "tool-output.txt";
  const std::filesystem::path err = std::filesystem::path(folder) / "tool-errors.txt";
  ToolRun run;
  run.exitCode = RunProcessToFiles(program, args, out.string(), err.string());
  run.output = Contents(out);
  run.errors = Contents(err);
  return run;
}

}  // namespace ov::testing
