/*
 * Tests the platform's time conversions and file-data helpers. SystemTimeToFileTime is checked
 * against known tick counts, last-write times must round-trip, and the version-blob reader is run
 * on fixture files and on the platform library itself. The FileData fixture gives each process its
 * own temporary folder and removes it after every test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "platform/library.h"

namespace fs = std::filesystem;

namespace {

// Joins a FILETIME's two halves into one 64-bit count of 100-nanosecond ticks, high half first, so
// expected values can be written as single numbers.
ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

TEST(SystemTimeToFileTime, Table) {
  struct Case {
    SYSTEMTIME time;
    bool ok;
    ULONGLONG ticks;
  } cases[] = {
      {{1601, 1, 0, 1, 0, 0, 0, 0}, true, 0},
      {{1970, 1, 0, 1, 0, 0, 0, 0}, true, 116444736000000000ULL},
      {{2000, 2, 0, 29, 12, 30, 0, 0}, true, 125963010000000000ULL},
      {{2001, 2, 0, 29, 0, 0, 0, 0}, false, 0},
      {{2001, 13, 0, 1, 0, 0, 0, 0}, false, 0},
      {{1600, 12, 0, 31, 0, 0, 0, 0}, false, 0},
      {{2001, 1, 0, 1, 24, 0, 0, 0}, false, 0},
  };
  // The rejected cases are 29 February in a non-leap year, month 13, a year before 1601 and hour
  // 24. Their ticks are not checked.
  for (const auto& c : cases) {
    FILETIME ft{};
    EXPECT_EQ(SystemTimeToFileTime(&c.time, &ft) == TRUE, c.ok) << c.time.wYear << "-" << c.time.wMonth;
    if (c.ok) {
      EXPECT_EQ(Ticks(ft), c.ticks) << c.time.wYear;
    }
  }
  // a has the larger low half but b has the larger high half, so the high half must decide and a
  // sorts first.
  FILETIME a{1, 0}, b{0, 1};
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

class FileData : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("ov-filedata-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(FileData, LastWriteTimeRoundTrips) {
  const auto file = (folder_ / "a.dll").string();
  std::ofstream(file) << "x";
  SYSTEMTIME st{2004, 5, 0, 6, 7, 8, 0, 0};
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  ASSERT_TRUE(ov::SetLastWriteTime(file, ft));
  auto back = ov::LastWriteTime(file);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(Ticks(*back), Ticks(ft));
  EXPECT_FALSE(ov::LastWriteTime((folder_ / "missing").string()).has_value());
}

TEST_F(FileData, VersionBlobsInFixturesAndThePlatform) {
  const auto file = (folder_ / "v.dll").string();
  // The blob sits between other bytes and is followed by a second one, so the reader must search
  // the content and take the first marker it finds.
  std::ofstream(file, std::ios::binary) << "header" << ov::MakeVersionBlob({0x00020005, 0x00030004}) << "tail"
                                        << ov::MakeVersionBlob({9, 9});
  auto version = ov::ReadFileVersion(file);
  ASSERT_TRUE(version.has_value());
  EXPECT_EQ(version->mostSignificant, 0x00020005u);
  EXPECT_EQ(version->leastSignificant, 0x00030004u);

  std::ofstream((folder_ / "plain.dll").string()) << "no version here";
  EXPECT_FALSE(ov::ReadFileVersion((folder_ / "plain.dll").string()).has_value());
  // A truncated blob must read as no version rather than be read past its end.
  std::ofstream((folder_ / "cut.dll").string(), std::ios::binary) << ov::MakeVersionBlob({1, 2}).substr(0, 20);
  EXPECT_FALSE(ov::ReadFileVersion((folder_ / "cut.dll").string()).has_value());

  // The library's own file is found from the address of one of its functions, and it must carry
  // the same version that PlatformVersion reports.
  const auto platform = ov::ReadFileVersion(ov::ModulePathOf(reinterpret_cast<const void*>(&ov::PlatformVersion)));
  ASSERT_TRUE(platform.has_value());
  EXPECT_EQ(platform->mostSignificant, ov::PlatformVersion().mostSignificant);
  EXPECT_EQ(platform->leastSignificant, ov::PlatformVersion().leastSignificant);
  EXPECT_EQ(ov::PlatformVersion().mostSignificant, 0x00010000u);
}

}  // namespace
