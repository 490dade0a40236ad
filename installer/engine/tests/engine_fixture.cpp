/*
 * Gives each engine test its own drive tree under the system temporary folder. It points the
 * platform layer, and the programs the engine starts, at that tree, and restores the environment
 * afterwards. SetUp installs the built regsvr32 into the system folder and records the built
 * registration tool in App Paths, so the engine finds both by its usual lookups. It also creates
 * the shared-counts key that SharedCount and SetSharedCount open. The file helpers take drive
 * paths and translate them through Host.
 */
#include "engine_fixture.h"

#include <fstream>
#include <random>
#include <sstream>

#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "shared_files.h"

namespace fs = std::filesystem;

namespace ov::setup::testing {

void EngineFixture::SetUp() {
  // A random number names the folder, so separate runs get separate trees.
  root_ = fs::temp_directory_path() / ("ov-engine-" + std::to_string(std::random_device{}()));
  fs::create_directories(root_ / "c" / "WINDOWS" / "system32");
  ov::SetDriveRoot(root_.string());
  ov::SetWindowsFolders("C:\\WINDOWS", "C:\\WINDOWS\\system32");
  // The programs the engine starts see the same drives and folders.
  hadDrive_ = ov::HasEnv("OV_DRIVE_ROOT");
  previousDrive_ = ov::GetEnv("OV_DRIVE_ROOT");
  ov::SetEnv("OV_DRIVE_ROOT", root_.string());
  previousPath_ = ov::GetEnv("PATH");
  // BinDir comes first, so the built helpers are found before any others when a program is started
  // by bare name.
  ov::SetEnv("PATH", ov::testing::BinDir() + ":" + previousPath_);
  // Sleeps requested through the platform layer are recorded in pauses_ instead of waited.
  ov::SetSleeper([this](DWORD ms) { pauses_.push_back(ms); });
  InstallBuilt("regsvr32", "C:\\WINDOWS\\system32\\regsvr32.exe");
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\OVReg.exe", 0,
                            nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The stored size counts the terminating null, as REG_SZ data holds it.
  const std::string ovreg = ov::testing::BinDir() + "/ovreg";
  RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(ovreg.c_str()),
                 static_cast<DWORD>(ovreg.size() + 1));
  RegCloseKey(key);
}

void EngineFixture::TearDown() {
  // SetUp's changes are undone. remove_all takes an error_code, so a failed cleanup does not throw
  // out of TearDown.
  ov::SetSleeper({});
  ov::SetEnv("PATH", previousPath_);
  if (hadDrive_) {
    ov::SetEnv("OV_DRIVE_ROOT", previousDrive_);
  } else {
    ov::UnsetEnv("OV_DRIVE_ROOT");
  }
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string EngineFixture::Host(const std::string& path) const {
  const auto host = ov::HostPath(path);
  // EXPECT rather than ASSERT: the test is marked failed but goes on, and the later file operation
  // on an empty path then fails too.
  EXPECT_TRUE(host.has_value()) << path;
  return host.value_or("");
}

void EngineFixture::MakeFile(const std::string& path, const std::string& text,
                             std::optional<std::pair<DWORD, DWORD>> version) {
  const fs::path host = Host(path);
  fs::create_directories(host.parent_path());
  std::ofstream out(host, std::ios::binary);
  out << text;
  // The version blob follows the text, which is why tests compare only the start of such files.
  if (version) out << ov::MakeVersionBlob({version->first, version->second});
}

void EngineFixture::InstallBuilt(const std::string& builtName, const std::string& path) {
  const fs::path host = Host(path);
  fs::create_directories(host.parent_path());
  fs::copy_file(fs::path(ov::testing::BinDir()) / builtName, host, fs::copy_options::overwrite_existing);
}

std::string EngineFixture::Read(const std::string& path) const {
  std::ifstream in(Host(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EngineFixture::KeyExists(HKEY root, const std::string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

std::optional<DWORD> EngineFixture::SharedCount(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD count = 0;
  DWORD size = sizeof count;
  DWORD type = 0;
  // The buffer holds exactly one DWORD, so a longer value fails the query, and both that failure
  // and a non-DWORD type answer nullopt.
  const LONG result = RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_DWORD) return std::nullopt;
  return count;
}

void EngineFixture::SetSharedCount(const std::string& path, DWORD count) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
  // The result is not checked; a failed write shows up later as an unexpected count.
  RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  RegCloseKey(key);
}

}  // namespace ov::setup::testing
