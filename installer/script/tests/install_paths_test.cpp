/*
 * Table tests of the path helpers the setup interpreter uses to join and split Windows-style
 * paths, to match names against a star pattern, and to check that a relative path stays inside its
 * directory.
 */
#include <gtest/gtest.h>

#include "install_paths.h"

namespace ov::setup {
namespace {

// An empty side returns the other unchanged. The split accepts both slash kinds. The extension
// keeps its case and is empty when the name has no dot.
TEST(InstallPaths, JoinAndSplitTable) {
  struct Case {
    const char *directory, *name, *joined;
  } joins[] = {{"", "a.dll", "a.dll"},         {"C:\\App", "", "C:\\App"},       {"C:\\", "a.dll", "C:\\a.dll"},
               {"\\", "a.dll", "\\\\a.dll"},   {"C:\\App", "a.dll", "C:\\App\\a.dll"},
               {"C:\\App\\", "b\\a.dll", "C:\\App\\b\\a.dll"}};
  for (const auto& c : joins) EXPECT_EQ(JoinPath(c.directory, c.name), c.joined) << c.directory << "+" << c.name;

  struct Split {
    const char *path, *directory, *file, *extension;
  } splits[] = {{"C:\\App\\x.DLL", "C:\\App", "x.DLL", "DLL"},
                {"C:\\App/sub/x.reg", "C:\\App/sub", "x.reg", "reg"},
                {"/lead\\x", "/lead", "x", ""},
                {"plain", "", "plain", ""}};
  for (const auto& c : splits) {
    EXPECT_EQ(GetDirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(GetFileNamePart(c.path), c.file) << c.path;
    EXPECT_EQ(GetExtension(c.path), c.extension) << c.path;
  }
}

// Only '*' is special, and "?" matches only itself. "OVGeom.dll" against "ov*" shows that the
// match ignores case.
TEST(InstallPaths, WildcardOnlyKnowsTheStar) {
  EXPECT_TRUE(WildcardMatch("OVGeom.dll", "ov*"));
  EXPECT_TRUE(WildcardMatch("anything", "*"));
  EXPECT_FALSE(WildcardMatch("ab", "a?"));
  EXPECT_TRUE(WildcardMatch("a?", "a?"));
}

// A ".." step, a rooted path, a drive prefix and an empty path are rejected, while ".." inside a
// name is accepted.
TEST(InstallPaths, StaysInsideTable) {
  struct Case {
    const char* path;
    bool inside;
  } cases[] = {{"bin\\old.dll", true}, {"old..dll", true},      {"..\\x", false},      {"bin/../../x", false},
               {"bin\\..", false},     {"\\WINDOWS\\x", false}, {"/etc/passwd", false}, {"C:x", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(StaysInside(c.path), c.inside) << c.path;
}

}  // namespace
}  // namespace ov::setup
