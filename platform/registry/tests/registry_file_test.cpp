// The registry file: where it is, how it is replaced, what a broken one does,
// and that a process sees the changes of others despite its parse cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "registry_test_files.h"
#include "testing/temp_registry.h"

namespace {

namespace fs = std::filesystem;
using ov::RegistryTree;
using ov::registry_test::CurrentRegistry;
using ov::registry_test::FileText;
using ov::registry_test::WriteText;
using ov::RegValue;

// Sets or clears an environment variable for the life of the object.
class EnvSetting {
 public:
  // Saves the old value only when the variable is set, so the destructor unsets a variable that
  // was absent before.
  EnvSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (ov::HasEnv(name)) previous_ = ov::GetEnv(name);
    Set(value);
  }
  ~EnvSetting() { Set(previous_); }

 private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      ov::SetEnv(name_, *value);
    else
      ov::UnsetEnv(name_);
  }
  // Holds the caller's pointer; the callers pass string literals.
  const char* name_;
  std::optional<std::string> previous_;
};

// OV_REGISTRY wins when it is non-empty. Next comes XDG_CONFIG_HOME, only when it is absolute,
// followed by "/orvane/registry.reg". Otherwise the path is HOME + "/.config/orvane/registry.reg".
TEST(RegistryFileTest, PathFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> registry, config, home;
    std::string expected;
  } cases[] = {
      {"/r/own.reg", "/cfg", "/home/u", "/r/own.reg"},
      {"", "/cfg", "/home/u", "/cfg/orvane/registry.reg"},
      {std::nullopt, "/cfg", "/home/u", "/cfg/orvane/registry.reg"},
      {std::nullopt, "relative/cfg", "/home/u", "/home/u/.config/orvane/registry.reg"},
      {std::nullopt, "", "/home/u", "/home/u/.config/orvane/registry.reg"},
      {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/orvane/registry.reg"},
  };
  for (const Case& c : cases) {
    // All three settings are restored at the end of each iteration, so cases do not leak into each
    // other or into later tests.
    EnvSetting registry("OV_REGISTRY", c.registry), config("XDG_CONFIG_HOME", c.config), home("HOME", c.home);
    EXPECT_EQ(ov::RegistryFilePath(), c.expected);
  }
}

TEST(RegistryFileTest, MissingFileIsEmptyAndTheFirstWriteMakesItsFolder) {
  ov::testing::TempRegistry temp;
  const std::string path = temp.folder() + "/new/folder/registry.reg";
  EnvSetting registry("OV_REGISTRY", path);
  EXPECT_TRUE(CurrentRegistry() == RegistryTree());
  // Reading a missing file does not create it.
  EXPECT_FALSE(fs::exists(path));

  ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) { tree.SetString("HKCU\\A", "v", "x"); }), ERROR_SUCCESS);
  // The first successful edit creates the missing "new/folder" parents as well as the file.
  EXPECT_EQ(FileText(path), "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n\n");
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->AsString(), "x");
}

// An empty file (made by touch) once refused every write as a damaged one.
TEST(RegistryFileTest, EmptyFileIsAnEmptyRegistryThatTakesWrites) {
  // Files holding only whitespace or line breaks also count as an empty registry, not a malformed
  // one.
  for (const char* text : {"", "\n", " \r\n\t"}) {
    ov::testing::TempRegistry temp;
    const std::string path = temp.folder() + "/empty.reg";
    WriteText(path, text);
    EnvSetting registry("OV_REGISTRY", path);
    EXPECT_TRUE(CurrentRegistry() == RegistryTree());
    ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) { tree.SetString("HKCU\\A", "v", "x"); }), ERROR_SUCCESS);
    EXPECT_EQ(FileText(path), "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"v\"=\"x\"\n\n");
  }
}

TEST(RegistryFileTest, WritesReplaceTheFileWholeAndOnlyWhenSomethingChanged) {
  ov::testing::TempRegistry temp;
  auto edit = [](auto change) { ASSERT_EQ(ov::EditRegistry(change), ERROR_SUCCESS); };
  edit([](RegistryTree& tree) { tree.SetValue("HKCU\\A", "n", RegValue::Dword(1)); });
  fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
  // Mode 0600 is set here so the check further down can see that the replacement copies it.
  fs::permissions(temp.path(), mode);
  // A second name for the current version shows whether the file was replaced.
  const std::string version1 = temp.folder() + "/version1";
  // A hard link keeps naming the old inode after a rename-based replacement, but it would see any
  // write made in place.
  fs::create_hard_link(temp.path(), version1);
  edit([](RegistryTree& tree) {
    // Lowercase names, the same data and a key that already exists leave the tree equal, so
    // EditRegistry must not write.
    tree.SetValue("hkcu\\a", "N", RegValue::Dword(1));  // the same value again
    tree.CreateKey("HKCU\\A");
  });
  EXPECT_TRUE(fs::equivalent(version1, temp.path())) << "an edit that changes nothing does not rewrite the file";

  edit([](RegistryTree& tree) { tree.SetValue("HKCU\\A", "n", RegValue::Dword(2)); });
  EXPECT_FALSE(fs::equivalent(version1, temp.path()));
  EXPECT_EQ(FileText(version1), "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"n\"=dword:00000001\n\n")
      << "the old version is replaced, never written over";
  fs::remove(version1);
  // The first byte of the DWORD data holds the low byte, here 2.
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "n")->data[0], 2);
  EXPECT_EQ(fs::status(temp.path()).permissions(), mode) << "the new version keeps the mode of the old";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(temp.folder())) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  // The lock file sits beside the registry and remains; nothing else may be left.
  EXPECT_EQ(files, (std::vector<std::string>{"registry.reg", "registry.reg.lock"})) << "no temporary file is left";
}

