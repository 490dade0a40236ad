#pragma once
// Points the registry (OV_REGISTRY) at a fresh file in a private temporary
// folder for the life of the object, and restores the previous setting after.
#include <optional>
#include <string>
#include <vector>

namespace ov::testing {

class TempRegistry {
 public:
  TempRegistry();
  ~TempRegistry();
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::string& path() const { return path_; }
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  std::string path_;
  std::optional<std::string> previous_;
};

// The folder that holds the built programs and servers (OV_BIN_DIR).
std::string BinDir();
// Runs a program with arguments, no shell; answers its exit status (-1 when it
// could not start). Output goes to the test's own output.
int RunProgram(const std::string& program, const std::vector<std::string>& args);

// Registers a server of the build's bin folder (regsvr32 /s); regsvr32's exit code.
int RegisterServer(const std::string& moduleFile);

}  // namespace ov::testing
