#include "engine_fixture.h"
#include "shared_files.h"

namespace ov::setup::testing {
namespace {

using SharedFiles = EngineFixture;

TEST_F(SharedFiles, AFileInstalledTwiceIsRemovableOnlyAfterTheSecondRelease) {
  const std::string path = "C:\\WINDOWS\\system32\\common.dll";
  IncrementSharedDll(path);
  IncrementSharedDll(path);
  EXPECT_EQ(SharedCount(path), 2u);
  EXPECT_FALSE(DecrementSharedDll(path));
  EXPECT_EQ(SharedCount(path), 1u);
  EXPECT_TRUE(DecrementSharedDll(path));
  EXPECT_EQ(SharedCount(path), std::nullopt) << "the value goes with the last user";
  EXPECT_TRUE(DecrementSharedDll(path)) << "a file nobody counted may go";
}

TEST_F(SharedFiles, ACountAtItsLimitDoesNotWrapToUnused) {
  const std::string path = "C:\\WINDOWS\\system32\\busy.dll";
  SetSharedCount(path, 0xFFFFFFFFu);
  IncrementSharedDll(path);
  EXPECT_EQ(SharedCount(path), 0xFFFFFFFFu);
}

// Windows always has the key; a registry made here from nothing has it too,
// else nothing was counted and every shared file went with its first user.
TEST_F(SharedFiles, AFreshRegistryCountsAsWindowsDoes) {
  ASSERT_EQ(RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSharedDllsKey), ERROR_SUCCESS);
  IncrementSharedDll("C:\\App\\a.dll");
  IncrementSharedDll("C:\\App\\a.dll");
  EXPECT_EQ(SharedCount("C:\\App\\a.dll"), 2u);
  EXPECT_FALSE(DecrementSharedDll("C:\\App\\a.dll"));
  EXPECT_TRUE(DecrementSharedDll("C:\\App\\a.dll"));
}

}  // namespace
}  // namespace ov::setup::testing
