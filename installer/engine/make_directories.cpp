/*
 * Creates a folder and its missing parents. It walks up to the first level that exists, then
 * creates the missing levels outermost first and returns only those whose creation succeeded.
 */
#include "make_directories.h"

#include <vector>

#include "install_paths.h"
#include "platform/files.h"

namespace ov::setup {

std::vector<std::string> MakeDirectories(const std::string& path) {
  std::vector<std::string> missing;  // innermost first; as deep as the path goes
  for (std::string at = path; !at.empty() && !ov::PathExists(at); at = GetDirectoryPart(at)) {
    missing.push_back(at);
  }
  std::vector<std::string> made;
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (ov::CreateDirectoryPath(*level)) made.push_back(*level);
  }
  return made;
}

}  // namespace ov::setup
