#pragma once
// What an installation records under its product's uninstall entry so that its
// uninstaller removes exactly what it installed: the directory table it ended
// with, and the shared files whose counts it raised (each counted once per
// product, whatever the number of repairs).
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "root_dirs.h"

namespace ov::setup {

// Sub-keys of the product's uninstall key: "Directories" holds one value per
// non-empty table entry, named by its index in decimal; "SharedFiles" one
// empty value per counted shared file, named by its installed path.
inline constexpr const char* kDirectoriesKey = "Directories";
inline constexpr const char* kSharedFilesKey = "SharedFiles";
// One empty value per file that stood where the product would have put one
// of its own and was kept (not the product's: the uninstaller leaves it).
inline constexpr const char* kKeptFilesKey = "KeptFiles";

// The product's uninstall entry as the installation left it (read only).
class ProductRecord {
 public:
  explicit ProductRecord(const std::string& appName);
  ~ProductRecord();
  ProductRecord(const ProductRecord&) = delete;
  ProductRecord& operator=(const ProductRecord&) = delete;

  // The product is installed: its uninstall entry exists.
  bool Exists() const { return product_ != nullptr; }
  // The installation recorded its directories (installations by versions that
  // did not are uninstalled by the script alone).
  bool HasDirectories() const { return directories_ != nullptr; }
  std::optional<std::string> Directory(int index) const;
  bool CountedShared(const std::string& path) const;
  bool Kept(const std::string& path) const;

 private:
  HKEY product_ = nullptr;
  HKEY directories_ = nullptr;
  HKEY shared_ = nullptr;
  HKEY kept_ = nullptr;
};

// Replaces the recorded directories by the table's non-empty entries.
void RecordDirectories(const std::string& appName, const RootDirTable& table);
void RecordSharedFile(const std::string& appName, const std::string& path);
// Replaces the recorded kept files.
void RecordKeptFiles(const std::string& appName, const std::vector<std::string>& paths);

// Whether a script's AppName can name an uninstall entry: not empty, and no
// backslash that would reach into another key.
inline bool IsEntryName(const std::string& appName) {
  return !appName.empty() && appName.find('\\') == std::string::npos;
}

}  // namespace ov::setup
