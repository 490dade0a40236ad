// The Win32 registry calls over the registry file. A key handle names a key by
// its path; each call reads the current file (through the parse cache), and
// each change is one EditRegistry transaction.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "reg_names.h"
#include "registry_file.h"

// An open key. Its path keeps the letter case the caller opened it with; every
// lookup folds case anyway.
struct HKEY__ {
  std::string path;
  REGSAM access;
};

namespace {

constexpr REGSAM kMaximumAllowed = 0x02000000;
constexpr REGSAM kGenericAll = 0x10000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericRead = 0x80000000;
constexpr std::uintptr_t kFirstRootHandle = 0x80000000u;

// The key a call works on, copied out of its handle.
struct KeyRef {
  std::string path;
  REGSAM access = KEY_ALL_ACCESS;
  bool root = false;
};

// Every handle this process has opened and not closed, so that a stale or
// foreign pointer is answered with ERROR_INVALID_HANDLE instead of a crash.
class OpenHandles {
 public:
  HKEY Open(std::string path, REGSAM access) {
    auto key = std::make_unique<HKEY__>(HKEY__{std::move(path), access});
    std::lock_guard guard(mutex_);
    handles_.insert(key.get());
    return key.release();
  }

  bool Find(HKEY hKey, KeyRef& ref) {
    std::lock_guard guard(mutex_);
    if (!handles_.contains(hKey)) return false;
    ref = {hKey->path, hKey->access, false};
    return true;
  }

