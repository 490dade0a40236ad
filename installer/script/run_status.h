#pragma once
// Failures that let a run go on to its end but make it no success. Each is
// said on standard error where it happens and kept for the program's exit
// status, so that an unattended installation never reports a failure as a
// success.
#include <string>

namespace ov::setup {

// A file of the run was not copied (missing from the media, in use and
// skipped, or the commit stopped).
void NoteCopyFailure(const std::string& source, const std::string& target);
int CopyFailures();

// A component could not be registered or unregistered because the program
// that does it is missing.
void NoteRegistrarMissing(const std::string& program, const std::string& component);
bool RegistrarMissing();

// The status of a run that went to its end: 0 without a failure, else the
// status of the gravest one noted (copies, then a missing registrar, then
// registry writes).
int CompletedRunStatus();

// Forgets every failure noted (a fresh run in the same process).
void ResetRunFailures();

}  // namespace ov::setup
