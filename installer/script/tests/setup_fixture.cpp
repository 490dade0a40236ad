/*
 * Gives each test its own temporary tree standing in for drives C and D, with fixed Windows
 * folders and version and an exit that throws. It also provides helpers that place files and the
 * script and run a session. SetUp must come before MakeFile, WriteScript and Run, because Windows
 * paths map under the root it creates. TearDown leaves that root before deleting it.
 */
#include "setup_fixture.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/files.h"
#include "platform/shell.h"
#include "script_tokens.h"

namespace fs = std::filesystem;

namespace ov::setup::testing {

void SetupFixture::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A random number plus the suite and test names keep separate runs from sharing a folder.
  root_ = (fs::temp_directory_path() /
           ("ov-setup-" + std::to_string(std::random_device{}()) + "-" + info->test_suite_name() + "-" +
             info->name()))
              .string();
  fs::create_directories(fs::path(root_) / "c");
  fs::create_directories(fs::path(root_) / "d");
  previousDirectory_ = fs::current_path().string();
  ov::SetDriveRoot(root_);
  ov::SetWindowsFolders("C:\\WINDOWS", "C:\\WINDOWS\\system32");
  ov::SetOsVersion({5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 2"});
  // Process exit becomes an Exited exception that Run catches, so a script that quits returns its
  // code instead of ending the test binary.
  ov::SetExitHandler([](int code) { throw Exited{code}; });
  fs::create_directories(fs::path(root_) / "c" / "Inst");
  // C:\Inst becomes the current directory, where the default script is written, so a relative
  // script path resolves there.
  fs::current_path(fs::path(root_) / "c" / "Inst");
}

void SetupFixture::TearDown() {
  fs::current_path(previousDirectory_);
  ov::SetExitHandler({});
  fs::remove_all(root_);
}

void SetupFixture::MakeFile(const std::string& path, std::optional<std::pair<DWORD, DWORD>> version,
                            const std::string& date) {
  const auto host = ov::HostPath(path);
  ASSERT_TRUE(host.has_value()) << path;
  fs::create_directories(fs::path(*host).parent_path());
  std::ofstream out(*host, std::ios::binary);
  out << "binary of " << path;
  if (version) out << ov::MakeVersionBlob({version->first, version->second});
  out.close();
  // Every file gets a last-write time; a date that does not parse fails the test.
  const auto time = ParseScriptFileTime(date);
  ASSERT_TRUE(time.has_value()) << date;
  ASSERT_TRUE(ov::SetLastWriteTime(path, *time));
}

void SetupFixture::WriteScript(const std::string& text, const std::string& path) {
  const auto host = ov::HostPath(path);
  ASSERT_TRUE(host.has_value());
  fs::create_directories(fs::path(*host).parent_path());
  std::ofstream(*host, std::ios::binary) << text;
}

std::optional<int> SetupFixture::Run(SetupSession& session, bool real) {
  try {
    session.RunSetupScript(real);
  } catch (const Exited& exited) {
    return exited.code;
  }
  return std::nullopt;
}

SetupOptions SetupFixture::Options() const {
  SetupOptions options;
  options.scriptPath = "C:\\Inst\\setup.iov";
  return options;
}

}  // namespace ov::setup::testing
