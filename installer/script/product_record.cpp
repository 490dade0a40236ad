/*
 * Opens the product's uninstall key under HKEY_LOCAL_MACHINE and its Directories, SharedFiles and
 * KeptFiles sub-keys for reading, and writes those sub-keys through WriteRegistryString. A
 * ProductRecord holds the four handles from construction to destruction. Any handle that fails to
 * open stays null, and the queries treat a null handle as an absent value. RecordDirectories and
 * RecordKeptFiles delete their sub-key before writing, so each call replaces the earlier set,
 * while RecordSharedFile only adds a value.
 */
#include "product_record.h"

#include <vector>

#include "registry_values.h"
#include "uninstall_entry.h"

namespace ov::setup {

namespace {

HKEY OpenForReading(HKEY parent, const std::string& subKey) {
  HKEY key = nullptr;
  // A null parent (the uninstall key did not open) leaves each sub-key null too, so one missing
  // level empties the whole record rather than failing.
  if (!parent || RegOpenKeyExA(parent, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

bool HasValue(HKEY key, const std::string& name) {
  return key && RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

ProductRecord::ProductRecord(const std::string& appName) {
  // A name that is empty or holds a backslash leaves every handle null, so Exists answers false.
  if (!IsEntryName(appName)) return;
  product_ = OpenForReading(HKEY_LOCAL_MACHINE, UninstallKey(appName));
  directories_ = OpenForReading(product_, kDirectoriesKey);
  shared_ = OpenForReading(product_, kSharedFilesKey);
  kept_ = OpenForReading(product_, kKeptFilesKey);
}

ProductRecord::~ProductRecord() {
  // Closes the children before their parent; null handles are skipped.
  for (HKEY key : {kept_, shared_, directories_, product_}) {
    if (key) RegCloseKey(key);
  }
}

std::optional<std::string> ProductRecord::Directory(int index) const {
  const std::string name = std::to_string(index);
  if (!HasValue(directories_, name)) return std::nullopt;
  DWORD size = 0;
  DWORD type = 0;
  // This first query only sizes the value; a type other than REG_SZ answers nothing.
  if (RegQueryValueExA(directories_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  // The extra zero byte ends a value stored without its terminator. The text then stops at the
  // first zero: "C:\App" stored as 7 bytes with its terminator yields 6 characters.
  std::vector<BYTE> buffer(size + 1, 0);
  if (RegQueryValueExA(directories_, name.c_str(), nullptr, &type, buffer.data(), &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string text(reinterpret_cast<const char*>(buffer.data()), size);
  if (const auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
  return text;
}

bool ProductRecord::CountedShared(const std::string& path) const { return HasValue(shared_, path); }

bool ProductRecord::Kept(const std::string& path) const { return HasValue(kept_, path); }

void RecordDirectories(const std::string& appName, const RootDirTable& table) {
  const std::string key = UninstallKey(appName) + "\\" + kDirectoriesKey;
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());  // a repair may have chosen others
  for (int index = 0; index < kRootDirCount; ++index) {
    const std::string& entry = table[static_cast<std::size_t>(index)];
    // Empty entries write no value, so Directory answers nothing for those indices.
    if (!entry.empty()) WriteRegistryString(HKEY_LOCAL_MACHINE, key, std::to_string(index), entry);
  }
}

void RecordSharedFile(const std::string& appName, const std::string& path) {
  // The value is named by the path and holds empty data, so writing it again on a repair
  // overwrites the same value and the file stays recorded once.
  WriteRegistryString(HKEY_LOCAL_MACHINE, UninstallKey(appName) + "\\" + kSharedFilesKey, path, "");
}

}  // namespace ov::setup

namespace ov::setup {

void RecordKeptFiles(const std::string& appName, const std::vector<std::string>& paths) {
  const std::string key = UninstallKey(appName) + "\\" + kKeptFilesKey;
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  for (const auto& path : paths) WriteRegistryString(HKEY_LOCAL_MACHINE, key, path, "");
}

}  // namespace ov::setup
