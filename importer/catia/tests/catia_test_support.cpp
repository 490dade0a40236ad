/*
 * Gives each test a private folder under the system temp directory, which the destructor deletes
 * with everything in it, and writes test files there by name. OpenFileCount counts the entries of
 * /proc/self/fd, so tests can compare it before and after a run to find leaked files.
 */
#include "catia_test_support.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace ov::catia_test {

TempDir::TempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  // A name that already exists makes create_directory return false, so another random name is
  // tried; after 100 failed attempts the constructor throws.
  for (int attempt = 0; attempt < 100 && folder_.empty(); ++attempt) {
    auto candidate = base / ("ovcatia-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) folder_ = candidate;
  }
  if (folder_.empty()) throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  // The error_code form of remove_all keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TempDir::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  // trunc makes a second Write to the same name replace the file rather than append to it.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

int OpenFileCount() {
  int count = 0;
  // The directory iterator holds a descriptor of its own while it runs, so the count is only
  // meaningful when compared with another call to OpenFileCount.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

}  // namespace ov::catia_test
