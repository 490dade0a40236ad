/*
 * Counts a run's failures in file-level state: copies and refused File lines share one counter,
 * registrations have another, and a flag marks a missing registrar. CompletedRunStatus turns them
 * into one exit code, checked in a fixed order. ResetRunFailures clears these three for a fresh
 * run. The registry-write flag is kept in registry_values.cpp and is not cleared here.
 */
#include "run_status.h"

#include <cstdio>

#include "install_paths.h"
#include "platform/files.h"
#include "registry_values.h"
#include "setup_session.h"

namespace ov::setup {

namespace {
int copyFailures = 0;
bool registrarMissing = false;
int registrationFailures = 0;
}  // namespace

void NoteCopyFailure(const std::string& source, const std::string& target) {
  ++copyFailures;
  // A source that no longer exists is reported as missing from the media; an empty source always
  // gets the generic message.
  if (!source.empty() && !FileExists(source)) {
    std::fprintf(stderr, "OVInstaller: %s is missing from the installation media; %s was not installed\n",
                 source.c_str(), target.c_str());
  } else {
    std::fprintf(stderr, "OVInstaller: %s was not copied to %s\n", source.c_str(), target.c_str());
  }
}

void NoteCopyFailure(const std::string& source, const std::string& target, const std::string& cause) {
  // For a missing source this delegates to the two-argument form, which does the counting, so the
  // failure is counted once and the cause is not printed.
  if (!source.empty() && !FileExists(source)) {
    NoteCopyFailure(source, target);
    return;
  }
  ++copyFailures;
  std::fprintf(stderr, "OVInstaller: %s was not copied to %s: %s\n", source.c_str(), target.c_str(), cause.c_str());
}

int CopyFailures() { return copyFailures; }

void NoteRefusedFile(int line, const std::string& relativePath, const std::string& why) {
  ++copyFailures;
  // An empty path is named as the File line itself.
  const std::string what = relativePath.empty() ? std::string("the File line") : relativePath;
  std::fprintf(stderr, "OVInstaller: line %d: %s %s and was not installed\n", line, what.c_str(), why.c_str());
}

void NoteRegistrationFailure(const std::string& component) {
  ++registrationFailures;
  std::fprintf(stderr, "OVInstaller: the (un)registration of %s failed\n", component.c_str());
}

bool RegistrationFailed() { return registrationFailures > 0; }

int RegistrationFailures() { return registrationFailures; }

void NoteRegistrarMissing(const std::string& program, const std::string& component) {
  registrarMissing = true;
  // Without a host path, the message says so instead of printing an empty path.
  const std::string host = ov::HostPath(program).value_or("no host path");
  std::fprintf(stderr, "OVInstaller: %s was looked for as %s (%s) and is not there; %s is not (un)registered\n",
               GetFileNamePart(program).c_str(), program.c_str(), host.c_str(), component.c_str());
}

bool RegistrarMissing() { return registrarMissing; }

int CompletedRunStatus() {
  // The first match wins: a run with both copy and registration failures exits with
  // kExitCopyFailed.
  if (copyFailures > 0) return static_cast<int>(kExitCopyFailed);
  if (registrarMissing) return static_cast<int>(kExitRegistrarMissing);
  if (registrationFailures > 0) return static_cast<int>(kExitRegistrationFailed);
  if (RegistryWritesFailed()) return static_cast<int>(kExitRegistryFailed);
  return 0;
}

void ResetRunFailures() {
  copyFailures = 0;
  registrarMissing = false;
  registrationFailures = 0;
}

}  // namespace ov::setup
