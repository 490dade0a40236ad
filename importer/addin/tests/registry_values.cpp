/*
 * Thin wrappers over the Win32 ANSI registry calls that the registration tests use to read, probe
 * and write string values. Each one opens or creates its key, does one thing and closes the key
 * before returning. OptionText is RegistryText with the root fixed to HKEY_CURRENT_USER and the
 * path fixed to kOptionsKey.
 */
#include "registry_values.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/addin_options.h"

namespace ov::addin_test {

std::optional<std::string> RegistryText(HKEY root, const std::string& path, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  DWORD size = 0;
  // The first query passes no buffer and only learns the size. The buffer gets one extra zero
  // byte, so a value stored without its terminator still ends in one; a 5-byte value gets 6 bytes.
  LONG rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size);
  std::vector<BYTE> data(size + 1, 0);
  if (rc == ERROR_SUCCESS) rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, data.data(), &size);
  RegCloseKey(key);
  // A missing value, or a failure of either query, gives nullopt just as a missing key does.
  if (rc != ERROR_SUCCESS) return std::nullopt;
  // The text ends at the first zero byte, so anything stored after it is dropped.
  return std::string(reinterpret_cast<const char*>(data.data()));
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void SetRegistryText(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
  HKEY key = nullptr;
  // RegCreateKeyExA makes the key if it is missing. A failed ASSERT_EQ returns from this void
  // function, so nothing is written.
  ASSERT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The size counts the terminator, so "0" is written as 2 bytes.
  RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

std::optional<std::string> OptionText(const std::string& name) { return RegistryText(HKEY_CURRENT_USER, kOptionsKey, name); }

}  // namespace ov::addin_test
