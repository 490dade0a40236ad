#include "root_dirs.h"

#include "platform/process.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "registry_values.h"

namespace ov::setup {

namespace {

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
}

// The first "%n%" with a number in the table's range whose entry holds text.
void ReplaceEntryMacro(RootDirTable& table, std::string& text) {
  for (auto open = text.find('%'); open != std::string::npos; open = text.find('%', open + 1)) {
    auto end = open + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - open <= 3) ++end;
    if (end == open + 1 || end >= text.size() || text[end] != '%') continue;
    const int n = std::stoi(text.substr(open + 1, end - open - 1));
    if (n >= kRootDirCount || table[static_cast<std::size_t>(n)].empty()) continue;
    const std::string replacement = table[static_cast<std::size_t>(n)];
    text.replace(open, end - open + 1, replacement);
    return;
  }
}

}  // namespace

std::string GetCommonFilesDir() {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir");
}

void InitRootDirTable(RootDirTable& table) {
  table.fill({});
  table[0] = "$S\\Occache";
  table[7] = GetCommonFilesDir();
  table[10] = "$W";
  table[11] = "$S";
}

void ExpandRootDirMacros(RootDirTable& table) {
  const std::string system = ov::SystemFolder();
  const std::string windows = ov::WindowsFolder();
  for (auto& entry : table) {
    ReplaceFirst(entry, "$S", system);
    ReplaceFirst(entry, "$W", windows);
    ReplaceEntryMacro(table, entry);
  }
}

void PrepareRootDirsForRun(RootDirTable& table) {
  table[0] = "$S";
  table[1] = "$W";
  table[11] = "$S";
  for (int n = 0; n < kRootDirCount; ++n) {
    const std::string name = "D" + std::to_string(n);
    const std::string value = ov::GetEnv(name.c_str());
    if (value.size() > 1) table[static_cast<std::size_t>(n)] = value;
  }
  ExpandRootDirMacros(table);
}

}  // namespace ov::setup
