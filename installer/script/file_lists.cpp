/*
 * Decides which files count as registered and writes the dry run's account of the copy engine's
 * lists. WouldRegister is the shared rule, and WouldUnregisterReplaced applies to a copy target
 * that already exists. DescribeFileQueues walks the three lists in the engine's order and, in test
 * mode, keeps only the copy and shared lines.
 */
#include "file_lists.h"

#include "install_paths.h"

namespace ov::setup {

namespace {
// For a copy target that exists already. Unlike WouldRegister, a "reg" file is not unregistered
// before it is replaced: only "srg" always, and "dll", "ocx" and "exe" with the flag.
bool WouldUnregisterReplaced(const FileEntry& entry) {
  const std::string extension = GetExtension(entry.target);
  if (extension == "srg") return true;
  return entry.registerFlag && (extension == "dll" || extension == "ocx" || extension == "exe");
}
}  // namespace

bool WouldRegister(const std::string& path, bool registerFlag) {
  const std::string extension = GetExtension(path);
  if (extension == "reg" || extension == "srg") return true;
  return registerFlag && (extension == "dll" || extension == "ocx" || extension == "exe");
}

void DescribeFileQueues(const FileLists& lists, bool testMode, std::vector<std::string>& lines) {
  if (!testMode) {
    for (const auto& entry : lists.toCopy) {
      if (FileExists(entry.target) && WouldUnregisterReplaced(entry)) lines.push_back("Would unregister " + entry.target);
    }
    // Deleted files are checked as if flagged, so any dll, ocx, exe, reg or srg about to be
    // deleted is listed for unregistering.
    for (const auto& path : lists.toDelete) {
      if (WouldRegister(path, true)) lines.push_back("Would unregister " + path);
    }
  }
  // Copies are listed in test mode too, because the engine still copies there.
  for (const auto& entry : lists.toCopy) lines.push_back("Would copy " + entry.target);
  if (!testMode) {
    for (const auto& path : lists.toDelete) lines.push_back("Would delete " + path);
    // Up-to-date files are not copied but are registered again, after the deletions.
    for (const auto& entry : lists.upToDate) {
      if (WouldRegister(entry.target, entry.registerFlag)) lines.push_back("Would Re-Register " + entry.target);
    }
  }
  // Registration and the shared mark come per copied file: for a flagged shared "a.dll" the lines
  // are Would Register, then Would Set Shared.
  for (const auto& entry : lists.toCopy) {
    if (!testMode && WouldRegister(entry.target, entry.registerFlag)) lines.push_back("Would Register " + entry.target);
    if (entry.shared) lines.push_back("Would Set Shared " + entry.target);
  }
  // Up-to-date shared files have their count raised as well, after all the copied ones.
  for (const auto& entry : lists.upToDate) {
    if (entry.shared) lines.push_back("Would Set Shared " + entry.target);
  }
}

}  // namespace ov::setup
