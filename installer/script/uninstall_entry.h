#pragma once
// The key through which the system's control panel uninstalls a product, and
// what the installer records there for its uninstaller.
#include <string>

namespace ov::setup {

inline constexpr const char* kUninstallKeyRoot = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// A sub-key of the product's key: one value per folder the installation made,
// named by its path. The uninstaller removes no other folder.
inline constexpr const char* kCreatedDirectoriesKey = "CreatedDirectories";

// Under HKEY_LOCAL_MACHINE.
inline std::string UninstallKey(const std::string& appName) { return kUninstallKeyRoot + appName; }

}  // namespace ov::setup
