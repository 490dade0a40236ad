/*
 * Looks for a directory that already holds a given file, starting at a root and descending depth
 * first. It also supplies PumpMessages, which keeps window messages flowing during a long walk.
 * The pump runs before each directory entry, so a caller's pump can end the search between any two
 * entries.
 */
#include "installation_search.h"

#include "install_paths.h"
#include "platform/files.h"
#include "platform/ui.h"

namespace ov::setup {

namespace {
bool NameExists(const std::string& root, const std::string& name) {
  const std::string path = JoinPath(root, name);
  // A name without '*' or '?' is checked directly. One with them is listed in its own directory,
  // so a subdirectory may stand in front of the pattern.
  if (name.find_first_of("*?") == std::string::npos) return FileExists(path);
  const auto matches = ov::ListDirectory(GetDirectoryPart(path), GetFileNamePart(path));
  // A directory that cannot be listed counts as no match.
  return matches && !matches->empty();
}
}  // namespace

bool FindExistingInstallation(const std::string& root, const std::string& name, std::string& output,
                              const std::string& skipDirectory, const SearchPump& pump) {
  // The root itself is checked first, so the shallowest match on a path wins before any
  // subdirectory is entered.
  if (NameExists(root, name)) {
    output = root;
    return true;
  }
  const auto entries = ov::ListDirectory(root, "*");
  if (!entries) return false;
  for (const auto& entry : *entries) {
    // A true from the pump ends the whole search: false passes up through every level without
    // checking more entries.
    if (pump && pump()) return false;
    if (!entry.isDirectory || entry.name == "." || entry.name == "..") continue;
    const std::string path = JoinPath(root, entry.name);
    // skipDirectory is compared with the upper-cased path, so callers pass it upper-cased. The
    // skipped directory's whole subtree is left out.
    if (UpperCase(path) == skipDirectory) continue;
    if (FindExistingInstallation(path, name, output, skipDirectory, pump)) return true;
  }
  return false;
}

bool PumpMessages() {
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit message has been taken from the queue, so it is posted again to keep it pending,
    // with exit code 1.
    if (message.message == WM_QUIT) {
      PostQuitMessage(1);
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return false;
}

}  // namespace ov::setup
