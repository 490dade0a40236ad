// Text, path, file-search and number helpers.
#include <gtest/gtest.h>

#include <string>

#include "platform/process.h"
#include "toolkit/file_utils.h"
#include "toolkit/number_utils.h"
#include "toolkit/text_utils.h"
#include "toolkit_test_support.h"

namespace {

// One split_path expectation: the four parts and the mask it returns.
struct SplitCase {
  const char* path;
  const char* device;
  const char* directory;
  const char* name;
  const char* extension;
  int mask;
};

TEST(SplitPath, GivesEachPartAndItsMask) {
  // The mask adds 1 for a device, 2 for a directory, 8 for an extension and always 4 for the name,
  // even an empty one: "dir/a.b.c" gives 2+4+8 = 14 and "C:\\" gives 1+2+4 = 7. The last dot
  // starts the extension, and where a backslash appears the directory ends there, leaving a later
  // '/' in the name.
  const SplitCase cases[] = {
      {"A:dir\\sub\\file.ext", "A:", "dir\\sub\\", "file", ".ext", 15},
      {"file", "", "", "file", "", 4},
      {"dir/a.b.c", "", "dir/", "a.b", ".c", 14},
      {"a/b\\c/d.e", "", "a/b\\", "c/d", ".e", 14},
      {":x.y", "", "", ":x", ".y", 12},
      {"/file", "", "/", "file", "", 6},
      {"C:\\", "C:", "\\", "", "", 7},
      {"", "", "", "", "", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Every buffer starts non-empty, so the checks show that absent parts are written as empty
    // text rather than left alone.
    char device[32] = "stale", directory[32] = "stale", name[32] = "stale", extension[32] = "stale";
    EXPECT_EQ(ov::split_path(c.path, device, directory, name, extension), c.mask);
    EXPECT_STREQ(device, c.device);
    EXPECT_STREQ(directory, c.directory);
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(extension, c.extension);
    // Null buffers are accepted and the mask is the same.
    EXPECT_EQ(ov::split_path(c.path, nullptr, nullptr, nullptr, nullptr), c.mask);
  }
}

TEST(FindFileInDirs, TriesTheEntriesInOrder) {
  ov::toolkit_test::TempFolder folder;
  const std::string present = folder.Write("config.qfg", "[X]\n");
  ov::SetEnv("OV_TOOLKIT_TEST_DIR", folder.Path(""));  // ends in '/'
  ov::SetEnv("OV_TOOLKIT_TEST_BARE", present.substr(0, present.rfind('/')));
  ov::UnsetEnv("OV_TOOLKIT_TEST_UNSET");
  char found[512] = "";

  // An empty entry tries the bare name in the working folder; a '*' entry names an environment
  // variable whose value is a folder.
  EXPECT_EQ(ov::find_file_in_dirs(found, "config.qfg", "", nullptr, "*OV_TOOLKIT_TEST_DIR"), 1);
  EXPECT_EQ(found, present) << "the bare name is not in the working folder; the variable's folder is";
  // The unset variable is passed over and the next entry is tried.
  EXPECT_EQ(ov::find_file_in_dirs(found, "config.qfg", "*OV_TOOLKIT_TEST_UNSET", "*OV_TOOLKIT_TEST_BARE", nullptr), 1);
  EXPECT_EQ(found, present) << "a '/' is put between a folder and the name";
  EXPECT_EQ(ov::find_file_in_dirs(found, "other.qfg", present.c_str(), nullptr, nullptr), 1);
  EXPECT_EQ(found, present) << "any other entry is a whole path";
  // No entry holds the file, so the result is 0.
  EXPECT_EQ(ov::find_file_in_dirs(found, "absent.qfg", "", "*OV_TOOLKIT_TEST_DIR", nullptr), 0);
  ov::UnsetEnv("OV_TOOLKIT_TEST_DIR");
  ov::UnsetEnv("OV_TOOLKIT_TEST_BARE");
}

TEST(TextHelpers, TrimKeepsTheFirstCharacterAndOnlyTheEmptyTextIsBlank) {
  const std::pair<const char*, const char*> trims[] = {
      {"abc   ", "abc"}, {" ", " "}, {"   ", " "}, {"", ""}, {" a b ", " a b"},
  };
  for (const auto& [text, trimmed] : trims) {
    // Trimming writes into the text, so each case works on its own copy.
    std::string copy = text;
    ov::trim_trailing_blanks(copy.data());
    EXPECT_STREQ(copy.c_str(), trimmed) << '"' << text << '"';
  }
  EXPECT_EQ(ov::is_blank(""), 1);
  EXPECT_EQ(ov::is_blank(" "), 0);
  EXPECT_EQ(ov::is_blank("x"), 0);
}

TEST(TextHelpers, InsertSortedCharKeepsTheOrder) {
  const struct {
    const char* sorted;
    char c;
    const char* expected;
  } cases[] = {
      {"bdf", 'c', "bcdf"}, {"bdf", 'a', "abdf"}, {"bdf", 'z', "bdfz"},
      {"bdf", 'd', "bddf"}, {"", 'q', "q"},       {"ab", '\xE9', "\xE9" "ab"},  // signed: 0xE9 is below 'a'
  };
  for (const auto& c : cases) {
    // The zeroed buffer already holds the terminator one past the shifted text.
    char buffer[8] = {};
    std::string(c.sorted).copy(buffer, 7);
    ov::insert_sorted_char(buffer, static_cast<int>(std::string(c.sorted).size()), c.c);
    EXPECT_STREQ(buffer, c.expected) << c.sorted << " + " << c.c;
  }
}

TEST(NumberHelpers, KeepTheToolkitsConstantsAndFormats) {
  EXPECT_EQ(ov::scale_pow10(1.5, 3), 1500.0);
  EXPECT_EQ(ov::scale_pow10(2.0, 0), 2.0);
  EXPECT_DOUBLE_EQ(ov::scale_pow10(25.0, -2), 0.25);
  // Exact comparison pins these constants to the last bit.
  EXPECT_EQ(ov::deg_to_rad(1.0), 0.017453292519943278);
  EXPECT_EQ(ov::rad_to_deg(1.0), 57.29577951308239);
  char buffer[16];
  // The lowest 32-bit value is written as a sum since 2147483648 alone does not fit in an int.
  EXPECT_STREQ(ov::format_long(-2147483647 - 1, buffer), "-2147483648");
  // format_int returns the number of characters it wrote.
  EXPECT_EQ(ov::format_int(12345, buffer), 5);
  EXPECT_STREQ(buffer, "12345");
}

}  // namespace
