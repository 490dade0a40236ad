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
// The same with what stopped the copy.
void NoteCopyFailure(const std::string& source, const std::string& target, const std::string& cause);
int CopyFailures();
// A File line the run refused (a path that leaves its directory, or none),
// and why: counted as a file not installed.
void NoteRefusedFile(int line, const std::string& relativePath, const std::string& why);

// A component whose registration (or unregistration) ran and failed.
void NoteRegistrationFailure(const std::string& component);
bool RegistrationFailed();
// How many were noted so far (a run compares it with its start).
int RegistrationFailures();

// A component could not be registered or unregistered because the program
// that does it is missing.
void NoteRegistrarMissing(const std::string& program, const std::string& component);
bool RegistrarMissing();

// The status of a run that went to its end: 0 without a failure, else the
// status of the gravest one noted (copies, then a missing registrar, then a
// failed registration, then registry writes).
int CompletedRunStatus();

// Forgets every failure noted (a fresh run in the same process).
void ResetRunFailures();

}  // namespace ov::setup
