#include "root_dirs.h"

#include "platform/files.h"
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

// The longest text an entry may grow to by a macro: the longest path the
// system takes.
constexpr std::size_t kMaxEntryLength = 32767;

// The first "%n%" with a number in the table's range whose entry holds text.
// An entry's reference to itself is left as it stands: expanding it would
// put the reference back each time, the entry doubling at every expansion.
void ReplaceEntryMacro(RootDirTable& table, std::size_t own) {
  std::string& text = table[own];
  for (auto open = text.find('%'); open != std::string::npos; open = text.find('%', open + 1)) {
    auto end = open + 1;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - open <= 3) ++end;
    if (end == open + 1 || end >= text.size() || text[end] != '%') continue;
    const int n = std::stoi(text.substr(open + 1, end - open - 1));
    if (n >= kRootDirCount || static_cast<std::size_t>(n) == own || table[static_cast<std::size_t>(n)].empty()) continue;
    const std::string replacement = table[static_cast<std::size_t>(n)];
    if (text.size() - (end - open + 1) + replacement.size() > kMaxEntryLength) continue;
    text.replace(open, end - open + 1, replacement);
    return;
  }
}

// A path rooted without a drive ("\Program Files\App") is on the drive of
// the current directory, as the system takes it; a UNC name ("\\server")
// stays as written.
void RootOnCurrentDrive(std::string& entry) {
  if (entry.empty() || entry[0] != '\\' || (entry.size() > 1 && entry[1] == '\\')) return;
  const std::string current = ov::CurrentDirectory();
  const bool onDrive = current.size() >= 2 && current[1] == ':';
  entry = (onDrive ? current.substr(0, 2) : std::string("C:")) + entry;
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
  for (std::size_t index = 0; index < table.size(); ++index) {
    std::string& entry = table[index];
    ReplaceFirst(entry, "$S", system);
    ReplaceFirst(entry, "$W", windows);
    ReplaceEntryMacro(table, index);
    RootOnCurrentDrive(entry);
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
