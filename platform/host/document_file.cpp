/*
 * Checks a save name and writes a document's text to disk. AcceptableSaveName refuses empty names,
 * names with a ".." part and, while a save folder is set, absolute or drive names.
 * SaveDocumentFile checks that first and stops with true when files stay in memory. Otherwise it
 * joins a relative name onto the save folder, maps it through HostPath, truncates the file and
 * writes DocumentText's output.
 */
#include "document_file.h"

#include <fstream>

#include "host/document_text.h"
#include "platform/files.h"

namespace ov::host {

namespace {

// Relative means no leading slash or backslash and no colon at index 1: a\b is relative, C:x and
// /x are not, and an empty name counts as relative.
bool IsRelative(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '\\' || name[0] == '/') return false;
  return !(name.size() >= 2 && name[1] == ':');
}

// A step up to a parent folder anywhere in the name.
bool ClimbsOut(const std::string& name) {
  std::size_t start = 0;
  while (start <= name.size()) {
    // Each part between separators is compared whole with "..", so "a/../b" climbs out and "a..b"
    // does not. The loop runs once past the last separator, so the final part is tested too.
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    if (name.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool AcceptableSaveName(const HostOptions& options, const std::string& fileName) {
  return !fileName.empty() && !ClimbsOut(fileName) && (options.saveFolder.empty() || IsRelative(fileName));
}

bool SaveDocumentFile(const HostOptions& options, const std::string& fileName, const Document& document) {
  if (!AcceptableSaveName(options, fileName)) return false;
  if (!options.writeFiles) return true;
  std::string windowsPath = fileName;
  if (!options.saveFolder.empty() && IsRelative(fileName)) windowsPath = options.saveFolder + "\\" + fileName;
  // A path through a symbolic link names nothing, as everywhere in the platform.
  const std::optional<std::string> path = HostPath(windowsPath);
  if (!path) return false;
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  NoteEntryCreated(*path);
  const std::string text = DocumentText(document);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace ov::host
