/*
 * Returns RunProcess's result: an existing file is run through its host path, and a bare name is
 * passed as it is. Everything else gives -1.
 */
#include "program_start.h"

#include "platform/files.h"
#include "platform/process.h"

namespace ov::setup {

int StartAndWait(const std::string& program, const std::vector<std::string>& args) {
  if (program.empty()) return -1;
  if (ov::PathExists(program) && !ov::IsDirectoryPath(program)) {
    const auto host = ov::HostPath(program);
    return host ? ov::RunProcess(*host, args) : -1;
  }
  if (program.find_first_of("/\\") != std::string::npos) return -1;
  return ov::RunProcess(program, args);
}

}  // namespace ov::setup