  bool Close(HKEY hKey) {
    std::lock_guard guard(mutex_);
    if (!handles_.erase(hKey)) return false;
    delete hKey;
    return true;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<HKEY> handles_;
};

OpenHandles& Handles() {
  static OpenHandles handles;
  return handles;
}

// The predefined root of hKey, if it is one.
const char* RootPath(HKEY hKey) {
  auto value = reinterpret_cast<std::uintptr_t>(hKey);
  if (value < kFirstRootHandle || value >= kFirstRootHandle + ov::reg::kRootCount) return nullptr;
  return ov::reg::RootName(static_cast<ov::reg::Root>(value - kFirstRootHandle)).data();
}

LONG Resolve(HKEY hKey, KeyRef& ref) {
  if (const char* root = RootPath(hKey)) {
    ref = {root, KEY_ALL_ACCESS, true};
    return ERROR_SUCCESS;
  }
  return Handles().Find(hKey, ref) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

// The generic rights mean the key rights they stand for; the WOW64 view flags
// mean nothing here, as there is one view.
REGSAM GrantedAccess(REGSAM desired) {
  if (desired & (kMaximumAllowed | kGenericAll)) return KEY_ALL_ACCESS;
  REGSAM granted = desired;
  if (desired & (kGenericRead | kGenericExecute)) granted |= KEY_READ;
  if (desired & kGenericWrite) granted |= KEY_WRITE;
  return granted;
}

LONG CheckAccess(const KeyRef& key, REGSAM needed) {
  return (key.access & needed) == needed ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// path extended by a subkey as callers pass it: empty for the key itself, one
// trailing backslash tolerated, nullopt for an empty name or a leading backslash.
std::optional<std::string> SubKeyPath(const std::string& path, LPCSTR subKey) {
  std::string_view sub = subKey ? subKey : "";
  if (sub.ends_with('\\')) sub.remove_suffix(1);
  if (sub.empty()) return path;
  std::string full;
  full.reserve(path.size() + 1 + sub.size());
  full += path;
  full += '\\';
  full += sub;
  if (!ov::reg::IsKeyPath(full)) return std::nullopt;
  return full;
}

// Keys that a Windows system always holds, which programs open but never
// create: the shared-file reference counts and the user's environment.
bool IsSystemKey(const std::string& path) {
  static constexpr std::string_view kSystemKeys[] = {
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDlls",
      "HKEY_CURRENT_USER\\Environment"};
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  return std::any_of(std::begin(kSystemKeys), std::end(kSystemKeys), [&](std::string_view k) { return same(k, path); });
}

// A root cannot be deleted; every other key path has a backslash after its root.
bool IsRootPath(const std::string& path) { return path.find('\\') == std::string::npos; }

// The current registry, with the key of ref checked for deletion since it was opened.
// Shared, not copied: every query reads it.
LONG ReadKey(const KeyRef& ref, std::shared_ptr<const ov::RegistryTree>& tree) {
  if (LONG status = ov::reg::ReadCurrentRegistry(tree)) return status;
  return ref.root || tree->KeyExists(ref.path) ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Runs change in one registry transaction. change answers its own result and
// must leave the tree untouched when that result is a failure.
template <typename Change>
LONG WriteKey(const KeyRef& ref, Change change) {
  LONG result = ERROR_SUCCESS;
  LONG status = ov::EditRegistry([&](ov::RegistryTree& tree) {
    result = ref.root || tree.KeyExists(ref.path) ? change(tree) : ERROR_KEY_DELETED;
  });
  return status != ERROR_SUCCESS ? status : result;
}

// Copies name with its zero into a caller's buffer of *chars characters;
// ERROR_MORE_DATA, with the buffer untouched, when it does not fit.
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD chars) {
  if (*chars <= name.size()) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The RegQueryValueEx rule for data: the size alone without a buffer,
// ERROR_MORE_DATA with the needed size for a short one.
LONG CopyData(const ov::RegValue& value, LPDWORD type, LPBYTE data, LPDWORD bytes) {
  if (type) *type = value.type;
  DWORD size = static_cast<DWORD>(value.data.size());
  if (!data) {
    if (bytes) *bytes = size;
    return ERROR_SUCCESS;
  }
  bool fits = *bytes >= size;
  *bytes = size;
  if (!fits) return ERROR_MORE_DATA;
  if (size) std::memcpy(data, value.data.data(), size);
  return ERROR_SUCCESS;
}

// The one place where failures inside the calls become Win32 results.
template <typename Call>
LONG Boundary(Call call) noexcept {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  } catch (const std::invalid_argument&) {
    return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, const void*,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  return Boundary([&]() -> LONG {
    KeyRef parent;
    if (LONG status = Resolve(hKey, parent)) return status;
    if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
    auto path = SubKeyPath(parent.path, lpSubKey);
    if (!path) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<const ov::RegistryTree> tree;
    if (LONG status = ReadKey(parent, tree)) return status;
    bool created = false;
    if (!tree->KeyExists(*path)) {
      if (LONG status = CheckAccess(parent, KEY_CREATE_SUB_KEY)) return status;
      LONG status = WriteKey(parent, [&](ov::RegistryTree& t) {
        created = t.CreateKey(*path);
        return ERROR_SUCCESS;
      });
      if (status) return status;
    }
    *phkResult = Handles().Open(*path, GrantedAccess(samDesired));
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
  });
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  return Boundary([&]() -> LONG {
    KeyRef parent;
    if (LONG status = Resolve(hKey, parent)) return status;
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    auto path = SubKeyPath(parent.path, lpSubKey);
    if (!path) return ERROR_FILE_NOT_FOUND;  // no key has an empty name
    std::shared_ptr<const ov::RegistryTree> tree;
    if (LONG status = ReadKey(parent, tree)) return status;
    if (!tree->KeyExists(*path)) {
      if (!IsSystemKey(*path)) return ERROR_FILE_NOT_FOUND;
      // A key every Windows system holds is made at its first opening, so
      // callers that only open it (and never create it) find it as there.
      if (LONG status = WriteKey(KeyRef{{}, KEY_ALL_ACCESS, true},
                                 [&](ov::RegistryTree& t) {
                                   t.CreateKey(*path);
                                   return ERROR_SUCCESS;
                                 }))
        return status;
    }
    // A predefined key opened as itself is answered as itself, as Windows does.
    *phkResult = parent.root && *path == parent.path ? hKey : Handles().Open(*path, GrantedAccess(samDesired));
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    if (LONG status = CheckAccess(key, KEY_QUERY_VALUE)) return status;
    std::shared_ptr<const ov::RegistryTree> tree;
    if (LONG status = ReadKey(key, tree)) return status;
    const ov::RegValue* value = tree->FindValue(key.path, lpValueName ? lpValueName : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    return CopyData(*value, lpType, lpData, lpcbData);
  });
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
    if (LONG status = CheckAccess(key, KEY_SET_VALUE)) return status;
    std::string name = lpValueName ? lpValueName : "";
    if (!ov::reg::IsValueName(name)) return ERROR_INVALID_PARAMETER;
    ov::RegValue value{dwType, std::vector<BYTE>(lpData, lpData + cbData)};
    return WriteKey(key, [&](ov::RegistryTree& tree) {
      tree.SetValue(key.path, name, std::move(value));
      return ERROR_SUCCESS;
    });
  });
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (LONG status = CheckAccess(key, KEY_SET_VALUE)) return status;
    std::string name = lpValueName ? lpValueName : "";
    return WriteKey(key, [&](ov::RegistryTree& tree) {
      return tree.DeleteValue(key.path, name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
  });
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    auto path = SubKeyPath(key.path, lpSubKey);
    if (!path) return ERROR_FILE_NOT_FOUND;
    if (IsRootPath(*path)) return ERROR_ACCESS_DENIED;
    return WriteKey(key, [&](ov::RegistryTree& tree) {
      if (!tree.KeyExists(*path)) return ERROR_FILE_NOT_FOUND;
      if (!tree.SubKeys(*path).empty()) return ERROR_ACCESS_DENIED;
      tree.DeleteKey(*path);
      return ERROR_SUCCESS;
    });
  });
}

LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    auto path = SubKeyPath(key.path, lpSubKey);
    if (!path) return ERROR_FILE_NOT_FOUND;
    return WriteKey(key, [&](ov::RegistryTree& tree) {
      if (!tree.KeyExists(*path)) return ERROR_FILE_NOT_FOUND;
      if (lpSubKey && *lpSubKey) {
        tree.DeleteKey(*path);
        return ERROR_SUCCESS;
      }
      // Without a subkey the key itself stays and loses everything it holds.
      for (const std::string& sub : tree.SubKeys(*path)) tree.DeleteKey(*path + '\\' + sub);
      for (const auto& [name, value] : tree.Values(*path)) tree.DeleteValue(*path, name);
      return ERROR_SUCCESS;
    });
  });
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD, LPSTR lpClass,
                   LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (!lpName || !lpcchName || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    if (LONG status = CheckAccess(key, KEY_ENUMERATE_SUB_KEYS)) return status;
    std::shared_ptr<const ov::RegistryTree> tree;
    if (LONG status = ReadKey(key, tree)) return status;
    std::vector<std::string> names = tree->SubKeys(key.path);
    if (dwIndex >= names.size()) return ERROR_NO_MORE_ITEMS;
    if (lpClass && *lpcchClass == 0) return ERROR_MORE_DATA;
    if (LONG status = CopyName(names[dwIndex], lpName, lpcchName)) return status;
    // Keys have no class and no recorded write time.
    if (lpClass) {
      *lpClass = '\0';
      *lpcchClass = 0;
    }
    if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  return Boundary([&]() -> LONG {
    KeyRef key;
    if (LONG status = Resolve(hKey, key)) return status;
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    if (LONG status = CheckAccess(key, KEY_QUERY_VALUE)) return status;
    std::shared_ptr<const ov::RegistryTree> tree;
    if (LONG status = ReadKey(key, tree)) return status;
    auto values = tree->Values(key.path);
    if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
    const auto& [name, value] = values[dwIndex];
    if (LONG status = CopyName(name, lpValueName, lpcchValueName)) return status;
    return CopyData(value, lpType, lpData, lpcbData);
  });
}

LONG RegCloseKey(HKEY hKey) {
  if (RootPath(hKey)) return ERROR_SUCCESS;
  return Handles().Close(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
