#include "testing/temp_registry.h"

#include <filesystem>
#include <random>
#include <stdexcept>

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

std::string BinDir() {
  if (!HasEnv("OV_BIN_DIR")) throw std::runtime_error("OV_BIN_DIR is not set; run the tests through ctest");
  return GetEnv("OV_BIN_DIR");
}

int RunProgram(const std::string& program, const std::vector<std::string>& args) {
  return RunProcess(program, args);
}

int RegisterServer(const std::string& moduleFile) {
  return RunProgram(BinDir() + "/regsvr32", {"/s", BinDir() + "/" + moduleFile});
}

}  // namespace ov::testing
