/*
 * Decides what name to hand to ov::RunProcess or ov::RunProcessWithEnvironment, then runs the
 * program through that call and waits for it.
 */
#include "program_start.h"

#include "platform/files.h"
#include "platform/process.h"

namespace ov::setup {

namespace {

template <typename Run>
int Start(const std::string& program, const Run& run) {
  if (program.empty()) return -1;
  // An existing file runs through its host path; a file with no host path answers -1.
  if (ov::PathExists(program) && !ov::IsDirectoryPath(program)) {
    const auto host = ov::HostPath(program);
    return host ? run(*host) : -1;
  }
  // A name with a separator that is not an existing file is refused; only a bare name passes
  // through unchanged.
  if (program.find_first_of("/\\") != std::string::npos) return -1;
  return run(program);
}

}  // namespace

int StartAndWait(const std::string& program, const std::vector<std::string>& args) {
  return Start(program, [&](const std::string& found) { return ov::RunProcess(found, args); });
}

int StartAndWait(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& environment) {
  return Start(program,
               [&](const std::string& found) { return ov::RunProcessWithEnvironment(found, args, environment); });
}

}  // namespace ov::setup