TEST(RegistryFileTest, EditThatThrowsWritesNothing) {
  ov::testing::TempRegistry temp;
  ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) { tree.SetString("HKCU\\A", "v", "1"); }), ERROR_SUCCESS);
  std::string before = FileText(temp.path());
  // The exception from the callback passes out of EditRegistry, and the SetString made earlier in
  // the same callback is discarded with it.
  EXPECT_THROW(ov::EditRegistry([](RegistryTree& tree) {
                 tree.SetString("HKCU\\A", "v", "2");
                 tree.CreateKey("no root");
               }),
               std::invalid_argument);
  EXPECT_EQ(FileText(temp.path()), before);
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->AsString(), "1");
}

TEST(RegistryFileTest, BrokenFileIsReportedAndNeverOverwritten) {
  ov::testing::TempRegistry temp;
  const std::string broken = "REGEDIT4\n[HKCU\\A]\n\"v\"=hex:0g\n";
  WriteText(temp.path(), broken);

  RegistryTree tree;
  tree.SetString("HKCU\\Mine", "kept", "yes");
  const RegistryTree mine = tree;
  std::string error;
  EXPECT_EQ(ov::ReadRegistry(tree, &error), ERROR_REGISTRY_CORRUPT);
  // The error string is "<path>: line N: <message>", using the same line numbering as import.
  EXPECT_EQ(error, temp.path() + ": line 3: bad hex byte '0g'");
  EXPECT_TRUE(tree == mine) << "a failed read leaves the caller's tree alone";

  bool ran = false;
  error.clear();
  // The callback never runs, so no change can be made on top of a file that failed to parse.
  EXPECT_EQ(ov::EditRegistry([&](RegistryTree&) { ran = true; }, &error), ERROR_REGISTRY_CORRUPT);
  EXPECT_FALSE(ran);
  EXPECT_NE(error.find("line 3"), std::string::npos);

  HKEY key = nullptr;
  DWORD size = 0;
  // The Win32-style calls report the same code rather than treating the broken file as empty.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "v", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "v", 0, REG_BINARY, nullptr, 0), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(FileText(temp.path()), broken);

  // Mended by hand, it works again.
  WriteText(temp.path(), "REGEDIT4\n[HKCU\\A]\n\"v\"=hex:0f\n");
  // Once the file is fixed, reads succeed again with no other step.
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->data, std::vector<BYTE>{0x0f});
}

// The cache must never hide a change, however it was made.
TEST(RegistryFileTest, ReadsSeeChangesMadeByOthers) {
  ov::testing::TempRegistry temp;
  WriteText(temp.path(), "REGEDIT4\n[HKCU\\A]\n\"v\"=\"1\"\n");
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->AsString(), "1");

  // Replaced by rename with a file of the same size, at once: only the inode differs.
  WriteText(temp.path() + ".new", "REGEDIT4\n[HKCU\\A]\n\"v\"=\"2\"\n");
  // The new file has the same size and is written at once, so the read must notice the replacement
  // even though only the inode differs.
  fs::rename(temp.path() + ".new", temp.path());
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->AsString(), "2");

  // Rewritten in place by an editor.
  WriteText(temp.path(), "REGEDIT4\n[HKCU\\A]\n\"v\"=\"three\"\n");
  // A rewrite in place keeps the inode, so this read must detect the change by some other means.
  EXPECT_EQ(CurrentRegistry().FindValue("HKCU\\A", "v")->AsString(), "three");

  fs::remove(temp.path());
  // A deleted file reads as an empty registry.
  EXPECT_TRUE(CurrentRegistry() == RegistryTree());
}

// The shared read answers one object per version and sees every edit made
// under the writers' lock at once, with no look at the file in between.
TEST(RegistryFileTest, SharedReadsFollowEveryEdit) {
  ov::testing::TempRegistry temp;
  std::shared_ptr<const RegistryTree> first, again;
  // ReadSharedRegistry answers a shared pointer to a tree that callers must not change.
  ASSERT_EQ(ov::ReadSharedRegistry(first), ERROR_SUCCESS);
  EXPECT_TRUE(*first == RegistryTree()) << "no file is an empty registry";
  for (const char* value : {"1", "2", "3"}) {
    ASSERT_EQ(ov::EditRegistry([&](RegistryTree& tree) { tree.SetString("HKCU\\A", "v", value); }), ERROR_SUCCESS);
    ASSERT_EQ(ov::ReadSharedRegistry(first), ERROR_SUCCESS);
    ASSERT_EQ(ov::ReadSharedRegistry(again), ERROR_SUCCESS);
    // Two reads with no edit between them answer the same object, not equal copies.
    EXPECT_EQ(first.get(), again.get()) << "an unchanged file answers the same version";
    ASSERT_NE(first->FindValue("HKCU\\A", "v"), nullptr);
    EXPECT_EQ(first->FindValue("HKCU\\A", "v")->AsString(), value);
  }
}

}  // namespace

