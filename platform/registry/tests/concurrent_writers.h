#pragma once
// The concurrency test starts copies of the test program that only write to the
// registry; main() sends them here instead of to GoogleTest.

namespace ov::registry_test {

inline constexpr const char* kWriterArgument = "--registry-writer";

// Writes this writer's values; answers the exit status (0 when every write succeeded).
int RunWriter(int writer);

}  // namespace ov::registry_test
