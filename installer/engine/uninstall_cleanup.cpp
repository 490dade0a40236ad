/*
 * Tidies up after the uninstaller's deletions: it tests folders for emptiness, removes empty
 * folders upward while a filter allows, and deletes a registry tree.
 */
#include "uninstall_cleanup.h"

#include "install_paths.h"
#include "platform/files.h"

namespace ov::setup {

bool IsDirectoryEmpty(const std::string& directory) {
  const auto entries = ov::ListDirectory(directory);
  if (!entries) return true;
  for (const auto& entry : *entries) {
    if (entry.name != "." && entry.name != "..") return false;
  }
  return true;
}

void RemoveEmptyDirectories(std::string directory, const FolderFilter& removable) {
  while (!directory.empty() && removable(directory) && IsDirectoryEmpty(directory)) {
    // A failed removal ends the climb, so no parent is tried after it.
    if (!ov::RemoveDirectoryPath(directory)) return;
    directory = GetDirectoryPart(directory);
  }
}

void DeleteRegistryTree(HKEY root, const std::string& subKey) {
  // An empty name would empty the root itself.
  if (subKey.empty()) return;
  RegDeleteTreeA(root, subKey.c_str());
}

}  // namespace ov::setup
