// The in-memory tree: names without letter case, creation order, deletion of
// subtrees, refusal of bad paths, and copies that do not see each other's changes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/registry.h"
#include "platform/registry_tree.h"

namespace {

using ov::RegistryTree;
using ov::RegValue;

using Names = std::vector<std::string>;

// Keeps the order Values() returns, so tests compare order as well as content.
Names ValueNames(const RegistryTree& tree, std::string_view key) {
  Names names;
  for (const auto& [name, value] : tree.Values(key)) names.push_back(name);
  return names;
}

TEST(RegistryTreeTest, NamesMatchWithoutCaseAndKeepTheirOwn) {
  RegistryTree tree;
  EXPECT_TRUE(tree.CreateKey("HKCU\\Software\\MyApp"));
  // Same key with the long root name and other letter case: CreateKey answers false because it
  // already exists.
  EXPECT_FALSE(tree.CreateKey("hkey_current_user\\SOFTWARE\\myapp"));
  EXPECT_TRUE(tree.KeyExists("HKEY_CURRENT_USER\\software\\MYAPP"));
  // SubKeys gives the spelling the key was created with, not the spelling used to look it up.
  EXPECT_EQ(tree.SubKeys("HKCU\\SOFTWARE"), Names{"MyApp"});

  tree.SetString("HKCU\\Software\\MyApp", "Name", "first");
  // A case-different name replaces the value but keeps the stored name "Name".
  tree.SetString("HKCU\\software\\myapp", "NAME", "second");
  EXPECT_EQ(ValueNames(tree, "HKCU\\Software\\MyApp"), Names{"Name"});
  EXPECT_EQ(tree.FindValue("hkcu\\Software\\MyApp", "name")->AsString(), "second");
  // Folding is ASCII only: these two are different names.
  tree.SetString("HKCU\\Software\\MyApp", "\xC3\x89", "E acute");
  tree.SetString("HKCU\\Software\\MyApp", "\xC3\xA9", "e acute");
  EXPECT_EQ(tree.Values("HKCU\\Software\\MyApp").size(), 3u);
}

TEST(RegistryTreeTest, EnumerationKeepsCreationOrder) {
  RegistryTree tree;
  for (const char* name : {"zeta", "Alpha", "mid"}) {
    tree.CreateKey(std::string("HKLM\\K\\") + name);
    // Each name becomes both a subkey and a value of HKLM\\K, so both lists are checked against
    // one order.
    tree.SetValue("HKLM\\K", name, RegValue::Dword(1));
  }
  EXPECT_EQ(tree.SubKeys("HKLM\\K"), (Names{"zeta", "Alpha", "mid"}));
  EXPECT_EQ(ValueNames(tree, "HKLM\\K"), (Names{"zeta", "Alpha", "mid"}));

  // Changing a value keeps its place; deleting and adding again moves it last.
  tree.SetValue("HKLM\\K", "ZETA", RegValue::Dword(2));
  tree.DeleteValue("HKLM\\K", "alpha");
  tree.SetValue("HKLM\\K", "alpha", RegValue::Dword(3));
  tree.DeleteKey("HKLM\\K\\zeta");
  tree.CreateKey("HKLM\\K\\Zeta");
  // zeta is deleted and recreated as Zeta, so it moves last: zeta, Alpha, mid becomes Alpha, mid,
  // Zeta.
  EXPECT_EQ(tree.SubKeys("HKLM\\K"), (Names{"Alpha", "mid", "Zeta"}));
  // Overwriting through "ZETA" keeps zeta first, in its old spelling; alpha is re-added last, in
  // its new spelling.
  EXPECT_EQ(ValueNames(tree, "HKLM\\K"), (Names{"zeta", "mid", "alpha"}));
}

TEST(RegistryTreeTest, DeleteKeyTakesTheWholeSubtree) {
  RegistryTree tree;
  tree.SetString("HKCR\\A\\B\\C", "v", "x");
  // A2 starts with the same letter as A, so this shows that deleting A removes only A's own
  // subtree.
  tree.SetString("HKCR\\A2", "v", "y");
  EXPECT_TRUE(tree.DeleteKey("hkcr\\a"));
  // A second delete finds nothing and answers false instead of throwing.
  EXPECT_FALSE(tree.DeleteKey("HKCR\\A"));
  EXPECT_FALSE(tree.KeyExists("HKCR\\A\\B\\C"));
  EXPECT_EQ(tree.FindValue("HKCR\\A\\B\\C", "v"), nullptr);
  EXPECT_EQ(tree.SubKeys("HKCR"), Names{"A2"});
  // Creating the key again brings none of the old contents back.
  tree.CreateKey("HKCR\\A\\B");
  EXPECT_TRUE(tree.SubKeys("HKCR\\A\\B").empty());
}

TEST(RegistryTreeTest, BadPathsAreRefusedWithoutChange) {
  RegistryTree tree;
  tree.SetString("HKCU\\A", "v", "x");
  // Compared with == at the end, to show that none of the refused calls changed the tree.
  const RegistryTree before = tree;
  // 513 levels below the root; the last check shows that 512 levels are still accepted.
  const std::string tooDeep = "HKCU" + [] {
    std::string path;
    for (int i = 0; i < 513; ++i) path += "\\k";
    return path;
  }();
  // Empty path, unknown root, empty segment, trailing backslash, leading backslash, newline inside
  // a name, and too deep.
  for (std::string path : {std::string(""), std::string("HKEY_BOGUS\\A"), std::string("HKCU\\\\A"),
                           std::string("HKCU\\A\\"), std::string("\\HKCU\\A"), std::string("HKCU\\A\nB"), tooDeep}) {
    // Readers answer absent for a bad path, while writers throw std::invalid_argument.
    EXPECT_FALSE(tree.KeyExists(path)) << path;
    EXPECT_EQ(tree.FindValue(path, "v"), nullptr) << path;
    EXPECT_TRUE(tree.SubKeys(path).empty()) << path;
    EXPECT_THROW(tree.CreateKey(path), std::invalid_argument) << path;
    EXPECT_THROW(tree.SetString(path, "v", "y"), std::invalid_argument) << path;
    EXPECT_THROW(tree.DeleteKey(path), std::invalid_argument) << path;
    EXPECT_THROW(tree.DeleteValue(path, "v"), std::invalid_argument) << path;
  }
  EXPECT_THROW(tree.SetString("HKCU\\A", "two\nlines", "y"), std::invalid_argument);
  // A bare root is a valid path, but it still cannot be deleted.
  EXPECT_THROW(tree.DeleteKey("HKEY_CURRENT_USER"), std::invalid_argument);
  EXPECT_TRUE(tree == before);
  // The deepest path allowed still works.
  EXPECT_TRUE(tree.CreateKey(tooDeep.substr(0, tooDeep.size() - 2)));
}

TEST(RegistryTreeTest, CopiesDoNotSeeEachOthersChanges) {
  RegistryTree original;
  original.SetString("HKCU\\A", "v", "original");
  // Points into original's storage; the checks below show that writing the copy neither changes
  // this value nor moves it.
  const RegValue* kept = original.FindValue("HKCU\\A", "v");

  RegistryTree copy = original;
  EXPECT_TRUE(copy == original);
  copy.SetString("HKCU\\A", "v", "changed");
  copy.CreateKey("HKCU\\B");
  EXPECT_EQ(kept->AsString(), "original");
  EXPECT_EQ(original.FindValue("HKCU\\A", "v"), kept);
  EXPECT_FALSE(original.KeyExists("HKCU\\B"));
  EXPECT_FALSE(copy == original);

  RegistryTree assigned;
  assigned = copy;
  original = std::move(copy);
  // original now holds what was moved out of copy; deleting from it must not reach assigned, which
  // was copied earlier.
  original.DeleteKey("HKCU\\A");
  EXPECT_TRUE(assigned.KeyExists("HKCU\\A"));
  EXPECT_TRUE(RegistryTree() == RegistryTree());
}

TEST(RegistryTreeTest, ValuesHelpersBuildWindowsLayouts) {
  // DWORD data is little-endian: 0x12345678 becomes 78 56 34 12.
  EXPECT_EQ(RegValue::Dword(0x12345678).data, (std::vector<BYTE>{0x78, 0x56, 0x34, 0x12}));
  // A string carries its zero, and a multi-string ends each string with a zero and then adds one
  // more zero.
  EXPECT_EQ(RegValue::String("ab").data, (std::vector<BYTE>{'a', 'b', 0}));
  EXPECT_EQ(RegValue::MultiString({"a", "bc"}).data, (std::vector<BYTE>{'a', 0, 'b', 'c', 0, 0}));
  // AsString accepts data without a zero, and it reads a multi-string as its first string only.
  EXPECT_EQ((RegValue{REG_SZ, {'a', 'b'}}).AsString(), "ab");
  EXPECT_EQ(RegValue::MultiString({"a", "bc"}).AsString(), "a");
}

}  // namespace
