/*
 * Tests how Windows paths map onto the host. Drive letters become folders under a drive root,
 * backslashes become slashes, and names match existing entries regardless of case, while symbolic
 * links, UNC paths and bad drive letters name nothing. DriveFixture gives each test its own root,
 * holding a C: with Program Files\App\Readme.TXT and a link out to D:. Wildcard listings, the case
 * lookup's cache staying current, the current directory in Windows form and the wildcard matcher
 * are covered too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

class DriveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name is part of the root, so tests within one process never share a drive.
    root_ = fs::temp_directory_path() / ("ov-drives-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "c" / "Program Files" / "App");
    std::ofstream(root_ / "c" / "Program Files" / "App" / "Readme.TXT") << "x";
    fs::create_directories(root_ / "d" / "elsewhere");
    // C:\Link is a symbolic link to a folder on D:, which every lookup through it must refuse.
    fs::create_directory_symlink(root_ / "d" / "elsewhere", root_ / "c" / "Link");
    ov::SetDriveRoot(root_.string());
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Host(const std::string& rel) const { return (root_ / rel).string(); }
  fs::path root_;
};

TEST_F(DriveFixture, TranslatesDriveLettersSeparatorsAndCase) {
  struct Case {
    const char* windows;
    const char* host;  // relative to the drive root
  } cases[] = {
      {"C:\\Program Files\\App\\Readme.TXT", "c/Program Files/App/Readme.TXT"},
      {"c:/program files/app/readme.txt", "c/Program Files/App/Readme.TXT"},
      {"C:\\PROGRAM FILES\\App\\New\\file.dll", "c/Program Files/App/New/file.dll"},
      {"C:\\Program Files\\..\\..\\..\\x", "c/x"},  // never above the drive's folder
      {"C:\\", "c"},
  };
  // Names that exist take their on-disk case, while names that do not keep the case given, as
  // New\file.dll shows. '..' stops at the drive's folder.
  for (const auto& c : cases) {
    EXPECT_EQ(ov::HostPath(c.windows), Host(c.host)) << c.windows;
  }
}

TEST_F(DriveFixture, NamesNothingThroughLinksOrUncOrBadDrives) {
  // An empty path names nothing as well.
  for (const char* path : {"C:\\Link", "C:\\link\\file", "\\\\server\\share\\x", "1:\\x", ""}) {
    EXPECT_FALSE(ov::HostPath(path).has_value()) << path;
  }
  EXPECT_FALSE(ov::PathExists("C:\\Link"));
  EXPECT_TRUE(ov::PathExists("C:\\program files\\APP"));
  EXPECT_TRUE(ov::IsDirectoryPath("C:\\program files\\APP"));
  EXPECT_FALSE(ov::IsDirectoryPath("C:\\program files\\APP\\readme.txt"));
}

TEST_F(DriveFixture, ListsWithWildcardsLeavingLinksOut) {
  std::ofstream(root_ / "c" / "Program Files" / "App" / "other.dll") << "y";
  auto all = ov::ListDirectory("C:\\", "*");
  ASSERT_TRUE(all.has_value());
  std::vector<std::string> names;
  for (const auto& e : *all) names.push_back(e.name);
  // The link is left out, and the two dot entries come first.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "Program Files"}));
  auto txt = ov::ListDirectory("C:\\Program Files\\App", "*.txt");
  ASSERT_TRUE(txt.has_value());
  ASSERT_EQ(txt->size(), 1u);
  EXPECT_EQ((*txt)[0].name, "Readme.TXT");
  EXPECT_FALSE((*txt)[0].isDirectory);
  EXPECT_FALSE(ov::ListDirectory("C:\\Nowhere").has_value());
  EXPECT_FALSE(ov::ListDirectory("C:\\Link").has_value());
}

// The lookup keeps a folder's names between calls; whatever changes the folder
// afterwards, by this process or another, must still be seen.
TEST_F(DriveFixture, CaseLookupSeesEntriesMadeAfterTheFolderWasListed) {
  const fs::path app = root_ / "c" / "Program Files" / "App";
  // settle backdates the folder's time by an hour, so any later change to the folder visibly moves
  // its time.
  const auto settle = [&] { fs::last_write_time(app, fs::file_time_type::clock::now() - std::chrono::hours(1)); };
  settle();
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\NEW.txt"), Host("c/Program Files/App/NEW.txt"));  // listed

  // Made with no notice to the lookup; it must be found because the folder's time changed.
  std::ofstream(app / "Made.Elsewhere") << "z";  // not noted: the folder's time moves
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\made.elsewhere"), Host("c/Program Files/App/Made.Elsewhere"));

  settle();
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\other"), Host("c/Program Files/App/other"));  // listed again
  std::ofstream(app / "Saved.Doc") << "d";
  // NoteEntryCreated tells the lookup about an entry this process made.
  ov::NoteEntryCreated(Host("c/Program Files/App/Saved.Doc"));
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\SAVED.DOC"), Host("c/Program Files/App/Saved.Doc"));
  // A folder made by CreateDirectoryPath must be known to the lookup too.
  ASSERT_TRUE(ov::CreateDirectoryPath("C:\\Program Files\\App\\Sub"));
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\sub\\x"), Host("c/Program Files/App/Sub/x"));

  // After removal the given case comes back unchanged, so the cache must drop the name.
  fs::remove(app / "Made.Elsewhere");
  EXPECT_EQ(ov::HostPath("C:\\Program Files\\App\\made.elsewhere"), Host("c/Program Files/App/made.elsewhere"));
}

TEST_F(DriveFixture, CurrentDirectoryInWindowsForm) {
  const auto before = fs::current_path();
  fs::current_path(root_ / "c" / "Program Files");
  EXPECT_EQ(ov::CurrentDirectory(), "C:\\Program Files");
  // A relative path resolves against the current directory.
  EXPECT_EQ(ov::HostPath("App\\readme.txt"), Host("c/Program Files/App/Readme.TXT"));
  fs::current_path(before);
}

TEST(Wildcard, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"OVGeom.dll", "ov*", true}, {"ovgeom.dll", "OV*", true}, {"geom.dll", "ov*", false}, {"", "*", true},
      {"abc", "a?c", true},        {"abc", "a*b*c*", true},     {"abc", "*d", false},       {"ab", "abc", false},
      {"aaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
  };
  // The long all-'a' text ending in 'b', matched against six stars and a 'c', must fail. Its shape
  // is the one that makes naive backtracking try many placements of the stars.
  for (const auto& c : cases) EXPECT_EQ(ov::MatchesWildcard(c.text, c.pattern), c.match) << c.text << " " << c.pattern;
}

}  // namespace
