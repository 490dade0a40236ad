/*
 * Sets up and serves the fixture. SetUp gives each test a private copy of the build's import
 * registry, sets OV_UI to unattended, makes a work folder and a streams folder beside the
 * registry, and moves into the work folder; TearDown undoes the folder change and OV_UI. Programs
 * run there have their streams caught under the streams folder, so Listing of an output folder
 * shows only what they wrote.
 */
#include "import_programs.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/process.h"

namespace ov::import_test {

namespace fs = std::filesystem;

void ImportProgramTest::SetUp() {
  // Overwriting is needed because the registry's path may already exist when the copy is made.
  fs::copy_file(OV_IMPORT_REGISTRY, registry_.path(), fs::copy_options::overwrite_existing);
  previousUi_ = GetEnv("OV_UI");
  SetEnv("OV_UI", "unattended");
  work_ = fs::path(registry_.folder()) / "work";
  output_ = fs::path(registry_.folder()) / "streams";
  fs::create_directories(work_);
  fs::create_directories(output_);
  // The folder is saved before moving, and TearDown restores it first of all.
  previous_ = fs::current_path();
  fs::current_path(work_);
}

void ImportProgramTest::TearDown() {
  fs::current_path(previous_);
  // An empty saved value counts as unset, so OV_UI is removed rather than set to an empty string.
  if (previousUi_.empty())
    UnsetEnv("OV_UI");
  else
    SetEnv("OV_UI", previousUi_);
}

testing::ToolRun ImportProgramTest::Run(const std::string& program, const std::vector<std::string>& args) {
  // A bare name such as "ovimport" becomes BinDir()/ovimport; anything with a slash, such as an
  // absolute path, is run as given.
  const bool named = program.find('/') == std::string::npos;
  return testing::RunTool(named ? testing::BinDir() + "/" + program : program, args, output_.string());
}

std::unique_ptr<ChildProcess> ImportProgramTest::Start(const std::string& program,
                                                       const std::vector<std::string>& args) {
  return std::make_unique<ChildProcess>(testing::BinDir() + "/" + program, args, (output_ / "started.out").string(),
                                        (output_ / "started.err").string());
}

std::string ImportProgramTest::StartedOutput() const { return Read(output_ / "started.out"); }

std::string ImportProgramTest::StartedErrors() const { return Read(output_ / "started.err"); }

bool ImportProgramTest::WaitUntil(ChildProcess& child, const std::function<bool()>& ready,
                                  std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    // Once the child has ended, ready() is asked one last time, so output written just before it
    // exited still counts.
    if (child.Ended()) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::string ImportProgramTest::Write(const std::string& name, const Bytes& bytes) {
  const fs::path path = work_ / name;
  WriteFile(path.string(), bytes);
  return path.string();
}

std::string ImportProgramTest::Read(const fs::path& file) const {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ImportProgramTest::Listing(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code missing;
  // The error code makes a missing folder yield an empty listing instead of throwing.
  for (const auto& entry : fs::directory_iterator(folder, missing)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ov::import_test
