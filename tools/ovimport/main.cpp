// ovimport FILE.model [--out DIR] [--models all|N,...] [--verbose]
//
// Imports a CATIA file through the registered CATIA file server and writes
// DIR/BASE.ovp (a part, or an assembly of one instance per solid) and
// DIR/BASE.wrl (its VRML 2.0 drawing), with the import's reports in DIR.
// Exit codes: 0 made, 1 a bad command line or a failure, 2 nothing to make,
// 130 aborted by the user. Stopped by SIGINT or SIGTERM, it removes the
// documents it had under way and ends by that signal.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "heap_pages.h"
#include "import_client.h"
#include "platform/process.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  std::string error;
  const auto request = ov::ovimport::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (request && request->help) {
    std::fputs(ov::ovimport::kHelp, stdout);
    return 0;
  }
  if (!request) {
    std::fprintf(stderr, "ovimport: %s\n%s", error.c_str(), ov::ovimport::kUsage);
    return ov::ovimport::kFailed;
  }
  ov::ovimport::StartAgainWithLargeHeapPages(argv, request->file);
  // Read by the server and the platform's dialogs of this process.
  if (request->verbose) ov::SetEnv("OV_VERBOSE", "1");
  ov::CatchStopSignals("\novimport: aborted by the user; nothing made\n", "\novimport: terminated; nothing made\n");
  return ov::ovimport::RunImport(*request, stdout, stderr);
}
