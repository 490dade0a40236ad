#pragma once
// What the uninstaller tidies after the files are gone: empty folders and the
// product's registry key.
#include <functional>
#include <string>

#include "platform/registry.h"

namespace ov::setup {

// True when the folder holds nothing but "." and "..", or cannot be listed (a
// missing folder counts as empty).
bool IsDirectoryEmpty(const std::string& directory);

// Whether the uninstaller may remove a folder.
using FolderFilter = std::function<bool(const std::string& directory)>;

// Removes the folder while it is empty and the filter allows it, then goes on
// with its parent; stops at the first folder that stays.
void RemoveEmptyDirectories(std::string directory, const FolderFilter& removable);

// Deletes the key and everything below it; a missing key, or an empty name,
// changes nothing.
void DeleteRegistryTree(HKEY root, const std::string& subKey);

}  // namespace ov::setup
