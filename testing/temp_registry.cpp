#include "testing/temp_registry.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/library.h"
#include "platform/process.h"

namespace ov::testing {

TempRegistry::TempRegistry() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    auto candidate = base / ("ovreg-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) folder_ = candidate.string();
  }
  if (folder_.empty()) throw std::runtime_error("cannot create a temporary folder");
  path_ = folder_ + "/registry.reg";
  if (HasEnv("OV_REGISTRY")) previous_ = GetEnv("OV_REGISTRY");
  SetEnv("OV_REGISTRY", path_);
}

TempRegistry::~TempRegistry() {
  if (previous_)
    SetEnv("OV_REGISTRY", *previous_);
  else
    UnsetEnv("OV_REGISTRY");
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// OV_BIN_DIR when set (CTest sets it), else the folder of the test program
// itself: every program and server of the build lands in that one folder, so
// a test run by hand finds them too.
std::string BinDir() {
  if (HasEnv("OV_BIN_DIR")) return GetEnv("OV_BIN_DIR");
  static const std::string own = [] {
    const std::string program = ModulePathOf(reinterpret_cast<const void*>(&BinDir));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string(".") : program.substr(0, slash);
  }();
  return own;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return RunProcess(program, args);
}

int RegisterServer(const std::string& moduleFile) {
  return RunProgram(BinDir() + "/regsvr32", {"/s", BinDir() + "/" + moduleFile});
}

}  // namespace ov::testing
