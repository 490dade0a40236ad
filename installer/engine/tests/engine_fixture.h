#pragma once
// A sandbox system for the engine: drive C: in a fresh folder (also for the
// programs the engine starts), a scratch registry with the system's
// shared-file key, regsvr32 in the system folder, regedit on PATH, OVReg
// recorded in the registry, the scripted user and pauses that only count.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "file_lists.h"
#include "platform/registry.h"
#include "platform/wintypes.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::setup::testing {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file at a Windows path, its folders made, with a version when given.
  void MakeFile(const std::string& path, const std::string& text = "content",
                std::optional<std::pair<DWORD, DWORD>> version = {});
  // A built program or server copied to a Windows path.
  void InstallBuilt(const std::string& builtName, const std::string& path);
  std::string Read(const std::string& path) const;
  std::string Host(const std::string& path) const;

  static bool KeyExists(HKEY root, const std::string& subKey);
  static std::optional<DWORD> SharedCount(const std::string& path);
  static void SetSharedCount(const std::string& path, DWORD count);

  std::filesystem::path root_;
  std::string previousPath_;
  std::string previousDrive_;
  bool hadDrive_ = false;
  std::vector<DWORD> pauses_;
  ov::testing::TempRegistry registry_;
  ov::testing::UiScript ui_;
};

// The steps an engine run advanced to.
struct StepLog {
  std::vector<int> steps;
  StepAdvance Advance() {
    return [this](int step) { steps.push_back(step); };
  }
};

}  // namespace ov::setup::testing
