/*
 * Tests the table of root directories used by setup scripts: its initial entries with $S and $W
 * placeholders, the rules for expanding $S, $W and %n% inside entries, and the preparation for a
 * run from D<n> environment variables. The fixture fixes the Windows and system folders so each
 * expansion has a known result.
 */
#include <gtest/gtest.h>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "registry_values.h"
#include "root_dirs.h"
#include "testing/temp_registry.h"

namespace ov::setup {
namespace {

class RootDirs : public ::testing::Test {
 protected:
  // In these tests $W expands to C:\WIN and $S to C:\WIN\SYS.
  void SetUp() override { ov::SetWindowsFolders("C:\\WIN", "C:\\WIN\\SYS"); }
  ov::testing::TempRegistry registry_;
};

// Entry 7 stays empty until the registry holds CommonFilesDir; a second InitRootDirTable call
// picks it up.
TEST_F(RootDirs, InitialTableReadsTheCommonFilesFolder) {
  RootDirTable table;
  InitRootDirTable(table);
  EXPECT_EQ(table[0], "$S\\Occache");
  EXPECT_EQ(table[7], "");
  EXPECT_EQ(table[10], "$W");
  EXPECT_EQ(table[11], "$S");
  WriteRegistryString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir",
                      "C:\\Program Files\\Common Files");
  InitRootDirTable(table);
  EXPECT_EQ(table[7], "C:\\Program Files\\Common Files");
}

// Entries are expanded in index order in one pass, and only the first macro in each entry is
// replaced. %n% is replaced only when n is inside the table and entry n is not empty. The inserted
// text is never scanned again. For example, entry 3 is expanded before entry 4 and so gets the raw
// "$W".
TEST_F(RootDirs, MacroRulesTable) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> entries;
    int probe;
    std::string expected;
  } cases[] = {
      {"first $S only", {{2, "$S\\a\\$S"}}, 2, "C:\\WIN\\SYS\\a\\$S"},
      {"$W", {{2, "$W\\Fonts"}}, 2, "C:\\WIN\\Fonts"},
      {"earlier entry already expanded", {{2, "$S"}, {3, "%2%\\x"}}, 3, "C:\\WIN\\SYS\\x"},
      {"later entry taken as it stands", {{3, "%4%\\x"}, {4, "$W"}}, 3, "$W\\x"},
      {"empty entry leaves the macro", {{3, "%9%\\x"}}, 3, "%9%\\x"},
      {"only the first macro", {{2, "A"}, {3, "%2%%2%"}}, 3, "A%2%"},
      {"text after the macro stays", {{2, "A"}, {3, "x%2%y"}}, 3, "xAy"},
      {"number outside the table stays", {{3, "%25%\\x"}}, 3, "%25%\\x"},
      {"percent without number stays", {{2, "A"}, {3, "50% %2%"}}, 3, "50% A"},
      {"substituted text not expanded again", {{2, "%5%"}, {3, "%2%"}}, 3, "%5%"},
  };
  for (const auto& c : cases) {
    RootDirTable table{};
    for (const auto& [index, text] : c.entries) table[static_cast<std::size_t>(index)] = text;
    ExpandRootDirMacros(table);
    EXPECT_EQ(table[static_cast<std::size_t>(c.probe)], c.expected) << c.name;
  }
}

// Entries 0 and 11 become the system folder and entry 1 the Windows folder. Any D<n> of more than
// one character replaces entry n, while "x" leaves "kept". D6's %4% uses the new entry 4, giving
// C:\Orvane\Data.
TEST_F(RootDirs, RunStartSetsSystemEntriesAndTakesLongVariables) {
  ov::SetEnv("D4", "C:\\Orvane");
  ov::SetEnv("D5", "x");  // one character: ignored
  ov::SetEnv("D6", "%4%\\Data");
  RootDirTable table{};
  table[5] = "kept";
  PrepareRootDirsForRun(table);
  ov::UnsetEnv("D4");
  ov::UnsetEnv("D5");
  ov::UnsetEnv("D6");
  EXPECT_EQ(table[0], "C:\\WIN\\SYS");
  EXPECT_EQ(table[1], "C:\\WIN");
  EXPECT_EQ(table[11], "C:\\WIN\\SYS");
  EXPECT_EQ(table[4], "C:\\Orvane");
  EXPECT_EQ(table[5], "kept");
  EXPECT_EQ(table[6], "C:\\Orvane\\Data");
}

}  // namespace
}  // namespace ov::setup
