#include "make_directories.h"

#include <vector>

#include "install_paths.h"
#include "platform/files.h"

namespace ov::setup {

void MakeDirectories(const std::string& path) {
  std::vector<std::string> missing;  // innermost first; as deep as the path goes
  for (std::string at = path; !at.empty() && !ov::PathExists(at); at = GetDirectoryPart(at)) {
    missing.push_back(at);
  }
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) ov::CreateDirectoryPath(*level);
}

}  // namespace ov::setup
