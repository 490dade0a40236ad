/*
 * Checks that MakeDirectories makes every missing level of a path: a 25-level chain below C:\App,
 * forward slashes, and an empty path that is simply accepted.
 */
#include "engine_fixture.h"
#include "make_directories.h"
#include "platform/files.h"

namespace ov::setup::testing {
namespace {

using MakeDirectoriesTest = EngineFixture;

TEST_F(MakeDirectoriesTest, EveryMissingLevelIsMadeHoweverDeep) {
  std::string deep = "C:\\App";
  for (int level = 0; level < 25; ++level) deep += "\\L" + std::to_string(level);
  struct Case {
    std::string path;
  } cases[] = {{"C:\\App\\bin"}, {deep}, {"C:\\App\\bin"}, {"C:/Unix/style"}};
  for (const auto& c : cases) {
    MakeDirectories(c.path);
    EXPECT_TRUE(ov::IsDirectoryPath(c.path)) << c.path;
  }
  MakeDirectories("");  // nothing to make
}

}  // namespace
}  // namespace ov::setup::testing
