/*
 * Checks that a named registry lock admits one holder per name, that names differing only by
 * escaping or by backslash and dot segments take separate locks, that the lock file always sits
 * beside the registry file, and that the lock frees once its holder is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/registry_lock.h"
#include "testing/temp_registry.h"

namespace {

// Each holder opens the lock file anew, as another process would.
TEST(RegistryNamedLock, OneHolderPerNameUntilItGoes) {
  ov::testing::TempRegistry registry;
  struct Case {
    const char* name;
    const char* other;
    bool shared;  // both names take the one lock
  } cases[] = {{"product Demo", "product Demo", true},
               {"product Demo", "product Demo2", false},
               {"product a/b", "product a%2Fb", false},
               {"product \\..\\x", "product \\..\\y", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.other);
    // Held through a unique_ptr so reset() can drop the first holder while second is still alive.
    auto first = std::make_unique<ov::RegistryNamedLock>(c.name);
    ASSERT_TRUE(first->TryLock());
    EXPECT_EQ(std::filesystem::path(first->Path()).parent_path(),
              std::filesystem::path(registry.path()).parent_path())
        << "beside the registry file, whatever the name";
    ov::RegistryNamedLock second(c.other);
    EXPECT_EQ(second.TryLock(), !c.shared);
    // Being refused must not leave second in the failed state.
    EXPECT_FALSE(second.Failed());
    first.reset();
    EXPECT_TRUE(second.TryLock()) << "free once its holder is gone";
  }
}

}  // namespace
