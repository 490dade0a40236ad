#pragma once
// Reading and writing the string values the installer keeps in the registry.
#include <string>

#include "platform/registry.h"

namespace ov::setup {

// The string value (up to 2000 bytes); empty when the key or value is missing.
std::string ReadRegistryString(HKEY root, const std::string& subKey, const std::string& valueName);
// Creates the key when missing and writes a REG_SZ value with its terminating
// zero; a failure is noted (see NoteRegistryFailure) and answered.
LONG WriteRegistryString(HKEY root, const std::string& subKey, const std::string& valueName, const std::string& value);

// A registry change that failed: said on standard error and kept for the
// program's exit status, so an installation whose records were lost does not
// end as a success.
void NoteRegistryFailure(const std::string& what, LONG status);
bool RegistryWritesFailed();

}  // namespace ov::setup
