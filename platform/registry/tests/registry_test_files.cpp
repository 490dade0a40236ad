/*
 * Reads a whole file as raw bytes, overwrites a file with given text, and loads the current
 * registry into a tree.
 */
#include "registry_test_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ov::registry_test {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

RegistryTree CurrentRegistry() {
  RegistryTree tree;
  // EXPECT rather than ASSERT, so the caller still gets a tree back after a failed read.
  EXPECT_EQ(ReadRegistry(tree), ERROR_SUCCESS);
  return tree;
}

}  // namespace ov::registry_test
