#include "shared_files.h"

#include <stdexcept>

#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "product_record.h"
#include "registry_values.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

const std::string& CountsPath() {
  static const std::string path = std::string("HKEY_LOCAL_MACHINE\\") + kSharedDllsKey;
  return path;
}

// A missing value, or one that is not a 32-bit number, counts as 0.
DWORD ReadCount(const RegistryTree& tree, const std::string& path) {
  const RegValue* value = tree.FindValue(CountsPath(), path);
  if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) return 0;
  DWORD count = 0;
  for (std::size_t i = 0; i < sizeof count; ++i) count |= static_cast<DWORD>(value->data[i]) << (8 * i);
  return count;
}

// The count is read, changed and written back in one registry edit, which
// holds the registry's lock throughout: another installer's change in
// between cannot be lost.
void Edit(const std::function<void(RegistryTree&)>& edit, const std::string& what) {
  std::string error;
  LONG status = ERROR_SUCCESS;
  try {
    status = ov::EditRegistry(edit, &error);
  } catch (const std::invalid_argument&) {
    status = ERROR_INVALID_PARAMETER;  // a name the registry cannot hold; nothing was written
  }
  if (status != ERROR_SUCCESS) NoteRegistryFailure(what, status);
}

}  // namespace

void IncrementSharedDll(const std::string& path) { CountSharedFiles("", {path}); }

void CountSharedFiles(const std::string& product, const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string record =
      product.empty() ? std::string() : "HKEY_LOCAL_MACHINE\\" + UninstallKey(product) + "\\" + kSharedFilesKey;
  Edit(
      [&](RegistryTree& tree) {
        tree.CreateKey(CountsPath());  // a key every system holds
        for (const auto& path : paths) {
          // Each product counts a file once, whatever the number of runs;
          // the record and the count change together.
          if (!record.empty() && tree.FindValue(record, path)) continue;
          const DWORD count = ReadCount(tree, path);
          try {
            if (!record.empty()) tree.SetString(record, path, "");
            // A count at its limit stays there rather than wrap to "unused".
            tree.SetValue(CountsPath(), path, RegValue::Dword(count == 0xFFFFFFFFu ? count : count + 1));
          } catch (const std::invalid_argument&) {
            if (!record.empty()) tree.DeleteValue(record, path);
            NoteRegistryFailure(std::string(kSharedDllsKey) + "\\" + path, ERROR_INVALID_PARAMETER);
          }
        }
      },
      std::string(kSharedDllsKey));
}

bool DecrementSharedDll(const std::string& path) {
  DWORD left = 0;
  bool edited = false;
  Edit(
      [&](RegistryTree& tree) {
        edited = true;
        if (!tree.KeyExists(CountsPath())) {
          left = 0;
          return;
        }
        left = ReadCount(tree, path);
        if (left > 0) --left;
        if (left > 0) {
          tree.SetValue(CountsPath(), path, RegValue::Dword(left));
        } else {
          tree.DeleteValue(CountsPath(), path);
        }
      },
      std::string(kSharedDllsKey) + "\\" + path);
  // Counts that cannot be read at all do not keep a file.
  return !edited || left == 0;
}

}  // namespace ov::setup
