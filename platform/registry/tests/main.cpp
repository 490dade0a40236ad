/*
 * Runs GoogleTest, unless the concurrency test started this program as a registry writer.
 */
#include <gtest/gtest.h>

#include <string>

#include "concurrent_writers.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == ov::registry_test::kWriterArgument)
    return ov::registry_test::RunWriter(std::stoi(argv[2]));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
