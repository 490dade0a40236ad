// The regedit program: imports in one transaction, exports a key or everything,
// and refuses malformed files without touching the registry.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/registry_tree.h"
#include "registry_test_files.h"
#include "testing/temp_registry.h"

namespace {

using ov::RegistryTree;
using ov::registry_test::CurrentRegistry;
using ov::registry_test::FileText;
using ov::registry_test::WriteText;
using ov::testing::RunProgram;

// Each test gets its own temporary registry, and regedit's output and error files go in that
// registry's folder.
class RegeditTest : public ::testing::Test {
 protected:
  std::string File(const char* name) const { return temp_.folder() + "/" + name; }

  // Runs regedit with no terminal, its output and errors kept in files.
  int Regedit(const std::string& arguments) {
    // The arguments are pasted into a shell command as they are, so callers put paths in single
    // quotes. Stdin comes from /dev/null, which is how regedit sees no terminal.
    std::string command = "'" + ov::testing::BinDir() + "/regedit' " + arguments + " </dev/null >'" + File("out") +
                          "' 2>'" + File("err") + "'";
    return RunProgram("/bin/sh", {"-c", command});
  }
  std::string Out() const { return FileText(File("out")); }
  std::string Err() const { return FileText(File("err")); }

  ov::testing::TempRegistry temp_;
};

// Mixes full and short root names, a value deletion and a key deletion, so one import exercises
// every kind of line.
constexpr const char* kImport =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CLASSES_ROOT\\OV.Part]\n"
    "@=\"Orvane part\"\n"
    "[HKEY_CLASSES_ROOT\\OV.Part\\CurVer]\n"
    "@=\"OV.Part.1\"\n"
    "[HKCU\\Software\\Orvane]\n"
    "\"Units\"=dword:00000002\n"
    "\"Search\"=hex(7):61,00,62,00,00\n"
    "\"Old\"=-\n"
    "[-HKCU\\Software\\Stale]\n";

TEST_F(RegeditTest, ImportThenExportGivesTheSameKeysAndValues) {
  // Adds Old and a Stale subtree first, so the import's deletions have something to remove.
  ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) {
              tree.SetString("HKCU\\Software\\Orvane", "Old", "x");
              tree.SetString("HKCU\\Software\\Stale\\Deep", "v", "x");
            }),
            ERROR_SUCCESS);
  WriteText(File("in.reg"), kImport);
  ASSERT_EQ(Regedit("/s '" + File("in.reg") + "'"), 0) << Err();
  EXPECT_EQ(Out(), "") << "/s is silent";

  RegistryTree expected;
  // The expected tree is the same text applied to an empty tree. It matches only if regedit
  // removed Old and Stale from the registry.
  expected.Apply(kImport);
  RegistryTree registry = CurrentRegistry();
  EXPECT_EQ(registry.Export(), expected.Export());

  ASSERT_EQ(Regedit("/E '" + File("all.reg") + "'"), 0) << Err();
  EXPECT_EQ(FileText(File("all.reg")), registry.Export());
  // Options are accepted as /E, -e, /s and -S, and the key argument is matched regardless of case.
  ASSERT_EQ(Regedit("-e '" + File("part.reg") + "' 'hkcr\\ov.part'"), 0) << Err();
  EXPECT_EQ(FileText(File("part.reg")),
            "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\OV.Part]\n@=\"Orvane part\"\n\n"
            "[HKEY_CLASSES_ROOT\\OV.Part\\CurVer]\n@=\"OV.Part.1\"\n\n");

  // The export, imported into an empty registry, rebuilds it.
  ov::testing::TempRegistry other;
  // This import runs while the second temporary registry exists, which starts empty.
  ASSERT_EQ(Regedit("-S '" + File("all.reg") + "'"), 0) << Err();
  EXPECT_TRUE(CurrentRegistry() == registry);
}

TEST_F(RegeditTest, ImportWithoutATerminalReportsWhatItDid) {
  WriteText(File("in.reg"), kImport);
  // Without /s, the report names the imported file on stdout.
  ASSERT_EQ(Regedit("'" + File("in.reg") + "'"), 0) << Err();
  EXPECT_NE(Out().find("added the keys and values in " + File("in.reg")), std::string::npos) << Out();
  EXPECT_TRUE(CurrentRegistry().KeyExists("HKCR\\OV.Part\\CurVer"));
}

TEST_F(RegeditTest, MalformedFileNamesTheLineAndChangesNothing) {
  ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) { tree.SetString("HKCU\\Kept", "v", "x"); }), ERROR_SUCCESS);
  const std::string before = FileText(temp_.path());
  WriteText(File("bad.reg"), "REGEDIT4\n[HKCU\\New]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  EXPECT_EQ(Regedit("/s '" + File("bad.reg") + "'"), 1);
  EXPECT_EQ(Err(), "regedit: " + File("bad.reg") + ":4: dword: needs 1 to 8 hex digits, not 'xyz'\n");
  EXPECT_EQ(FileText(temp_.path()), before);
}

TEST_F(RegeditTest, FailuresExitWithOne) {
  struct Case {
    std::string arguments;
    const char* error;
  } cases[] = {
      {"", "usage"},
      {"/x '" + File("in.reg") + "'", "unknown option /x"},
      {"'" + File("missing.reg") + "'", "cannot read"},
      {"/e '" + File("out.reg") + "' 'HKCU\\Nothing'", "HKCU\\Nothing: no such key"},
      {"/e '" + File("out.reg") + "' HKEY_NOWHERE", "no such key"},
      {"'" + File("a.reg") + "' '" + File("b.reg") + "'", "usage"},
  };
  for (const Case& c : cases) {
    // Every failure, whether a usage error, an unreadable file or a missing key, exits with 1 and
    // names the cause on stderr.
    EXPECT_EQ(Regedit(c.arguments), 1) << c.arguments;
    EXPECT_NE(Err().find(c.error), std::string::npos) << c.arguments << ": " << Err();
  }
  // The /e cases fail before any output file is created.
  EXPECT_FALSE(std::ifstream(File("out.reg")).good()) << "a failed export writes no file";
}

}  // namespace
