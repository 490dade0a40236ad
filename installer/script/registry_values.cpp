/*
 * Reads and writes REG_SZ values and keeps one process-wide flag for failed writes.
 * CompletedRunStatus consults that flag after the run's other failures, and nothing here resets
 * it.
 */
#include "registry_values.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ov::setup {

std::string ReadRegistryString(HKEY root, const std::string& subKey, const std::string& valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  // The buffer holds 2001 bytes but the query is offered 2000, so a spare zero always ends the
  // text. A longer value fails the query with ERROR_MORE_DATA and reads as empty.
  std::vector<BYTE> buffer(2001, 0);
  DWORD size = 2000;
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, valueName.c_str(), nullptr, &type, buffer.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  // The text is bounded to the 2000 bytes offered and then cut at its first zero.
  std::string value(reinterpret_cast<const char*>(buffer.data()), std::min<DWORD>(size, 2000));
  const auto zero = value.find('\0');
  return zero == std::string::npos ? value : value.substr(0, zero);
}

LONG WriteRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value) {
  HKEY key = nullptr;
  LONG status =
      RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = RegSetValueExA(key, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
  }
  // A failed create and a failed set are both noted, naming the key and value joined as one path.
  if (status != ERROR_SUCCESS) NoteRegistryFailure(subKey + "\\" + valueName, status);
  return status;
}

namespace {
bool registryFailed = false;
}  // namespace

void NoteRegistryFailure(const std::string& what, LONG status) {
  registryFailed = true;
  std::fprintf(stderr, "OVInstaller: cannot write the registry value %s (error %ld)\n", what.c_str(),
               static_cast<long>(status));
}

bool RegistryWritesFailed() { return registryFailed; }

}  // namespace ov::setup
