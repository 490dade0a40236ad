#include "document_file.h"

#include <fstream>

#include "host/document_text.h"
#include "platform/files.h"

namespace ov::host {

namespace {

bool IsRelative(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '\\' || name[0] == '/') return false;
  return !(name.size() >= 2 && name[1] == ':');
}

}  // namespace

bool SaveDocumentFile(const HostOptions& options, const std::string& fileName, const Document& document) {
  if (!options.writeFiles) return true;
  std::string windowsPath = fileName;
  if (!options.saveFolder.empty() && IsRelative(fileName)) windowsPath = options.saveFolder + "\\" + fileName;
  // A path through a symbolic link names nothing, as everywhere in the platform.
  const std::optional<std::string> path = HostPath(windowsPath);
  if (!path) return false;
  std::ofstream file(*path, std::ios::binary | std::ios::trunc);
  const std::string text = DocumentText(document);
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(file.flush());
}

}  // namespace ov::host
