#pragma once
// Shared by the CATIA reader tests: test files in a private folder, and the
// number of files the process holds open.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ov::catia_test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

 private:
  std::filesystem::path folder_;
};

// Open file descriptors of this process, from its /proc entry.
int OpenFileCount();

}  // namespace ov::catia_test
