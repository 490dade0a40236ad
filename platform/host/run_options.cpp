/*
 * Splits NAME=VALUE option text and, when there are settings, gives the run a private copy of the
 * user's registry file with those settings stored in it. The constructor makes a temporary folder,
 * copies the file that RegistryFilePath names into it, sets OV_REGISTRY to the copy, then stores
 * every setting as REG_SZ under each key below HKEY_CURRENT_USER. The first failure is kept in
 * error_. Rename moves a stored value to another name under every key. The destructor deletes the
 * folder and the copy in it.
 */
#include "run_options.h"

#include <stdlib.h>

#include <system_error>

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/registry_tree.h"

namespace ov::host {

bool ParseOptionSetting(const std::string& text, std::pair<std::string, std::string>& setting) {
  const std::size_t equals = text.find('=');
  // An empty name ("=x") is refused; "a=" gives an empty value and "a=b=c" gives ("a", "b=c").
  if (equals == std::string::npos || equals == 0) return false;
  setting = {text.substr(0, equals), text.substr(equals + 1)};
  return true;
}

namespace {

std::filesystem::path PrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cadhost-options-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the string holds the folder's name; an empty path
  // tells the constructor that it failed.
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

std::string StoreSetting(HKEY key, const std::pair<std::string, std::string>& setting) {
  const std::string& value = setting.second;
  // The size counts the terminating NUL that REG_SZ data carries.
  const LONG status = RegSetValueExA(key, setting.first.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  return status == ERROR_SUCCESS ? std::string() : "cannot set " + setting.first + " (" + std::to_string(status) + ")";
}

}  // namespace

RunOptions::RunOptions(const std::vector<std::string>& keys,
                       const std::vector<std::pair<std::string, std::string>>& settings)
    : keys_(keys), settings_(settings) {
  // With no settings folder_ stays empty, so Rename and the destructor do nothing.
  if (settings.empty()) return;
  folder_ = PrivateFolder();
  if (folder_.empty()) {
    error_ = "cannot make a private registry folder";
    return;
  }
  const std::filesystem::path users = RegistryFilePath();
  const std::filesystem::path copy = folder_ / "registry.reg";
  std::error_code failed;
  // A user file that does not exist is not an error: OV_REGISTRY still names the copy, which has
  // no file yet.
  if (std::filesystem::exists(users, failed)) std::filesystem::copy_file(users, copy, failed);
  if (failed) {
    error_ = "cannot copy " + users.string() + ": " + failed.message();
    return;
  }
  SetEnv("OV_REGISTRY", copy.string());
  for (const std::string& key : keys) {
    HKEY options = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &options, nullptr) != ERROR_SUCCESS) {
      error_ = "cannot open HKEY_CURRENT_USER\\" + key;
      return;
    }
    // Once a store fails, later settings are skipped, but later keys are still created.
    for (const auto& setting : settings)
      if (error_.empty()) error_ = StoreSetting(options, setting);
    RegCloseKey(options);
  }
}

void RunOptions::Rename(const std::string& from, const std::string& to) {
  if (folder_.empty() || from == to) return;
  for (const auto& [name, value] : settings_) {
    if (name != from) continue;
    for (const std::string& key : keys_) {
      HKEY options = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &options) != ERROR_SUCCESS) continue;
      RegDeleteValueA(options, from.c_str());
      StoreSetting(options, {to, value});
      RegCloseKey(options);
    }
  }
}

RunOptions::~RunOptions() {
  if (folder_.empty()) return;
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace ov::host
