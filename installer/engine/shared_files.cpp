#include "shared_files.h"

#include "platform/registry.h"
#include "registry_values.h"

namespace ov::setup {

namespace {

// A missing value, or one that is not a 32-bit number, counts as 0.
DWORD ReadCount(HKEY key, const std::string& path) {
  DWORD count = 0;
  DWORD type = 0;
  DWORD size = sizeof count;
  if (RegQueryValueExA(key, path.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&count), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof count) {
    return 0;
  }
  return count;
}

void WriteCount(HKEY key, const std::string& path, DWORD count) {
  const LONG status =
      RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), sizeof count);
  if (status != ERROR_SUCCESS) NoteRegistryFailure(std::string(kSharedDllsKey) + "\\" + path, status);
}

}  // namespace

void IncrementSharedDll(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return;
  }
  const DWORD count = ReadCount(key, path);
  // A count at its limit stays there rather than wrap to "unused".
  WriteCount(key, path, count == 0xFFFFFFFFu ? count : count + 1);
  RegCloseKey(key);
}

bool DecrementSharedDll(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSharedDllsKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
    return true;
  }
  DWORD count = ReadCount(key, path);
  if (count > 0) --count;
  if (count > 0) {
    WriteCount(key, path, count);
  } else {
    RegDeleteValueA(key, path.c_str());
  }
  RegCloseKey(key);
  return count == 0;
}

}  // namespace ov::setup
